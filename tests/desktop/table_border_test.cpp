// A person works in a page's table on a real X server.  The page opens
// with its table as a grid; a press on the border between two cells shows
// the border's focus rectangle over the table's height, which follows the
// pointer while the button is down, and afterwards the table and its text
// are all there when the page is saved.  Tab in the last cell adds a row
// that takes the typing.
#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "desktop_session.h"
#include "editor_screen.h"

namespace {

using desktop::DesktopSession;
using desktop::Rect;
using namespace std::chrono_literals;

// As wide as the page, so that its columns leave room to drag a border
// over (a table without WIDTH is as wide as its words).
const char* const kTablePage =
    "<HTML><HEAD><TITLE>Grid</TITLE></HEAD>\n<BODY>\n<P>top</P>\n"
    "<TABLE BORDER=\"1\" WIDTH=\"100%\"><TR><TD>alpha</TD><TD>omega</TD></TR>\n<TR><TD>beta</TD><TD>psi</TD></TR></TABLE>\n"
    "<P>end</P>\n</BODY></HTML>\n";

constexpr uint32_t kWhite = 0xFFFFFF;
// A run this long of drawn pixels is a line of the grid: tags and text
// always leave white between them.
constexpr int kLineRun = 81;

bool white(const QImage& screen, int x, int y) { return (screen.pixel(x, y) & 0xFFFFFF) == kWhite; }

// The first row of the grid: the tops of two lines crossing x with a
// row's height between them (the table's frame lies just around the
// cells' own).
bool find_first_row(const QImage& screen, const Rect& area, int x, int* top, int* bottom) {
  auto line_at = [&](int y) {
    for (int dx = -kLineRun / 2; dx <= kLineRun / 2; ++dx)
      if (white(screen, x + dx, y)) return false;
    return true;
  };
  int previous = -1;
  for (int y = area.y + 1; y < area.y + area.height; ++y) {
    if (!line_at(y) || line_at(y - 1)) continue;
    if (previous >= 0 && y - previous > 8) {
      *top = previous;
      *bottom = y;
      return true;
    }
    previous = y;
  }
  return false;
}

// The columns whose pixels are drawn over the whole height of the row,
// left to right: the cells' left and right edges.
std::vector<int> row_edges(const QImage& screen, const Rect& area, int top, int bottom) {
  std::vector<int> edges;
  for (int x = area.x; x < area.x + area.width; ++x) {
    bool drawn = true;
    for (int y = top + 2; drawn && y < bottom - 1; ++y) drawn = !white(screen, x, y);
    if (drawn) edges.push_back(x);
  }
  return edges;
}

// The page's view under the frame, and the first row of its grid with the
// first cell's right edge.
struct Grid {
  Rect area;
  int top = 0;
  int bottom = 0;
  int edge = 0;
};

void find_grid(DesktopSession& s, Grid* grid) {
  XID frame = desktop::wait_frame(s);
  ASSERT_NE(frame, 0u);
  // From the top of the page's view (the white field above the table) to
  // the frame's bottom.
  Rect area = s.geometry(frame);
  std::vector<Rect> views;
  ASSERT_TRUE(s.wait_until([&] { return !(views = desktop::page_views(s, frame)).empty(); })) << s.grab("no-view");
  area.height -= views.front().y - area.y;
  area.y = views.front().y;
  // The first column takes about half the window's width; a point in its
  // right part lies right of every tag and of its text.
  const int probe = area.x + area.width * 2 / 5;
  ASSERT_TRUE(s.wait_until([&] { return find_first_row(s.screen().grab(), area, probe, &grid->top, &grid->bottom); }))
      << s.grab("no-grid");
  // The first cell's right edge: the first edge right of the probe.
  for (int x : row_edges(s.screen().grab(), area, grid->top, grid->bottom))
    if (x > probe) {
      grid->edge = x;
      break;
    }
  ASSERT_GT(grid->edge, 0) << s.grab("no-border");
  grid->area = area;
}

TEST(TableBorder, DraggingAColumnBorderShowsItsFocusRectangleAndLosesNothing) {
  DesktopSession s;
  const std::string path = s.write_file("grid.htm", kTablePage);
  s.start({path});
  Grid grid;
  ASSERT_NO_FATAL_FAILURE(find_grid(s, &grid));
  const int top = grid.top;
  const int bottom = grid.bottom;
  const int edge = grid.edge;
  const QImage before = s.screen().grab();
  const int middle = (top + bottom) / 2;
  // The middle of the second row, which the press does not touch.
  const int below = bottom + (bottom - top) / 2;
  const int moved = edge - 120;
  ASSERT_TRUE(white(before, moved, middle)) << "row " << top << "-" << bottom << ", border at " << edge;
  ASSERT_TRUE(white(before, moved, below)) << "row " << top << "-" << bottom << ", border at " << edge;

  // Pressed on the border, moved left with the button down: the focus
  // rectangle stands where the pointer went, over the whole table's
  // height, not only the pressed row's.
  s.screen().move(edge + 2, middle);
  s.screen().button(1, true);
  for (int step = 1; step <= 8; ++step) {
    s.screen().move(edge + 2 - 122 * step / 8, middle);
    std::this_thread::sleep_for(20ms);
  }
  auto drawn_near = [&](const QImage& now, int y) {
    for (int x = moved - 4; x <= moved + 4; ++x)
      if (!white(now, x, y)) return true;
    return false;
  };
  // On a loaded machine the moves may all come before the press is taken
  // up; a hand on the mouse always moves once more.
  int nudge = 0;
  const bool shown = s.wait_until([&] {
    s.screen().move(moved + (++nudge % 2), middle);
    return drawn_near(s.screen().grab(), middle);
  });
  const bool tall = drawn_near(s.screen().grab(), below);
  s.grab("dragging");
  s.screen().button(1, false);
  s.screen().wait_pointer_thawed();
  EXPECT_TRUE(shown) << "no focus rectangle where the pointer went";
  EXPECT_TRUE(tall) << "the focus rectangle misses the second row";

  // The page keeps its table and its text: an edit after the drag saves
  // them all.
  s.key("ctrl+End");
  s.type("Z");
  ASSERT_TRUE(s.wait_until([&] {
    s.key("ctrl+s");
    return s.read_file(path).find("<P>endZ</P>") != std::string::npos;
  })) << s.grab("not-saved") << s.read_file(path);
  const std::string saved = s.read_file(path);
  for (const char* cell : {">alpha</TD>", ">omega</TD>", ">beta</TD>", ">psi</TD>"})
    EXPECT_NE(saved.find(cell), std::string::npos) << cell << "\n" << saved;
  EXPECT_EQ(saved.find("NVTBODY"), std::string::npos) << saved;
}

TEST(TableBorder, TabInTheLastCellAddsARowThatTakesTheTyping) {
  DesktopSession s;
  const std::string path = s.write_file("grid.htm", kTablePage);
  s.start({path});
  Grid grid;
  ASSERT_NO_FATAL_FAILURE(find_grid(s, &grid));
  // The second row lies under the first, as high; its second cell right
  // of the first cell's edge.
  const int height = grid.bottom - grid.top;
  s.click(grid.edge + 60, grid.bottom + height / 2);
  s.key("End");
  s.key("Tab");
  s.type("Zed");
  ASSERT_TRUE(s.wait_until([&] {
    s.key("ctrl+s");
    return s.read_file(path).find(">Zed</TD>") != std::string::npos;
  })) << s.grab("not-saved") << s.read_file(path);
  const std::string saved = s.read_file(path);
  // A third row after alpha/omega and beta/psi, its first cell typed in.
  EXPECT_LT(saved.find(">psi</TD>"), saved.find(">Zed</TD>")) << saved;
  size_t rows = 0;
  for (size_t at = saved.find("<TR"); at != std::string::npos; at = saved.find("<TR", at + 1)) ++rows;
  EXPECT_EQ(rows, 3u) << saved;
}

}  // namespace
