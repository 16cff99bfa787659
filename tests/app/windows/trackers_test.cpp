// The capture trackers: toolbar outlines switching between their docked
// and floating shapes, and the splitter bar of a document frame dragged
// through the capture loop on the manual clock.
#include "app/windows/rect_tracker.h"

#include <gtest/gtest.h>

#include <QImage>

#include <vector>

#include "app/windows/split_tracker.h"
#include "platform/qt/clock.h"
#include "platform/qt/input.h"
#include "platform/qt/painting.h"
#include "platform/qt/window_geometry.h"
#include "tests/app/windows/main_frame_fixture.h"
#include "views/docwindow/document_frame.h"

namespace {

using namespace win;

// Pixels drawn on the desktop overlay (black is nothing).
int overlay_ink() {
  // Without an overlay nothing has been drawn, so the count is 0. The mask leaves out the alpha
  // byte, so opaque black does not count as ink.
  const QImage* overlay = detail::desktop_overlay();
  if (!overlay) return 0;
  int ink = 0;
  for (int y = 0; y < overlay->height(); ++y)
    for (int x = 0; x < overlay->width(); ++x) ink += (overlay->pixel(x, y) & 0xFFFFFF) != 0;
  return ink;
}

// The trackers work in screen coordinates. The tests write their numbers relative to the client
// corner of the frame and add x0_ and y0_, so the expected values hold wherever the window stands.
class TrackerTest : public MainFrameFixture {
 protected:
  void SetUp() override {
    MainFrameFixture::SetUp();
    POINT corner{0, 0};
    client_to_screen(window_, &corner);
    x0_ = corner.x;
    y0_ = corner.y;
  }
  RECT at(int left, int top, int right, int bottom) const {
    return {x0_ + left, y0_ + top, x0_ + right, y0_ + bottom};
  }
  POINT pt(int x, int y) const { return {x0_ + x, y0_ + y}; }
  int x0_ = 0;
  int y0_ = 0;
};

TEST_F(TrackerTest, ADockedOutlineTurnsFloatingOutsideTheDockAndBack) {
  const RECT dock = at(0, 0, 400, 40);
  const RECT docked = at(10, 5, 110, 35);
  const RECT floating = at(200, 200, 300, 260);
  // The pointer must be at the grab point before the tracker is built, because the offsets are
  // fixed from it then. The docked offset is 30 - 10 = 20 and 15 - 5 = 10; the floating shape is
  // held at half its width, 100 / 2 = 50, and 8 pixels down.
  set_cursor_pos(x0_ + 30, y0_ + 15);
  RectTracker tracker(floating, &dock, docked, true);
  EXPECT_EQ(tracker.dockedOffset(), (POINT{20, 10}));
  EXPECT_EQ(tracker.floatingOffset(), (POINT{50, 8}));
  struct Step {
    int phase;
    POINT point;
    RECT outline;
    bool docked;
  };
  // Phase 0 starts the drag, 1 moves it and 2 ends it. The corner is the point less the offset of
  // the current shape: (60, 100) gives 60 - 50 = 10 and 100 - 8 = 92 when floating.
  const Step steps[] = {
      {0, pt(30, 15), at(10, 5, 110, 35), true},
      {1, pt(35, 18), at(15, 8, 115, 38), true},        // follows the cursor inside the dock
      {1, pt(60, 100), at(10, 92, 110, 152), false},    // out: floating, the cursor mid-top
      {1, pt(70, 110), at(20, 102, 120, 162), false},   // follows
      {1, pt(100, 20), at(80, 10, 180, 40), true},      // back in at the docked offsets
      {2, pt(100, 20), at(80, 10, 180, 40), true},
  };
  // Filled by the docked steps for the floating ones to compare with, so a docked step has to come
  // first in the table.
  int dockedInk = 0;
  for (const Step& s : steps) {
    tracker.track(s.phase, s.point);
    RECT o = tracker.outline();
    EXPECT_EQ(o, s.outline) << s.point.x << "," << s.point.y;
    EXPECT_EQ(tracker.docked(), s.docked) << s.point.x << "," << s.point.y;
    int ink = overlay_ink();
    if (s.phase == 2) {
      EXPECT_EQ(ink, 0);  // the last outline was erased
    } else if (s.docked) {
      EXPECT_GT(ink, 50);
      dockedInk = ink;
    } else {
      EXPECT_GT(ink, 3 * dockedInk) << "four rings";
    }
  }
}

// Here the floating offset is the real grab, 230 - 200 = 30 and 210 - 200 = 10. Entering the dock
// at (50, 20) puts the docked corner at 50 - 8 = 42 and 20 - 30 / 2 = 5.
TEST_F(TrackerTest, AFloatingOutlineDocksWithTheCursorAtEightAndHalfTheHeight) {
  const RECT dock = at(0, 0, 400, 40);
  const RECT docked = at(10, 5, 110, 35);
  const RECT floating = at(200, 200, 300, 260);
  set_cursor_pos(x0_ + 230, y0_ + 210);
  RectTracker tracker(floating, &dock, docked, false);
  EXPECT_EQ(tracker.dockedOffset(), (POINT{8, 15}));
  EXPECT_EQ(tracker.floatingOffset(), (POINT{30, 10}));
  tracker.track(0, pt(230, 210));
  EXPECT_EQ(tracker.outline(), floating);
  tracker.track(1, pt(50, 20));
  EXPECT_TRUE(tracker.docked());
  EXPECT_EQ(tracker.outline(), at(42, 5, 142, 35));
  tracker.track(2, pt(50, 20));
  EXPECT_EQ(overlay_ink(), 0);
}

TEST_F(TrackerTest, WithoutADockAreaTheOutlineOnlyMoves) {
  const RECT docked = at(10, 5, 110, 35);
  const RECT floating = at(200, 200, 300, 260);
  RectTracker tracker(floating, nullptr, docked, false);
  EXPECT_EQ(tracker.floatingOffset(), (POINT{0, 0}));
  // The outline moves by the pointer's way from the phase 0 point: 20 - 250 = -230 and 20 - 210 =
  // -190 take the corner (200, 200) to (-30, 10). The same end point would dock in the tests
  // above.
  tracker.track(0, pt(250, 210));
  tracker.track(1, pt(20, 20));
  EXPECT_FALSE(tracker.docked());
  EXPECT_EQ(tracker.outline(), at(-30, 10, 70, 70));
  tracker.track(2, pt(20, 20));
  EXPECT_EQ(overlay_ink(), 0);
}

// Records the bar at every phase.
class RecordingSplitTracker : public SplitTracker {
 public:
  using SplitTracker::SplitTracker;
  // The base call comes first, so that barX() already gives the bar of this phase.
  void track(int phase, const POINT& point) override {
    SplitTracker::track(phase, point);
    seen.push_back({phase, barX()});
  }
  struct Seen {
    int phase;
    int bar;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
};

TEST_F(TrackerTest, TheSplitterBarStopsFourPixelsShortOfTheRightEdge) {
  test::ManualClock clock;
  DocumentFrame frame(nullptr);
  HWND window = frame.handle();
  ASSERT_TRUE(window);
  test::pump();
  RECT client;
  get_client_rect(window, &client);
  POINT origin{0, 0};
  client_to_screen(window, &origin);
  const int width = client.right;
  ASSERT_GT(width, 100);
  // The press 10 pixels right of the splitter (at 0: no structure pane).
  test::mouse_press(window, {10, 20});
  // run() keeps control until the drag ends, so the pointer's moves are queued beforehand. The
  // press holds the bar 10 pixels off: 60 - 10 = 50, then -50 - 10 = -60 stops at the left bound,
  // and width + 100 - 10 stops at width - 4.
  DWORD now = get_tick_count();
  test::schedule(now + 10, [&] { set_cursor_pos(origin.x + 60, origin.y + 20); });
  test::schedule(now + 20, [&] { set_cursor_pos(origin.x - 50, origin.y + 20); });
  test::schedule(now + 30, [&] { set_cursor_pos(origin.x + width + 100, origin.y + 20); });
  test::schedule(now + 40, [&] { test::mouse_release(window, {width + 100, 20}); });
  RecordingSplitTracker tracker(&frame);
  ASSERT_TRUE(tracker.run());
  EXPECT_EQ(tracker.leftBound(), origin.x);
  EXPECT_EQ(tracker.rightBound(), origin.x + width - 4);
  using Seen = RecordingSplitTracker::Seen;
  const std::vector<Seen> expected = {{0, origin.x},
                                      {1, origin.x + 50},
                                      {1, origin.x},
                                      {1, origin.x + width - 4},
                                      {2, origin.x + width - 4}};
  EXPECT_EQ(tracker.seen, expected);
  EXPECT_EQ(frame.splitterPosition(), width - 4);
  EXPECT_EQ(frame.paneMode(), 2);
  EXPECT_EQ(overlay_ink(), 0);
  EXPECT_NE(get_capture(), window);
  test::pump();
}

TEST_F(TrackerTest, ACancelledCaptureEndsTheDragWhereThePointerIs) {
  test::ManualClock clock;
  DocumentFrame frame(nullptr);
  HWND window = frame.handle();
  ASSERT_TRUE(window);
  test::pump();
  POINT origin{0, 0};
  client_to_screen(window, &origin);
  test::mouse_press(window, {30, 20});
  DWORD now = get_tick_count();
  test::schedule(now + 10, [&] { set_cursor_pos(origin.x + 80, origin.y + 20); });
  // The capture window is looked up when the callback runs, during the drag. The cancel still ends
  // in phase 2 and keeps the bar at 80 - 30 = 50 instead of putting it back at 0.
  test::schedule(now + 20, [&] { send_message(get_capture(), WM_CANCELMODE, 0, 0); });
  RecordingSplitTracker tracker(&frame);
  ASSERT_TRUE(tracker.run());
  ASSERT_FALSE(tracker.seen.empty());
  EXPECT_EQ(tracker.seen.back(), (RecordingSplitTracker::Seen{2, origin.x + 50}));
  EXPECT_EQ(frame.splitterPosition(), 50);
  EXPECT_EQ(overlay_ink(), 0);
  test::mouse_release(window, {80, 20});
  test::pump();
}

TEST_F(TrackerTest, AQuitDuringTheDragEndsItAndStaysForTheOuterLoop) {
  test::ManualClock clock;
  DocumentFrame frame(nullptr);
  HWND window = frame.handle();
  ASSERT_TRUE(window);
  test::pump();
  test::mouse_press(window, {30, 20});
  DWORD now = get_tick_count();
  test::schedule(now + 10, [] { post_quit_message(7); });
  RecordingSplitTracker tracker(&frame);
  ASSERT_TRUE(tracker.run());
  ASSERT_FALSE(tracker.seen.empty());
  EXPECT_EQ(tracker.seen.back().phase, 2);
  EXPECT_EQ(overlay_ink(), 0);
  MSG quit;
  // The drag must leave the quit message in the queue with its exit code. Removing it here also
  // keeps it from the pumps that follow.
  ASSERT_TRUE(peek_message(&quit, HWND(), WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(quit.wParam, 7u);
  test::mouse_release(window, {30, 20});
  test::pump();
}

}  // namespace
