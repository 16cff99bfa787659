// The display options dialogs on a real X server: Format > Character on a
// heading, a size typed, Colors... and a colour applied there leave the
// Character dialog open with the typed size, and once it is applied the
// page shows the heading in the new size and colour, and so does another
// page open beside it.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "desktop_session.h"
#include "editor_screen.h"

namespace {

using desktop::DesktopSession;
using desktop::Menu;
using desktop::Rect;

std::string heading_page(const std::string& words) {
  return "<HTML><HEAD><TITLE>Head</TITLE></HEAD>\n<BODY>\n<H1>" + words + "</H1>\n<P>plain</P>\n</BODY></HTML>\n";
}

// The tallest line of text in a view: the heading's.
Rect heading_line(DesktopSession& s, const Rect& view) {
  Rect tallest;
  for (const Rect& line : s.ink_lines(view))
    if (line.height > tallest.height) tallest = line;
  return tallest;
}

bool blue_in(DesktopSession& s, const Rect& area) {
  int x = 0, y = 0;
  return s.find_pixel(area, [](uint32_t c) { return (c & 0xFFFF00) == 0 && (c & 0xFF) > 0xC0; }, &x, &y);
}

// Places in the dialogs (the fonts are the suite's own), from the top left
// of their windows: the middle of each field and button.
std::pair<int, int> at(const Rect& dialog, int dx, int dy) { return {dialog.x + dx, dialog.y + dy}; }
void click(DesktopSession& s, std::pair<int, int> point) { s.click(point.first, point.second); }

// Format > Character on the heading at the click: Size 18 typed, then
// Colors..., Blue and the Colors dialog's Apply, which leaves the Character
// dialog open with the size, then its own Apply.
void apply_size_and_blue(DesktopSession& s, XID frame, const Rect& heading) {
  s.click(heading.center_x(), heading.center_y());
  ASSERT_TRUE(desktop::open_menu(s, frame, Menu::format));
  s.key("h");  // Character...
  XID character = s.wait_window("H1 Display Options");
  ASSERT_NE(character, 0u);
  const Rect options = s.geometry(character);
  click(s, at(options, 99, 57));  // Size
  s.key("End shift+Home");
  s.type("18");
  click(s, at(options, 59, 89));  // Colors..., under Size
  XID colors = s.wait_window("^Colors for H1");
  ASSERT_NE(colors, 0u);
  const Rect palette = s.geometry(colors);
  click(s, at(palette, 29, 70));   // Blue, in the Foreground list
  click(s, at(palette, 48, 165));  // Apply
  ASSERT_TRUE(s.wait_window_gone("^Colors for")) << s.grab("colors-stay");
  ASSERT_NE(s.find_window("H1 Display Options"), 0u) << s.grab("character-gone");
  click(s, at(options, 48, 265));  // Apply
  ASSERT_TRUE(s.wait_window_gone("Display Options")) << s.grab("character-stays");
}

// The heading in the view is drawn smaller than `before` and blue.
bool wait_smaller_and_blue(DesktopSession& s, const Rect& view, const Rect& before, Rect& after) {
  return s.wait_until([&] {
    after = heading_line(s, view);
    return after.height < before.height && blue_in(s, after);
  });
}

TEST(DisplayOptions, AColourAppliedKeepsTheCharacterDialogWithWhatWasTypedInIt) {
  DesktopSession s;
  const std::string page = s.write_file("heading.htm", heading_page("A heading"));
  s.start({page});
  XID frame = 0;
  ASSERT_GE(desktop::wait_page_lines(s, &frame, 2).size(), 2u);
  std::vector<Rect> views = desktop::page_views(s, frame);
  ASSERT_FALSE(views.empty());
  const Rect before = heading_line(s, views[0]);
  ASSERT_FALSE(blue_in(s, before));

  // The Character dialog kept the size: its Apply gives it the heading
  // too, which then shows smaller (18 points, from 24) and blue.
  ASSERT_NO_FATAL_FAILURE(apply_size_and_blue(s, frame, before));
  Rect after;
  EXPECT_TRUE(wait_smaller_and_blue(s, views[0], before, after))
      << before.height << " -> " << after.height << s.grab("heading-unchanged");
  EXPECT_TRUE(s.program_running());
}

// Two pages tiled: the display options are the page type's, so what is
// applied on the heading of one is drawn at once on the other's too.
TEST(DisplayOptions, WhatIsAppliedInOneWindowShowsAtOnceInTheOther) {
  DesktopSession s;
  const std::string first = s.write_file("first.htm", heading_page("First heading"));
  const std::string second = s.write_file("second.htm", heading_page("Second heading"));
  s.start({first, second});
  XID frame = 0;
  ASSERT_GE(desktop::wait_page_lines(s, &frame, 2).size(), 2u);
  ASSERT_TRUE(desktop::open_menu(s, frame, Menu::window));
  s.key("t");  // Tile Horizontally
  std::vector<Rect> views;
  ASSERT_TRUE(s.wait_until([&] {
    views = desktop::page_views(s, frame);
    return views.size() == 2 && s.ink_lines(views[0]).size() >= 2 && s.ink_lines(views[1]).size() >= 2;
  })) << "the pages are not tiled" << s.grab("untiled");
  const Rect lower = heading_line(s, views[1]);
  ASSERT_FALSE(blue_in(s, lower));

  // Applied on the active page's heading, at the top.
  ASSERT_NO_FATAL_FAILURE(apply_size_and_blue(s, frame, heading_line(s, views[0])));
  Rect after;
  EXPECT_TRUE(wait_smaller_and_blue(s, views[1], lower, after))
      << lower.height << " -> " << after.height << s.grab("other-unchanged");
  EXPECT_TRUE(s.program_running());
}

}  // namespace
