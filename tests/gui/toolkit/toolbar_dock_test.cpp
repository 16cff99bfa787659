// The toolbar dock: rows from y coordinates, placing and dropping
// toolbars, wrapping full rows, dropping empty rows and telling the frame,
// and the dock's edge line.
#include "gui/toolkit/toolbar_dock.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/toolkit/ui_drawing.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/system_values.h"
#include "platform/qt/test_support.h"
#include "platform/qt/update_area.h"
#include "platform/qt/messages.h"
#include "platform/qt/window_class.h"
#include "tests/gui/fake_toolbar.h"
#include "tests/gui/gui_fixture.h"

namespace {

using guitest::FakeToolbar;

// At namespace scope because the window procedure has no access to the fixture. Creating the frame
// can add entries of its own, so a test compares against a count taken earlier.
std::vector<win::LPARAM> frame_sizes;

win::LRESULT SizeLoggingProc(win::HWND window, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  if (message == win::WM_SIZE) frame_sizes.push_back(lparam);
  return win::def_window_proc(window, message, wparam, lparam);
}

win::HWND make_logging_frame() {
  // A class name can be registered once in a process, while each test makes a new frame.
  static bool registered = false;
  if (!registered) {
    win::WNDCLASS wc;
    wc.lpfnWndProc = SizeLoggingProc;
    wc.lpszClassName = "DockTestFrame";
    wc.hbrBackground = win::HBRUSH(win::COLOR_WINDOW + 1);
    win::register_class(wc);
    registered = true;
  }
  return win::create_window(0, "DockTestFrame", "Frame", win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE, 50, 50, 400,
                            300, win::HWND(), win::HMENU(), win::kInstance, nullptr);
}

// Gives each test a visible frame holding a dock 300 wide with rows of 24. The dock keeps plain
// pointers to toolbars, and the fixture owns the toolbars through bars.
class ToolbarDockTest : public guitest::GuiTest {
 protected:
  void SetUp() override {
    frame_sizes.clear();
    frame = make_logging_frame();
    dock = std::make_unique<ToolbarDock>(frame);
    dock->setRowHeight(24);
    dock->setWidth(300);
  }
  void TearDown() override {
    // The toolbars were made in the dock's window, so they go before the dock, and both go before
    // the base fixture is torn down.
    bars.clear();
    dock.reset();
    guitest::GuiTest::TearDown();
  }
  FakeToolbar* bar(const char* title, int width, int savedX = -1, int savedY = -1) {
    // Holding pointers keeps each returned toolbar at its address when the vector grows.
    bars.push_back(std::make_unique<FakeToolbar>(dock->window(), title, width, 24, savedX, savedY));
    return bars.back().get();
  }
  // The row index of each toolbar, and its place.
  int rowOf(const DockableToolbar* t) const {
    for (size_t r = 0; r < dock->rows().size(); ++r)
      for (const DockableToolbar* u : dock->rows()[r])
        if (u == t) return static_cast<int>(r);
    return -1;
  }
  void dropAt(FakeToolbar* t, int x, int y) {
    win::POINT p{x, y};
    // Tests give dock coordinates, but the dock takes the dropped rectangle in screen coordinates.
    win::client_to_screen(dock->window(), &p);
    dock->dropToolbarAt(t, win::RECT{p.x, p.y, p.x + t->width(), p.y + 24});
  }
  // Three rows of one toolbar each.
  void threeRows() {
    a = bar("A", 100);
    b = bar("B", 100);
    c = bar("C", 100);
    // Position -1, -1 asks for a new bottom row each time, so A, B and C land in rows 0, 1 and 2.
    for (FakeToolbar* t : {a, b, c}) dock->placeToolbar(t, -1, -1, true, false);
    dock->relayout();
  }

  win::HWND frame;
  std::unique_ptr<ToolbarDock> dock;
  std::vector<std::unique_ptr<FakeToolbar>> bars;
  FakeToolbar* a = nullptr;
  FakeToolbar* b = nullptr;
  FakeToolbar* c = nullptr;
};

}  // namespace

// With height 24 the formula adds 24 - 7 = 17 to y. So y 7 gives 24, which is row 1 with remainder
// 0, and y 17 gives 34, whose remainder of 10 is the first that no longer counts as between rows.
TEST_F(ToolbarDockTest, RowsFromYCoordinates) {
  struct Case {
    int height;
    int y;
    DockRowPosition expected;
  };
  // v = y + h - (h - 10) / 2; row v / h, between rows when v % h < 10.
  const Case cases[] = {
      {24, 1, {0, false}},    // the first row's top
      {24, 6, {0, false}},    // v 23
      {24, 7, {1, true}},     // v 24: just past the boundary
      {24, 16, {1, true}},    // v 33
      {24, 17, {1, false}},   // v 34
      {24, 25, {1, false}},   // the second row's top
      {24, -40, {0, true}},   // v raised to 1
      // No row height yet: the division and the modulo use 1, so every
      // place counts as between rows.
      {0, 0, {5, true}},      // v 5
      {0, -9, {1, true}},     // v raised to 1
      {0, 1000, {1005, true}},
  };
  for (const Case& k : cases) {
    dock->setRowHeight(k.height);
    DockRowPosition p = dock->rowAt(k.y);
    EXPECT_EQ(p.row, k.expected.row) << k.height << " " << k.y;
    EXPECT_EQ(p.between, k.expected.between) << k.height << " " << k.y;
  }
}

TEST_F(ToolbarDockTest, ToolbarWithoutSavedPositionGoesIntoANewBottomRow) {
  // Saved y 1 gives v 18, in row 0, and y 25 gives v 42, in row 1 with remainder 18, so both land
  // on a row and not between two.
  a = bar("A", 100, 0, 1);
  b = bar("B", 100, 0, 25);
  dock->placeToolbar(a, a->savedX(), a->savedY(), true, false);
  dock->placeToolbar(b, b->savedX(), b->savedY(), true, false);
  ASSERT_EQ(dock->rows().size(), 2u);
  c = bar("C", 100);
  dock->placeToolbar(c, -1, -1, true, false);
  ASSERT_EQ(dock->rows().size(), 3u);
  EXPECT_EQ(rowOf(c), 2);
  EXPECT_EQ(c->at().x, 0);
  EXPECT_EQ(c->at().y, 2 * 24 + 1);
}

TEST_F(ToolbarDockTest, DropJustPastARowBoundaryInsertsARowAndMovesTheRowsBelowDown) {
  threeRows();
  ASSERT_EQ(dock->dockHeight(), 72);
  FakeToolbar* d = bar("D", 50);
  dropAt(d, 40, 10);  // v 27: between rows 0 and 1
  ASSERT_EQ(dock->rows().size(), 4u);
  EXPECT_EQ(rowOf(a), 0);
  EXPECT_EQ(rowOf(d), 1);
  EXPECT_EQ(rowOf(b), 2);
  EXPECT_EQ(rowOf(c), 3);
  // The new row holds nothing else, so D keeps the x it was dropped at.
  EXPECT_EQ(d->at().x, 40);
  EXPECT_EQ(d->at().y, 25);
  EXPECT_EQ(b->at().y, 49);
  EXPECT_EQ(c->at().y, 73);
  EXPECT_EQ(dock->dockHeight(), 96);
}

TEST_F(ToolbarDockTest, DropOntoAFullRowPushesAlongAndWrapsTheRestIntoANewRow) {
  a = bar("A", 100);
  b = bar("B", 100);
  c = bar("C", 100);
  FakeToolbar* below = bar("E", 80);
  // A, B and C stand edge to edge over the full 300, so row 0 has no room for a fourth toolbar.
  dock->placeToolbar(a, 0, 1, false, false);
  dock->placeToolbar(b, 100, 1, false, false);
  dock->placeToolbar(c, 200, 1, false, false);
  dock->placeToolbar(below, 0, 25, false, false);
  ASSERT_EQ(dock->rows().size(), 2u);
  FakeToolbar* d = bar("D", 100);
  dropAt(d, 150, 1);
  // D pushes along to 200 (the row's right edge is then 300, within 11 of
  // the dock's width), so C wraps into a new row just below at its x.
  ASSERT_EQ(dock->rows().size(), 3u);
  EXPECT_EQ(dock->rows()[0], (std::vector<DockableToolbar*>{a, b, d}));
  EXPECT_EQ(d->at().x, 200);
  EXPECT_EQ(rowOf(c), 1);
  EXPECT_EQ(c->at().x, 200);
  EXPECT_EQ(c->at().y, 25);
  // The row made for C goes in between, so E's row moves from index 1 to 2.
  EXPECT_EQ(rowOf(below), 2);
  EXPECT_EQ(below->at().y, 49);
}

TEST_F(ToolbarDockTest, DropOverlappingWithRoomLeftPushesTheRestRight) {
  a = bar("A", 60);
  b = bar("B", 60);
  dock->placeToolbar(a, 0, 1, false, false);
  dock->placeToolbar(b, 70, 1, false, false);
  FakeToolbar* d = bar("D", 50);
  // D at 30 overlaps A, which ends at 60, so it starts at 60 and ends at 110. B stood at 70 and is
  // pushed to 110; it ends at 170, well within 300, so nothing wraps.
  dropAt(d, 30, 1);
  ASSERT_EQ(dock->rows().size(), 1u);
  EXPECT_EQ(dock->rows()[0], (std::vector<DockableToolbar*>{a, d, b}));
  EXPECT_EQ(d->at().x, 60);
  EXPECT_EQ(b->at().x, 110);
}

TEST_F(ToolbarDockTest, HidingTheOnlyToolbarOfARowAndRelayoutingRemovesTheRow) {
  threeRows();
  // Setting up the rows may already have sent sizes, so only the difference counts.
  const size_t sizesBefore = frame_sizes.size();
  dock->hideToolbar(b);
  EXPECT_FALSE(b->isShown());
  EXPECT_FALSE(win::is_window_visible(b->window()));
  dock->relayout();
  ASSERT_EQ(dock->rows().size(), 2u);
  EXPECT_EQ(rowOf(c), 1);
  EXPECT_EQ(c->at().y, 25);
  EXPECT_EQ(dock->dockHeight(), 48);
  // The frame re-lays out its children with its client size.
  ASSERT_EQ(frame_sizes.size(), sizesBefore + 1);
  win::RECT client;
  win::get_client_rect(frame, &client);
  // WM_SIZE carries the client width in the low word and the height in the high word.
  EXPECT_EQ(frame_sizes.back(), win::make_lparam(client.right, client.bottom));
  // An unchanged height tells nobody.
  dock->relayout();
  EXPECT_EQ(frame_sizes.size(), sizesBefore + 1);
}

TEST_F(ToolbarDockTest, ANegativeXIsPlacedAtZero) {
  a = bar("A", 100);
  dropAt(a, -30, 1);
  EXPECT_EQ(a->at().x, 0);
  EXPECT_EQ(a->at().y, 1);
}

TEST_F(ToolbarDockTest, PlacingBeforeAnyRowHeightDividesByNothing) {
  dock->setRowHeight(0);
  a = bar("A", 100, 0, 0);
  dropAt(a, 0, 0);
  dock->placeToolbar(bar("B", 50), 3, -7, false, false);
  // The height is the row count times the row height, so it is 0 here although rows exist.
  EXPECT_EQ(dock->dockHeight(), 0);
  EXPECT_FALSE(dock->rows().empty());
}

TEST_F(ToolbarDockTest, LayoutAndShowingPlaceAtSavedPositionsAndAvoidOverlaps) {
  a = bar("A", 100, 0, 1);
  b = bar("B", 100, 120, 1);
  c = bar("C", 100, 0, 25);
  c->shown = false;
  // layoutRows gets only the first toolbar and reaches the others through next. C is in the chain
  // but hidden, so it gets no row.
  a->next = b;
  b->next = c;
  // Unsets the height from SetUp, so the 24 checked below must come from layoutRows itself.
  dock->setRowHeight(0);
  dock->layoutRows(a);
  EXPECT_EQ(dock->rowHeight(), 24);
  ASSERT_EQ(dock->rows().size(), 1u);
  EXPECT_EQ(dock->rows()[0], (std::vector<DockableToolbar*>{a, b}));
  // C's saved place is free row 1: shown there.
  dock->showToolbar(c);
  EXPECT_TRUE(c->isShown());
  EXPECT_EQ(rowOf(c), 1);
  // D's saved place overlaps A: it gets a row of its own there.
  FakeToolbar* d = bar("D", 50, 50, 1);
  dock->showToolbar(d);
  // D would cover 50 to 100, inside A's 0 to 100. The new row takes index 0, which moves A and B
  // to row 1 and C to row 2.
  EXPECT_EQ(rowOf(d), 0);
  EXPECT_EQ(dock->rows()[0].size(), 1u);
  EXPECT_EQ(rowOf(a), 1);
  EXPECT_EQ(rowOf(c), 2);
  // A palette is only shown.
  FakeToolbar* p = bar("P", 50, 0, 1);
  p->state = dock_state::kPalette;
  p->shown = false;
  dock->showToolbar(p);
  EXPECT_TRUE(p->isShown());
  EXPECT_EQ(rowOf(p), -1);
}

TEST_F(ToolbarDockTest, UndockingDropsTheEmptyRowAndFrameRectIsTallerByTen) {
  threeRows();
  // No relayout follows, unlike after hideToolbar: undocking itself must drop the row and shrink
  // the dock from 72 to 48.
  dock->undockToolbar(c);
  EXPECT_EQ(dock->rows().size(), 2u);
  EXPECT_EQ(dock->dockHeight(), 48);
  // setWidth returns the height the dock needs at that width.
  EXPECT_EQ(dock->setWidth(300), 48);
  win::RECT w;
  win::get_window_rect(dock->window(), &w);
  win::RECT r = dock->frameRect();
  EXPECT_EQ(r.left, w.left);
  EXPECT_EQ(r.right, w.right);
  // The rectangle is in screen coordinates and reaches 10 beyond the window above and below, while
  // the sides stay as they are.
  EXPECT_EQ(r.top, w.top - 10);
  EXPECT_EQ(r.bottom, w.bottom + 10);
}

TEST_F(ToolbarDockTest, TheDockDrawsItsTopLineInTheButtonShadowColour) {
  threeRows();
  // Hides the windows directly and not through the dock, so the rows and the height of 72 stay
  // while only the dock's own drawing shows.
  for (auto& t : bars) win::show_window(t->window(), win::SW_HIDE);
  dock->setWidth(300);
  win::invalidate_rect(dock->window(), nullptr, true);
  // Lets the pending paint happen before the picture is taken.
  win::test::pump();
  QImage picture = win::test::picture(dock->window());
  ASSERT_EQ(picture.width(), 300);
  auto colour = [&](int x, int y) {
    QRgb p = picture.pixel(x, y);
    // QRgb keeps red in the higher bits and a Windows colour keeps it in the lowest byte, so the
    // parts are repacked before comparing.
    return win::rgb(static_cast<win::BYTE>(qRed(p)), static_cast<win::BYTE>(qGreen(p)),
                    static_cast<win::BYTE>(qBlue(p)));
  };
  EXPECT_EQ(colour(0, 0), win::rgb(0x80, 0x80, 0x80));
  EXPECT_EQ(colour(150, 0), win::rgb(0x80, 0x80, 0x80));
  EXPECT_EQ(colour(299, 0), win::rgb(0x80, 0x80, 0x80));
  EXPECT_EQ(colour(150, 1), ui_color(2));
  EXPECT_EQ(colour(150, 71), ui_color(2));
}
