// View windows: coordinate mapping, scroll-bar values, moving the picture,
// the bottom-strip layout and failures while painting or handling input.
#include "views/window/view_window.h"

#include <gtest/gtest.h>

#include "document/command/input_event.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_save.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/painting.h"
#include "platform/qt/scroll_bar_control.h"
#include "platform/qt/update_area.h"
#include "tests/views/window/view_test_support.h"

using viewtest::HostFrame;
using viewtest::TestView;

namespace {

class ViewWindowTest : public viewtest::ViewTest {};

struct Bar {
  int max;
  int page;
  int pos;
};

Bar bar_of(win::HWND bar) {
  win::SCROLLINFO info;
  info.fMask = win::SIF_ALL;
  win::get_scroll_info(bar, win::SB_CTL, &info);
  return {info.nMax - static_cast<int>(info.nPage) + 1, static_cast<int>(info.nPage), info.nPos};
}

TEST_F(ViewWindowTest, MappingClampsToTheWindowSystemRange) {
  HostFrame frame;
  TestView view(&frame);
  view.contentH = 200000;
  viewtest::place_view(view, 400, 300);
  view.scrollToY(60000);
  ASSERT_EQ(view.originY(), 60000);
  EXPECT_EQ(view.docToViewY(60000 + 50000), 32000);
  EXPECT_EQ(view.docToViewY(60000 - 50000 - 50000), -32000);
  EXPECT_EQ(view.docToViewY(60000 + 123), 123);
  win::RECT r = view.docToViewRect({-100000, 60000, 100000, 60010});
  EXPECT_EQ(r, (win::RECT{-32000, 0, 32000, 10}));
}

TEST_F(ViewWindowTest, ScrollBarValuesAndTheScrollRange) {
  HostFrame frame;
  TestView view(&frame);
  int s = view.scrollBarHeight();
  viewtest::place_view(view, 400 + s, 500 + s);
  ASSERT_EQ(view.height(), 500);
  ASSERT_EQ(view.width(), 400);

  struct Case {
    int32_t contentHeight, contentWidth;
    Bar vertical, horizontal;
  };
  const Case cases[] = {
      // Tall content: page round(32767 * 500 / 100000) = 164, range 32767 - 164.
      {100000, 300, {32767 - 164, 164, 0}, {400 - 200, 400, 0}},
      // Content lower than the window: range 0; the horizontal range keeps
      // half a window of blank at the right.
      {300, 1000, {0, 500, 0}, {1000 - 200, 400, 0}},
      // Wide content beyond 32768: page scaled by 32767 / (100000 - 200).
      {1000, 100000, {500, 500, 0}, {32767, 131, 0}},
  };
  for (const Case& c : cases) {
    view.contentH = c.contentHeight;
    view.contentW = c.contentWidth;
    view.updateScrollBars();
    Bar v = bar_of(view.verticalBar());
    Bar h = bar_of(view.horizontalBar());
    EXPECT_EQ(v.max, c.vertical.max) << c.contentHeight;
    EXPECT_EQ(v.page, c.vertical.page) << c.contentHeight;
    EXPECT_EQ(h.max, c.horizontal.max) << c.contentWidth;
    EXPECT_EQ(h.page, c.horizontal.page) << c.contentWidth;
  }

  // Beyond the end 40 units of content stay visible; never above 0.
  view.contentH = 2000;
  view.scrollToY(1000000);
  EXPECT_EQ(view.originY(), 2000 - 40);
  view.contentH = 10;
  view.scrollToY(500);
  EXPECT_EQ(view.originY(), 0);
  // The horizontal origin stops half a window past the content.
  view.contentW = 1000;
  view.scrollToX(5000);
  EXPECT_EQ(view.originX(), 800);

  // Scaled positions: the thumb in the middle of a scaled bar.
  view.contentH = 100000;
  view.scrollToY(49750);
  EXPECT_EQ(bar_of(view.verticalBar()).pos, 16302);  // round(49750 * 32767 / 100000)
  view.scrollToThumb(true, 16302);
  EXPECT_NEAR(view.originY(), 49750, 2);
}

TEST_F(ViewWindowTest, ThumbTrackingFollowsTheSetting) {
  HostFrame frame;
  TestView view(&frame);
  view.contentH = 5000;
  viewtest::place_view(view, 400, 300);
  auto track = [&](win::WORD code, int pos) {
    win::send_message(view.handle(), win::WM_VSCROLL, win::makelong(code, static_cast<win::WORD>(pos)),
                      static_cast<win::LPARAM>(view.verticalBar().value));
  };
  track(win::SB_THUMBTRACK, 700);
  EXPECT_EQ(view.originY(), 700);
  setrc("active_thumb_scrolling", "no");
  track(win::SB_THUMBTRACK, 900);
  EXPECT_EQ(view.originY(), 700);
  track(win::SB_THUMBPOSITION, 900);
  EXPECT_EQ(view.originY(), 900);
  setrc("active_thumb_scrolling", "yes");
  // A line at least the bar's line height (10 here), never a pixel.
  track(win::SB_LINEDOWN, 0);
  EXPECT_EQ(view.originY(), 910);
  track(win::SB_LINEUP, 0);
  EXPECT_EQ(view.originY(), 900);
  track(win::SB_TOP, 0);
  EXPECT_EQ(view.originY(), 0);
  track(win::SB_ENDSCROLL, 0);
  EXPECT_EQ(view.originY(), 0);

  // A person's click on the bar's lower arrow scrolls by the line step.
  view.setLineStep(12);
  win::RECT bar;
  win::get_client_rect(view.verticalBar(), &bar);
  win::test::mouse_click(view.verticalBar(), {bar.right / 2, bar.bottom - 4});
  win::test::pump();
  EXPECT_EQ(view.originY(), 12);
}

TEST_F(ViewWindowTest, SmallJumpsMoveThePictureLargeOnesRepaint) {
  HostFrame frame;
  TestView view(&frame);
  int s = view.scrollBarHeight();
  view.contentH = 5000;
  view.stripeTop = 100;
  viewtest::place_view(view, 300 + s, 200 + s);
  ASSERT_EQ(view.height(), 200);
  win::test::pump();
  QImage before = win::test::picture(view.drawWindow());
  EXPECT_EQ(viewtest::pixel(before, 50, 105), win::rgb(255, 0, 0));
  EXPECT_EQ(viewtest::pixel(before, 50, 75), win::rgb(255, 255, 255));

  view.paints.clear();
  view.scrollToY(30);
  QImage after = win::test::picture(view.drawWindow());
  EXPECT_EQ(viewtest::pixel(after, 50, 75), win::rgb(255, 0, 0));
  EXPECT_EQ(viewtest::pixel(after, 50, 105), win::rgb(255, 255, 255));
  // Only the uncovered strip at the bottom was painted.
  ASSERT_EQ(view.paints.size(), 1u);
  EXPECT_EQ(view.paints[0], (win::RECT{0, 30 + 170, 300, 30 + 200}));

  view.paints.clear();
  view.scrollToY(30 + 200);
  ASSERT_EQ(view.paints.size(), 1u);
  EXPECT_EQ(view.paints[0], (win::RECT{0, 230, 300, 430}));
}

TEST_F(ViewWindowTest, BottomStripLayout) {
  struct Case {
    int paneId, mode, splitter, context;
    win::RECT tab, mini, hbar, spacer, box;
  };
  const int W = 500, H = 300;
  const int s = win::get_system_metrics(win::SM_CYHSCROLL);
  const int h = H - s;
  const Case cases[] = {
      // No context area, no splitter box.
      {100, -1, 0, 0, {0, h, 0, H}, {0, h, 0, H}, {0, h, W - s, H}, {W - s, h, W, H}, {}},
      // A context area of 120: the tab bar takes 3s before it.
      {100, -1, 0, 120, {0, h, 3 * s, H}, {3 * s, h, 3 * s + 120, H}, {3 * s + 120, h, W - s, H}, {W - s, h, W, H},
       {}},
      // The splitter box at the left of the main view (pane mode 1).
      {100, 1, 7, 120, {7, h, 7 + 3 * s, H}, {3 * s + 7, h, 3 * s + 120, H}, {3 * s + 120, h, W - s, H},
       {W - s, h, W, H}, {2, h + 2, 9, h + 2 + s}},
      // At the right of the structure pane (pane mode 0).
      {102, 0, 7, 0, {0, h, 0, H}, {0, h, 0, H}, {0, h, W - s, H}, {W - s, h, W - 7, H}, {W - 5, h + 2, W + 2, h + 2 + s}},
  };
  for (const Case& c : cases) {
    HostFrame frame;
    frame.mode = c.mode;
    frame.splitter = c.splitter;
    TestView view(&frame, c.paneId);
    view.setContextAreaWidth(c.context);
    viewtest::place_view(view, W, H);
    auto rect_of = [&](win::HWND child) {
      win::RECT r;
      win::get_window_rect(child, &r);
      win::POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
      win::map_window_points(win::HWND(), view.handle(), corners, 2);
      return win::RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    };
    SCOPED_TRACE(c.paneId * 100 + c.context);
    EXPECT_EQ(rect_of(view.drawWindow()), (win::RECT{0, 0, W - s, h}));
    EXPECT_EQ(rect_of(view.verticalBar()), (win::RECT{W - s, 0, W, h}));
    EXPECT_EQ(rect_of(view.tabBar()), c.tab);
    EXPECT_EQ(rect_of(view.miniControl()), c.mini);
    EXPECT_EQ(rect_of(view.horizontalBar()), c.hbar);
    EXPECT_EQ(rect_of(view.spacer()), c.spacer);
    EXPECT_EQ(view.splitterBoxRect(), c.box);
  }
}

using viewtest::CountedFail;

TEST_F(ViewWindowTest, FailuresWhilePaintingOrHandlingAreReportedAndCleared) {
  HostFrame frame;
  TestView view(&frame);
  viewtest::place_view(view, 300, 200);

  // A failure raised in a paint is reported and cleared; the next paint
  // works.
  int reports = 0;
  view.failInPaint = true;
  view.paints.clear();
  view.invalidateDocRect(nullptr);
  win::test::pump();
  EXPECT_EQ(view.paintFailureReports, 1);
  EXPECT_FALSE(failure_pending());
  view.invalidateDocRect(nullptr);
  win::test::pump();
  EXPECT_EQ(view.paints.size(), 2u);

  // A failure raised by a command while handling a key.
  static int keyReports = 0;
  keyReports = 0;
  view_shell_hooks().runCommand = [](InputEvent*, int16_t) { raise_failure(new CountedFail(&keyReports)); };
  win::send_message(view.drawWindow(), win::WM_CHAR, 'a', 0);
  EXPECT_EQ(keyReports, 1);
  EXPECT_FALSE(failure_pending());

  // One pending from before the message stays pending.
  auto* earlier = new CountedFail(&reports);
  set_pending_failure(earlier);
  win::send_message(view.drawWindow(), win::WM_CHAR, 'b', 0);
  EXPECT_EQ(current_failure(), earlier);
  EXPECT_EQ(reports, 0);
  EXPECT_EQ(keyReports, 2);
  set_pending_failure(nullptr);
}

}  // namespace
