// The Element Attributes inspector (Tools > Attribute Inspector) on a real
// X server, with a window manager and on a bare X server: it opens within
// the page area (below the menus and toolbars, never past the page area's
// end, however many rows the element has), a click into its ID or CLASS
// field gives that field the keys at once and keys typed there (End,
// Ctrl+A, characters) never reach the page, and Escape and its menu item
// hide it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop_session.h"
#include "editor_screen.h"

namespace {

using desktop::DesktopSession;
using desktop::Rect;

// Tools > Attribute Inspector, the menu opened by a click on its title;
// false when the menu does not open.
bool choose_inspector_item(DesktopSession& s, XID frame) {
  if (!desktop::open_menu(s, frame, desktop::Menu::tools)) return false;
  s.key("a");
  return true;
}

bool open_inspector(DesktopSession& s, XID frame) {
  return choose_inspector_item(s, frame) && s.wait_window("^Element Attributes$") != 0;
}

// Whether the window lies within the area (a few pixels of the page
// view's frame aside).
bool within(const Rect& window, const Rect& area) {
  constexpr int kSlack = 8;
  return window.y >= area.y - kSlack && window.y + window.height <= area.y + area.height + kSlack &&
         window.x >= area.x - kSlack && window.x + window.width <= area.x + area.width + kSlack;
}

void fields_take_the_keys(bool window_manager) {
  DesktopSession s({.window_manager = window_manager});
  std::string page = s.write_file("fields.htm", desktop::page_text("Field words here"));
  s.start({page});
  XID frame = 0;
  std::vector<Rect> lines = desktop::wait_page_lines(s, &frame, 2);
  ASSERT_GE(lines.size(), 2u);
  std::vector<Rect> views = desktop::page_views(s, frame);
  ASSERT_FALSE(views.empty());
  // The page area: the page view with its scroll bars.
  const Rect area{views[0].x, views[0].y, views[0].width + 24, views[0].height + 24};
  s.click(lines[1].x + lines[1].width * 3 / 10, lines[1].center_y());
  ASSERT_TRUE(open_inspector(s, frame));
  XID inspector = s.find_window("^Element Attributes$");
  Rect r = s.geometry(inspector);
  EXPECT_TRUE(within(r, area)) << "the inspector at " << r.x << "," << r.y << " " << r.width << "x" << r.height
                               << " leaves the page area " << s.grab("placed");
  // Its fields from the top of its client area: on a bare X server the
  // inspector draws its own small caption above them.
  const int top = r.y + (window_manager ? 0 : 15);
  // ID, then CLASS: each takes the keys on its first click.
  const int idY = top + 42;
  const int classY = top + 66;
  ASSERT_TRUE(s.wait_until([&] { return s.pixel(r.x + 200, idY) == 0xFFFFFF; })) << s.grab("no-field");
  s.click(r.x + 200, idY);
  s.key("End");
  s.type("key1");
  s.key("Return");
  s.click(r.x + 200, classY);
  s.type("old");
  s.key("ctrl+a");
  s.type("new");
  s.key("Return");
  // The ancestor list's next entry, BODY, has rows past the page area's
  // height: they scroll rather than grow the inspector over it.
  s.click(r.x + 100, top + 14);
  ASSERT_GT(s.wait_popup().width, 0) << "no ancestor list";
  s.key("Down");
  s.key("Return");
  ASSERT_TRUE(s.wait_popups_gone());
  EXPECT_TRUE(s.wait_until([&] {
    Rect now = s.geometry(inspector);
    return now.height != r.height && within(now, area);
  })) << "BODY's rows grow the inspector out of the page area " << s.grab("grown");
  s.key("Escape");
  EXPECT_TRUE(s.wait_window_gone("^Element Attributes$")) << "Escape leaves it " << s.grab("escape");
  // Its menu item shows it and hides it again.
  s.click(lines[1].x + lines[1].width * 3 / 10, lines[1].center_y());
  ASSERT_TRUE(open_inspector(s, frame)) << s.grab("not-again");
  ASSERT_TRUE(choose_inspector_item(s, frame));
  EXPECT_TRUE(s.wait_window_gone("^Element Attributes$")) << "the menu item leaves it " << s.grab("menu-item");
  s.click(lines[1].x + lines[1].width * 3 / 10, lines[1].center_y());
  s.key("ctrl+s");
  ASSERT_TRUE(s.wait_file_contains(page, "ID=\"key1\""));
  const std::string saved = s.read_file(page);
  EXPECT_NE(saved.find("CLASS=\"new\""), std::string::npos) << saved;
  EXPECT_NE(saved.find(">Field words here</P>"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("old"), std::string::npos) << saved;
}

TEST(AttributeInspector, FieldsTakeTheKeysWithinThePageArea) { fields_take_the_keys(true); }
TEST(AttributeInspector, FieldsTakeTheKeysWithinThePageAreaOnABareXServer) { fields_take_the_keys(false); }

}  // namespace
