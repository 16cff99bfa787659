// The tool-tip relay on the manual clock: a tool owner of its own feeds
// the relay as toolbars do, answers tip texts and records the hot look.
#include "app/windows/tooltips.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/settings/app_settings.h"
#include "app/windows/window_classes.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/input.h"
#include "platform/qt/system_values.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_geometry.h"
#include "tests/app/windows/main_frame_fixture.h"

namespace {

using namespace win;

const char* const kTips[] = {"Bold", "Italic", nullptr};

// (entered, control id) of every hot-look notice.
std::vector<std::pair<int, int>>& hot_log() {
  static std::vector<std::pair<int, int>> log;
  return log;
}

LRESULT owner_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SETCURSOR:
    case WM_MOUSEMOVE:
    case WM_TIMER:
    case WM_LBUTTONDOWN:
      return relay_tooltip_message(hwnd, message, wparam, lparam);
    case WM_PARENTNOTIFY:
      if (loword(wparam) == WM_LBUTTONDOWN) relay_tooltip_message(hwnd, message, wparam, lparam);
      return 0;
    case kToolHotMessage:
      hot_log().emplace_back(static_cast<int>(wparam), static_cast<int>(lparam));
      return 0;
    case kTipTextQueryMessage:
      return lparam >= 0 && lparam < 3 ? reinterpret_cast<LRESULT>(kTips[lparam]) : 0;
    default:
      return def_window_proc(hwnd, message, wparam, lparam);
  }
}

// A tool passes its presses to its owner, as a toolbar's buttons do.
LRESULT tool_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_LBUTTONDOWN) return relay_tooltip_message(get_parent(hwnd), message, wparam, lparam);
  return def_window_proc(hwnd, message, wparam, lparam);
}

void register_test_class(const char* name, WNDPROC proc) {
  WNDCLASS existing;
  if (get_class_info(kInstance, name, &existing)) return;
  WNDCLASS wc;
  wc.lpfnWndProc = proc;
  wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
  wc.lpszClassName = name;
  register_class(wc);
}

class ToolTipTest : public MainFrameFixture {
 protected:
  void SetUp() override {
    MainFrameFixture::SetUp();
    register_test_class("TipOwner", owner_proc);
    register_test_class("TipTool", tool_proc);
    owner_ = create_window(0, "TipOwner", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 30, window_, HMENU(), kInstance,
                           nullptr);
    for (int i = 0; i < 3; ++i)
      tools_[i] = create_window(0, "TipTool", "", WS_CHILD | WS_VISIBLE, 4 + 30 * i, 4, 24, 22, owner_,
                                HMENU(static_cast<uint32_t>(i)), kInstance, nullptr);
    // Above the MDI client, as the toolbar dock stands.
    bring_window_to_top(owner_);
    test::pump();
    relay_tooltip_message(window_, kToolTipsOnMessage, 0, 0);
    hot_log().clear();
    app_settings().show_tooltips = true;
  }
  void TearDown() override {
    hide_tool_tip_now();
    relay_tooltip_message(window_, kToolTipsOnMessage, 0, 0);
    // Ends quick mode so that every test starts from the slow delay.
    relay_tooltip_message(owner_, WM_TIMER, 2, 0);
    app_settings().show_tooltips = true;
    MainFrameFixture::TearDown();
  }

  // Puts the pointer on a tool (or at a point of the owner for -1).
  void pointTo(int tool, POINT at = {150, 20}) {
    POINT p = tool >= 0 ? POINT{4 + 30 * tool + 10, 14} : at;
    client_to_screen(owner_, &p);
    set_cursor_pos(p.x, p.y);
    test::pump();
  }
  // Moves the clock on and dispatches what came due.
  void wait(DWORD ms) {
    for (DWORD step = 0; step < ms; step += 10) {
      test::advance_clock(std::min<DWORD>(10, ms - step));
      test::pump();
    }
  }
  bool tipShows() { return tool_tip_window() && is_window(tool_tip_window()); }

  test::ManualClock clock_;
  HWND owner_;
  HWND tools_[3];
};

TEST_F(ToolTipTest, FirstTipAfter800TheNextAfter200AndSlowAgainAfterLeaving) {
  pointTo(0);
  wait(790);
  EXPECT_FALSE(tipShows());
  wait(20);
  ASSERT_TRUE(tipShows());
  // The next tool's tip comes quickly.
  pointTo(1);
  EXPECT_FALSE(tipShows());
  wait(190);
  EXPECT_FALSE(tipShows());
  wait(20);
  EXPECT_TRUE(tipShows());
  // Leaving for a short while keeps the quick mode.
  pointTo(-1);
  wait(300);
  EXPECT_FALSE(tipShows());
  pointTo(0);
  wait(210);
  EXPECT_TRUE(tipShows());
  // Leaving for longer than 800 ms brings the slow delay back.
  pointTo(-1);
  wait(1000);
  pointTo(1);
  wait(500);
  EXPECT_FALSE(tipShows());
  wait(310);
  EXPECT_TRUE(tipShows());
}

TEST_F(ToolTipTest, AClickedToolGetsNoTipUntilAnotherWasVisited) {
  pointTo(0);
  wait(810);
  ASSERT_TRUE(tipShows());
  POINT at{14, 10};
  test::mouse_press(tools_[0], at);
  test::mouse_release(tools_[0], at);
  test::pump();
  EXPECT_FALSE(tipShows());
  pointTo(0);
  wait(1000);
  EXPECT_FALSE(tipShows());
  pointTo(1);
  wait(210);
  EXPECT_TRUE(tipShows());
  pointTo(0);
  wait(210);
  EXPECT_TRUE(tipShows());
}

// A combo box keeps its presses to itself: its toolbar hears of the click
// only as WM_PARENTNOTIFY, which must quiet the tool all the same (a tip
// coming up over the combo's dropped list would hide it).  The tip itself
// is a tool window that never takes the activation.
TEST_F(ToolTipTest, AClickHeardOnlyAsAParentNotificationQuietsTheTool) {
  pointTo(0);
  wait(810);
  ASSERT_TRUE(tipShows());
  DWORD ex = static_cast<DWORD>(get_window_long(tool_tip_window(), GWL_EXSTYLE));
  EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
  EXPECT_TRUE(ex & WS_EX_NOACTIVATE);
  pointTo(-1);
  wait(1000);
  register_test_class("TipSilentTool", def_window_proc);
  destroy_window(tools_[1]);
  tools_[1] = create_window(0, "TipSilentTool", "", WS_CHILD | WS_VISIBLE, 4 + 30, 4, 24, 22, owner_, HMENU(1),
                            kInstance, nullptr);
  pointTo(1);
  wait(300);
  POINT at{14, 10};
  test::mouse_press(tools_[1], at);
  test::mouse_release(tools_[1], at);
  test::pump();
  wait(1000);
  EXPECT_FALSE(tipShows());
  // Another tool's tip still comes.
  pointTo(0);
  wait(810);
  EXPECT_TRUE(tipShows());
}

TEST_F(ToolTipTest, ACommandHidesTheTipAndQuietsItsTool) {
  pointTo(1);
  wait(810);
  ASSERT_TRUE(tipShows());
  hide_tool_tip_now();
  EXPECT_FALSE(tipShows());
  wait(1000);
  EXPECT_FALSE(tipShows());
}

TEST_F(ToolTipTest, WithoutTipsTheHotLookStillFollowsThePointer) {
  app_settings().show_tooltips = false;
  pointTo(0);
  wait(1000);
  EXPECT_FALSE(tipShows());
  pointTo(1);
  wait(1000);
  EXPECT_FALSE(tipShows());
  pointTo(-1);
  wait(200);
  const std::vector<std::pair<int, int>> expected = {{1, 0}, {0, 0}, {1, 1}, {0, 1}};
  EXPECT_EQ(hot_log(), expected);
}

TEST_F(ToolTipTest, AToolWithoutTextAndAnInactiveApplicationShowNothing) {
  pointTo(2);
  wait(1000);
  EXPECT_FALSE(tipShows());
  relay_tooltip_message(window_, kToolTipsOffMessage, 0, 0);
  pointTo(0);
  wait(1000);
  EXPECT_FALSE(tipShows());
}

TEST_F(ToolTipTest, TheTipSitsBelowTheCursorInTheInfoColours) {
  pointTo(0);
  wait(810);
  ASSERT_TRUE(tipShows());
  POINT cursor;
  get_cursor_pos(&cursor);
  RECT r;
  get_window_rect(tool_tip_window(), &r);
  EXPECT_EQ(r.left, cursor.x);
  EXPECT_EQ(r.top, cursor.y + 20);
  EXPECT_GT(r.right - r.left, 10);
  test::pump();
  QImage tip = test::picture(tool_tip_window());
  COLORREF info = get_sys_color(COLOR_INFOBK);
  EXPECT_EQ(tip.pixel(1, 1), qRgb(get_r_value(info), get_g_value(info), get_b_value(info)));
  int ink = 0;
  for (int y = 0; y < tip.height(); ++y)
    for (int x = 0; x < tip.width(); ++x) ink += qGray(tip.pixel(x, y)) < 100;
  EXPECT_GT(ink, 5);  // "Bold"
}

TEST_F(ToolTipTest, ANullInfoColourGivesPaleYellow) {
  test::ScopedSysColor none(COLOR_INFOBK, 0);
  pointTo(1);
  wait(810);
  ASSERT_TRUE(tipShows());
  test::pump();
  EXPECT_EQ(test::picture(tool_tip_window()).pixel(1, 1), qRgb(255, 255, 223));
}

TEST(ToolTipPlacement, NearTheEdgesTheTipMovesAboveAndLeft) {
  const int right = 799, bottom = 599;
  const SIZE size{60, 18};
  struct Case {
    POINT cursor;
    POINT expected;
  };
  const Case cases[] = {
      {{100, 100}, {100, 120}},  // below the cursor
      {{100, 552}, {100, 572}},  // 572 + 18 + 4 = 594 = 599 - 5: still below
      {{100, 553}, {100, 511}},  // one more and it goes above: 553 - 18 - 24
      {{729, 100}, {729, 120}},  // right 729 + 60 + 10 = 799: stays
      {{730, 100}, {729, 120}},  // one more: right edge - width - 10
      {{790, 590}, {729, 548}},  // a corner: both
  };
  for (const Case& c : cases) {
    POINT at = tool_tip_position(c.cursor, size, right, bottom);
    EXPECT_EQ(at.x, c.expected.x) << c.cursor.x << "," << c.cursor.y;
    EXPECT_EQ(at.y, c.expected.y) << c.cursor.x << "," << c.cursor.y;
  }
}

}  // namespace
