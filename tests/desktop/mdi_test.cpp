// Several pages in the frame, on a real X server: whatever brings a page's
// window to the front (a click into a window at the back, Ctrl+F6, the
// Window menu) makes it the page that typing and Ctrl+S act on, and the
// pages behind keep their text; tiled windows stay in view when the frame
// shrinks.
#include <gtest/gtest.h>

// Qt's headers before Xlib's, whose macros (Status, CursorShape) they
// would otherwise meet.
#include <QImage>

#include <X11/Xlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "desktop_session.h"

namespace {

using desktop::DesktopSession;
using desktop::Rect;

struct Page {
  std::string path;
  std::string text;
};

std::vector<Page> write_pages(DesktopSession& s, const std::vector<std::pair<std::string, std::string>>& pages) {
  std::vector<Page> written;
  for (const auto& [name, words] : pages) {
    std::string text = "<HTML><HEAD><TITLE>" + name + "</TITLE></HEAD>\n<BODY>\n<P>" + words + "</P>\n</BODY></HTML>\n";
    written.push_back({s.write_file(name + ".htm", text), text});
  }
  return written;
}

XID start_with(DesktopSession& s, const std::vector<Page>& pages) {
  std::vector<std::string> paths;
  for (const Page& page : pages) paths.push_back(page.path);
  s.start(paths);
  return s.wait_window("^Quorvel PRO");
}

// The runs of page white along a row of the screen within the frame, left
// first (each at least `least` pixels wide).
std::vector<Rect> white_runs(DesktopSession& s, const Rect& frame, int y, int least) {
  QImage shot = s.screen().grab();
  std::vector<Rect> runs;
  int start = -1;
  for (int x = frame.x; x <= frame.x + frame.width; ++x) {
    bool white = x < frame.x + frame.width && shot.valid(x, y) && (shot.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
    if (white && start < 0) start = x;
    if (white || start < 0) continue;
    if (x - start >= least) runs.push_back({start, y, x - start, 1});
    start = -1;
  }
  return runs;
}

// Opens the Window menu with a click on its title, the menu bar's seventh
// (File Edit View Insert Format Tools Window Help): the titles are the runs
// of ink in the first line of text under the frame's top.  Waits until the
// title shows selected (the selection's navy), so that the keys that
// follow go to the menu.
void open_window_menu(DesktopSession& s, const Rect& frame) {
  QImage shot = s.screen().grab();
  auto ink = [&](int x, int y) { return shot.valid(x, y) && qGray(shot.pixel(x, y)) < 0x60; };
  const int right = frame.x + frame.width / 2;
  int top = frame.y;
  while (top < frame.y + 60 && [&] {
    for (int x = frame.x; x < right; ++x)
      if (ink(x, top)) return false;
    return true;
  }())
    ++top;
  std::vector<std::pair<int, int>> titles;  // first and last x of each
  for (int x = frame.x; x < right; ++x) {
    bool inked = false;
    for (int y = top; y < top + 12 && !inked; ++y) inked = ink(x, y);
    if (!inked) continue;
    if (!titles.empty() && x - titles.back().second <= 6)
      titles.back().second = x;
    else
      titles.emplace_back(x, x);
  }
  ASSERT_GE(titles.size(), 9u) << "no menu bar";
  s.click((titles[7].first + titles[7].second) / 2, top + 6);  // after Table and Tools
  int px = 0, py = 0;
  ASSERT_TRUE(s.wait_until([&] {
    return s.find_pixel(Rect{frame.x, frame.y, frame.width, 60}, [](uint32_t c) { return c == 0x000080; }, &px, &py);
  })) << "the Window menu did not open";
}

// The paragraph's line of the page shown in front (the second line of ink
// in the white around the frame's middle); empty until a page is drawn.
Rect paragraph_line(DesktopSession& s, const Rect& frame) {
  std::vector<Rect> lines = s.ink_lines(s.white_field(frame.center_x(), frame.center_y()));
  return lines.size() < 2 ? Rect{} : lines[1];
}

// Clicks into the shown paragraph once its line is as wide as `wide` says
// (the pages' paragraphs differ in length), types and saves.
void type_into_shown_page(DesktopSession& s, const Rect& frame, bool wide) {
  Rect line;
  ASSERT_TRUE(s.wait_until([&] {
    line = paragraph_line(s, frame);
    return line.width > 0 && (line.width > 250) == wide;
  })) << "the page expected in front is not shown";
  s.click(line.center_x(), line.center_y());
  s.type("Zed");
  s.key("ctrl+s");
}

void expect_only_saved(DesktopSession& s, const std::vector<Page>& pages, size_t changed) {
  ASSERT_TRUE(s.wait_file_contains(pages[changed].path, "Zed"));
  for (size_t i = 0; i < pages.size(); ++i)
    if (i != changed) {
      EXPECT_EQ(s.read_file(pages[i].path), pages[i].text) << pages[i].path;
    }
}

// Three pages cascaded, the last opened in front: a click into the strip
// of the first one that shows at the left brings it to the front, and
// what is typed then goes into it.
TEST(DocumentWindows, AClickIntoTheWindowAtTheBackTakesTheTyping) {
  DesktopSession s;
  std::vector<Page> pages = write_pages(s, {{"a", "Aa"}, {"b", "Bb"}, {"f1", "Ff"}});
  XID frame_window = start_with(s, pages);
  ASSERT_NE(frame_window, 0u);
  Rect frame = s.geometry(frame_window);
  ASSERT_TRUE(s.wait_until([&] { return paragraph_line(s, frame).width > 0; }));
  open_window_menu(s, frame);
  s.key("c");  // Cascade
  // The back window's view shows as a narrow white strip left of the next
  // window's frame, halfway down.
  Rect strip;
  ASSERT_TRUE(s.wait_until([&] {
    std::vector<Rect> runs = white_runs(s, frame, frame.center_y(), 3);
    if (runs.size() < 2 || runs[0].width > 40) return false;
    strip = runs[0];
    return true;
  })) << "the windows are not cascaded";
  // The click places the caret in it; once it shows in front, what is
  // typed goes there.
  s.click(strip.center_x(), strip.center_y());
  ASSERT_TRUE(s.wait_until([&] {
    std::vector<Rect> runs = white_runs(s, frame, frame.center_y(), 3);
    return !runs.empty() && std::abs(runs[0].x - strip.x) <= 4 && runs[0].width > 40;
  })) << "the window clicked is not in front";
  s.type("Zed");
  s.key("ctrl+s");
  expect_only_saved(s, pages, 0);
}

// Two maximised pages, a short one and a long one in front, then Ctrl+F6:
// the frame, once it has shown the long one.
Rect two_pages_then_ctrl_f6(DesktopSession& s, std::vector<Page>* pages) {
  *pages = write_pages(s, {{"a", "Short"}, {"b", "A much longer line of words than the other"}});
  XID frame_window = start_with(s, *pages);
  EXPECT_NE(frame_window, 0u);
  Rect frame = s.geometry(frame_window);
  EXPECT_TRUE(s.wait_until([&] { return paragraph_line(s, frame).width > 250; }));
  s.key("ctrl+F6");
  return frame;
}

// Ctrl+F6 shows the other page, and typing goes into the page shown.
TEST(DocumentWindows, CtrlF6ShowsTheNextPageAndItTakesTheTyping) {
  DesktopSession s;
  std::vector<Page> pages;
  Rect frame = two_pages_then_ctrl_f6(s, &pages);
  type_into_shown_page(s, frame, false);
  expect_only_saved(s, pages, 0);
}

// After Ctrl+F6, choosing the other page in the Window menu (its last
// entry) brings it back to the front, and typing goes into it.
TEST(DocumentWindows, TheWindowMenuBringsThePageChosenThatTakesTheTyping) {
  DesktopSession s;
  std::vector<Page> pages;
  Rect frame = two_pages_then_ctrl_f6(s, &pages);
  ASSERT_TRUE(s.wait_until([&] {
    Rect line = paragraph_line(s, frame);
    return line.width > 0 && line.width < 250;
  }));
  open_window_menu(s, frame);
  s.key("Up Return");  // the last entry: b.htm
  type_into_shown_page(s, frame, true);
  expect_only_saved(s, pages, 1);
}

// Three pages tiled side by side, then the frame made 800 x 600: each page
// still shows.
TEST(DocumentWindows, TiledPagesStayInViewWhenTheFrameShrinks) {
  DesktopSession s;
  std::vector<Page> pages = write_pages(s, {{"a", "One"}, {"b", "Two"}, {"f1", "Three"}});
  XID frame_window = start_with(s, pages);
  ASSERT_NE(frame_window, 0u);
  Rect frame = s.geometry(frame_window);
  ASSERT_TRUE(s.wait_until([&] { return paragraph_line(s, frame).width > 0; }));
  open_window_menu(s, frame);
  s.key("v");  // Tile Vertically
  ASSERT_TRUE(s.wait_until([&] { return white_runs(s, frame, frame.center_y(), 100).size() == 3; }))
      << "the pages are not tiled";
  XResizeWindow(s.screen().display(), frame_window, 800, 600);
  s.screen().sync();
  ASSERT_TRUE(s.wait_until([&] { return s.geometry(frame_window).width == 800; }));
  frame = s.geometry(frame_window);
  EXPECT_TRUE(s.wait_until([&] { return white_runs(s, frame, frame.center_y(), 100).size() == 3; }))
      << "a tiled page went out of view";
}

}  // namespace
