/*
 * Checks the moving and centring of windows without a real window system. The fixture replaces the
 * table of window services with functions that work on a map of rectangles, and puts the saved
 * table back afterwards. The code under test reads and moves those rectangles through the table,
 * and the tests then look at the map. The last test uses the default table instead.
 */
#include <gtest/gtest.h>

#include <map>

#include "libnvlocal/window_placement.h"

namespace {

// A handle counts as a window while it has an entry here; the handles are merely addresses of the
// integers below.
std::map<WindowHandle, WindowRect> rects;
WindowHandle parent_of_window = nullptr;
int window_a, window_b, desktop;

bool fake_is_window(WindowHandle window) { return rects.count(window) != 0; }
bool fake_rect(WindowHandle window, WindowRect* rect) {
  if (!rects.count(window)) return false;
  *rect = rects[window];
  return true;
}
void fake_move(WindowHandle window, int left, int top) {
  WindowRect& rect = rects[window];
  // Right and bottom are shifted before left and top are overwritten, because the shift is
  // computed from the old position. In the opposite order it would be 0 and the window would
  // change size.
  rect.right += left - rect.left;
  rect.bottom += top - rect.top;
  rect.left = left;
  rect.top = top;
}
WindowHandle fake_parent(WindowHandle) { return parent_of_window; }
WindowHandle fake_desktop() { return &desktop; }
// Height 700 plus caption 20 equals the 720 of the desktop rectangle set up in the fixture.
int fake_metric(ScreenMetric metric) {
  switch (metric) {
    case ScreenMetric::FullScreenWidth:
      return 1000;
    case ScreenMetric::FullScreenHeight:
      return 700;
    case ScreenMetric::CaptionHeight:
      return 20;
  }
  return 0;
}

class WindowPlacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = window_services();
    window_services() = {fake_is_window,
                         fake_rect,
                         fake_move,
                         fake_parent,
                         fake_desktop,
                         fake_metric,
                         saved_.active_document_maximized};
    rects.clear();
    parent_of_window = nullptr;
    rects[&desktop] = {0, 0, 1000, 720};
  }
  void TearDown() override { window_services() = saved_; }
  WindowServices saved_{};
};

TEST_F(WindowPlacementTest, WindowsBeyondTheScreenMoveBack) {
  rects[&window_a] = {900, 650, 1100, 850};
  EXPECT_TRUE(keep_window_on_screen(&window_a));
  // The last usable column is 1000 - 1 = 999, so the window moves left by 101 and keeps its width
  // of 200. Vertically, 850 becomes 719.
  EXPECT_EQ(rects[&window_a].right, 999);
  EXPECT_EQ(rects[&window_a].bottom, 719);
  EXPECT_EQ(rects[&window_a].right - rects[&window_a].left, 200);
  rects[&window_b] = {10, 10, 110, 110};
  EXPECT_TRUE(keep_window_on_screen(&window_b));
  EXPECT_EQ(rects[&window_b].left, 10);
  EXPECT_FALSE(keep_window_on_screen(nullptr));
  EXPECT_FALSE(keep_window_on_screen(&window_a + 1));
}

TEST_F(WindowPlacementTest, CentringUsesParentElseDesktop) {
  rects[&window_a] = {0, 0, 201, 101};
  EXPECT_TRUE(center_window(&window_a, nullptr));
  // Half of 201 is rounded down to 100, and half of 101 to 50.
  EXPECT_EQ(rects[&window_a].left, 500 - 100);
  EXPECT_EQ(rects[&window_a].top, 360 - 50);
  rects[&window_b] = {0, 0, 50, 50};
  parent_of_window = &window_b;
  rects[&window_a] = {0, 0, 200, 100};
  EXPECT_TRUE(center_window(&window_a, nullptr));
  // The parent's centre is at 25, so centring would give 25 - 100 = -75 for left and 25 - 50 = -25
  // for top.
  EXPECT_EQ(rects[&window_a].left, 0);  // negative raised to 0
  EXPECT_EQ(rects[&window_a].top, 0);
}

TEST(WindowPlacementDefaults, NothingIsAWindowUntilThePlatformStarts) {
  int w;
  EXPECT_FALSE(keep_window_on_screen(&w));
  EXPECT_FALSE(center_window(&w, nullptr));
  EXPECT_FALSE(mdi_child_maximized());
}

}  // namespace
