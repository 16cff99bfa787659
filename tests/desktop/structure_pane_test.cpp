// The structure pane (setting enable_structure_view) on a real X server:
// F11 shows and hides it beside the page, its rows open and close by the
// triangle, a double click, "+" and "-", Right and Left; tiled windows each
// show their page beside their outline and under their context pane.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "desktop_session.h"
#include "editor_screen.h"

namespace {

using desktop::DesktopSession;
using desktop::Rect;

std::string page(const std::string& title) {
  return "<HTML><HEAD><TITLE>" + title + "</TITLE></HEAD>\n<BODY>\n<P>One</P>\n<P>Two</P>\n<P>Three</P>\n"
         "</BODY></HTML>\n";
}

void enable_structure_view(DesktopSession& s) {
  std::ofstream(s.folder() + "/config/qvapp4.ini", std::ios::app) << "enable_structure_view = true\n";
}

// The outline: the white field at the frame's left, low down (below its
// rows), when it is narrower than half the frame (else that white is the
// page's).  Its height is that of its left edge, where no row draws.
Rect outline(DesktopSession& s, XID frame) {
  Rect area = s.geometry(frame);
  int y = area.y + area.height - 100;
  Rect across = s.white_field(area.x + 40, y);
  if (across.width == 0 || across.width >= area.width / 2) return {};
  Rect down = s.white_field(across.x, y);
  return {across.x, down.y, across.width, down.height};
}

// The outline's rows: the lines of its tags (the column left of the
// previews).
std::vector<Rect> rows(DesktopSession& s, const Rect& pane) {
  return s.ink_lines({pane.x, pane.y, std::min(pane.width, 100), pane.height});
}

bool wait_rows(DesktopSession& s, XID frame, size_t count, std::vector<Rect>* found = nullptr) {
  std::vector<Rect> now;
  bool ok = s.wait_until([&] {
    Rect pane = outline(s, frame);
    now = pane.width > 0 ? rows(s, pane) : std::vector<Rect>{};
    return now.size() == count;
  });
  if (found) *found = now;
  if (!ok) ADD_FAILURE() << "the outline shows " << now.size() << " rows, not " << count;
  return ok;
}

TEST(StructurePane, F11ShowsItAndItsRowsOpenAndCloseByMouseAndKeys) {
  DesktopSession s;
  enable_structure_view(s);
  std::string path = s.write_file("notes.htm", page("Notes"));
  s.start({path});
  XID frame = 0;
  ASSERT_GE(desktop::wait_page_lines(s, &frame, 3).size(), 3u);
  EXPECT_EQ(outline(s, frame).width, 0) << "the outline shows before F11";
  s.key("F11");
  std::vector<Rect> shown;
  ASSERT_TRUE(wait_rows(s, frame, 1, &shown)) << "F11 did not show the outline";  // HTML
  Rect pane = outline(s, frame);
  // The triangle in front of HTML's tag opens it: HEAD and BODY.
  s.click(pane.x + 6, shown[0].center_y());
  ASSERT_TRUE(wait_rows(s, frame, 3, &shown));
  // A double click on BODY's row opens it: its three paragraphs.
  s.double_click(pane.x + 40, shown[2].center_y());
  // (the double click selects BODY too; a click on HEAD's tag leaves a caret)
  s.wait_until([&] { return false; }, std::chrono::milliseconds(300));
  s.click(pane.x + 30, shown[1].center_y());
  ASSERT_TRUE(wait_rows(s, frame, 6, &shown)) << "the double click did not open BODY";
  struct Step {
    const char* keys;
    size_t rows;
  } steps[] = {{"plus", 7}, {"minus", 6}, {"Right", 7}, {"Left", 6}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.keys);
    s.key(step.keys);
    ASSERT_TRUE(wait_rows(s, frame, step.rows));
  }
  s.key("F11");
  EXPECT_TRUE(s.wait_until([&] { return outline(s, frame).width == 0; })) << "F11 did not hide the outline";
}

// The page views among the white fields along a row of the frame: fields
// that show at least three lines of text (an outline of HTML shows one).
size_t pages_across(DesktopSession& s, const Rect& frame, int y) {
  size_t pages = 0;
  for (int x = frame.x; x < frame.x + frame.width;) {
    Rect field = s.white_field(x, y);
    if (field.width < 40) {
      ++x;
      continue;
    }
    if (s.ink_lines(field).size() >= 3) ++pages;
    x = field.x + field.width + 1;
  }
  return pages;
}

// Five pages, the one in front with its outline shown: tiled side by side
// and one above another, each window shows its page.
TEST(StructurePane, TiledWindowsEachShowTheirPage) {
  DesktopSession s;
  enable_structure_view(s);
  std::vector<std::string> paths;
  for (const char* name : {"a", "b", "c", "d", "e"}) paths.push_back(s.write_file(std::string(name) + ".htm", page(name)));
  s.start(paths);
  XID frame_window = 0;
  ASSERT_GE(desktop::wait_page_lines(s, &frame_window, 3).size(), 3u);
  s.key("F11");
  ASSERT_TRUE(wait_rows(s, frame_window, 1));
  Rect frame = s.geometry(frame_window);
  ASSERT_TRUE(desktop::open_menu(s, frame_window, desktop::Menu::window));
  s.key("v");  // Tile Vertically
  EXPECT_TRUE(s.wait_until([&] { return pages_across(s, frame, frame.y + frame.height * 2 / 3) == 5; }))
      << "a window shows no page beside its outline (" << s.grab("vertical") << ")";
  ASSERT_TRUE(desktop::open_menu(s, frame_window, desktop::Menu::window));
  s.key("t");  // Tile Horizontally
  EXPECT_TRUE(s.wait_until([&] { return desktop::page_views(s, frame_window).size() == 5; }))
      << "a window shows its page too low to read (" << s.grab("horizontal") << ")";
}

}  // namespace
