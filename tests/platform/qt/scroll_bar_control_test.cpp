/*
 * Drives a scroll bar control through calls, mouse, keys and its context menu, and checks the
 * scroll messages its parent receives. The fixture builds a parent and a bar with a known range,
 * then empties the log, so a test sees just what its own actions cause. Mouse tests ask the Qt
 * style where a part of the bar lies and click there. Messages are handled by pumping, so a test
 * pumps before it reads the log.
 */
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <vector>

#include "message_log.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/menus.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/scroll_bar_control.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "window_fixture.h"

namespace qvtest {
namespace {

using namespace win;

class ScrollBarTest : public WindowTest {
 protected:
  void make(DWORD style = SBS_VERT) {
    parent = create_window(0, test_class("BarParent", recording_proc), "Bars", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                           10, 300, 300, HWND(), HMENU(), kInstance, nullptr);
    bar = create_window(0, "scrollbar", "", WS_CHILD | WS_VISIBLE | style, 10, 10, 17, 200, parent, HMENU(1),
                        kInstance, nullptr);
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = 99;
    info.nPage = 10;
    info.nPos = 20;
    // Range 0 to 99 with a page of 10 and position 20; the tests' expected numbers rest on these
    // values.
    set_scroll_info(bar, SB_CTL, &info, true);
    // Pumped before the log is cleared, so that messages left from creation do not show up in a
    // test.
    test::pump();
    logged_messages() = {WM_VSCROLL, WM_HSCROLL};
    message_log().clear();
  }
  void TearDown() override {
    // Destroying the parent takes the bar with it, before the base class resets the input state
    // and drains the queue.
    destroy_window(parent);
    WindowTest::TearDown();
  }
  // The codes (and thumb positions) the parent got.
  std::vector<std::pair<WORD, int>> seen() {
    std::vector<std::pair<WORD, int>> out;
    for (const Seen& s : message_log()) {
      // A scroll message from a control carries the control's handle in lparam.
      EXPECT_EQ(s.lparam, static_cast<LPARAM>(bar.value));
      // The position is the high word, read as signed 16 bits so that a negative one would keep
      // its sign.
      out.emplace_back(loword(s.wparam), static_cast<int16_t>(hiword(s.wparam)));
    }
    // Reading empties the log, so the next call returns just what has come since.
    message_log().clear();
    return out;
  }
  POINT centre_of(QStyle::SubControl part) {
    // Fills the style option from the live QScrollBar, so the rectangles match what is on screen.
    // The thumb's place depends on the current value, so the point has to be asked for again after
    // the bar moves.
    auto* qt = test::widget(bar)->findChild<QScrollBar*>();
    QStyleOptionSlider option;
    option.initFrom(qt);
    option.orientation = qt->orientation();
    option.minimum = qt->minimum();
    option.maximum = qt->maximum();
    option.sliderPosition = option.sliderValue = qt->value();
    option.pageStep = qt->pageStep();
    option.singleStep = qt->singleStep();
    option.subControls = QStyle::SC_All;
    QPoint c = qt->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, qt).center();
    return {c.x(), c.y()};
  }
  HWND parent, bar;
};

TEST_F(ScrollBarTest, ThePositionStaysWithinTheRangeLessThePage) {
  make();
  struct Case {
    int pos;
    int want;
  };
  // The highest position is nMax - nPage + 1, here 99 - 10 + 1 = 90, so 91 and 500 both end at 90.
  for (const Case& c : std::vector<Case>{{-5, 0}, {50, 50}, {90, 90}, {91, 90}, {500, 90}}) {
    set_scroll_pos(bar, SB_CTL, c.pos, true);
    EXPECT_EQ(get_scroll_pos(bar, SB_CTL), c.want) << c.pos;
  }
  auto* qt = test::widget(bar)->findChild<QScrollBar*>();
  EXPECT_EQ(qt->maximum(), 90);
  EXPECT_EQ(qt->pageStep(), 10);
  // The answer is the previous position, 90 from the last case above.
  EXPECT_EQ(set_scroll_pos(bar, SB_CTL, 5, true), 90);
  // A smaller range pulls the position in; without a page the whole range counts.
  set_scroll_range(bar, SB_CTL, 0, 3, true);
  // The page of 10 shrinks to the 4 values of 0..3, which leaves 3 - 4 + 1 = 0 as the highest
  // position, so 5 becomes 0.
  EXPECT_EQ(get_scroll_pos(bar, SB_CTL), 0);
  SCROLLINFO info;
  info.fMask = SIF_ALL;
  ASSERT_TRUE(get_scroll_info(bar, SB_CTL, &info));
  EXPECT_EQ(info.nMax, 3);
  EXPECT_EQ(info.nPage, 4u);  // a page never exceeds the range
  EXPECT_FALSE(get_scroll_info(parent, SB_CTL, &info));
}

TEST_F(ScrollBarTest, ArrowsTroughAndThumbSendTheirSequences) {
  make();
  // Time moves only when the test advances it, so the number of repeats is exact: one step on the
  // press, one after 400 ms and one 50 ms later.
  test::ManualClock clock(1000);
  test::mouse_press(bar, centre_of(QStyle::SC_ScrollBarAddLine));
  test::pump();
  test::advance_clock(400);
  test::pump();
  test::advance_clock(50);
  test::pump();
  test::mouse_release(bar, centre_of(QStyle::SC_ScrollBarAddLine));
  test::pump();
  using Seq = std::vector<std::pair<WORD, int>>;
  EXPECT_EQ(seen(), (Seq{{SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
  test::advance_clock(500);
  test::mouse_click(bar, centre_of(QStyle::SC_ScrollBarAddPage));
  test::pump();
  EXPECT_EQ(seen(), (Seq{{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}));
  test::advance_clock(500);
  POINT thumb = centre_of(QStyle::SC_ScrollBarSlider);
  test::mouse_press(bar, thumb);
  test::mouse_move(bar, {thumb.x, thumb.y + 100});
  test::mouse_release(bar, {thumb.x, thumb.y + 100});
  test::pump();
  Seq drag = seen();
  ASSERT_EQ(drag.size(), 3u);
  // How far 100 pixels carry the thumb depends on the style, so the position is taken from the
  // first message; the final SB_THUMBPOSITION must then agree with it.
  int dragged_to = drag[0].second;
  EXPECT_GT(dragged_to, 20);
  EXPECT_EQ(drag, (Seq{{SB_THUMBTRACK, dragged_to}, {SB_THUMBPOSITION, dragged_to}, {SB_ENDSCROLL, 0}}));
  EXPECT_EQ(get_scroll_pos(bar, SB_CTL), 20);  // the parent moves it
  set_focus(bar);
  test::key_click(bar, Qt::Key_End, Qt::ControlModifier);
  test::key_click(bar, Qt::Key_Home, Qt::ControlModifier);
  test::pump();
  EXPECT_EQ(seen(), (Seq{{SB_BOTTOM, 0}, {SB_ENDSCROLL, 0}, {SB_TOP, 0}, {SB_ENDSCROLL, 0}}));
}

TEST_F(ScrollBarTest, TheContextMenuSendsTopAndBottom) {
  make();
  // Drops earlier requests, so that the count of one below is this test's own menu.
  test::clear_dialog_answers();
  using Seq = std::vector<std::pair<WORD, int>>;
  // Cancelled: nothing is sent.
  test::answer_popup_menu(0);
  test::mouse_click(bar, POINT{8, 100}, Qt::RightButton);
  test::pump();
  EXPECT_EQ(seen(), Seq{});
  ASSERT_EQ(test::requests().size(), 1u);
  HMENU menu = test::requests()[0].menu;
  char label[16];
  get_menu_string(menu, 0, label, sizeof label, MF_BYPOSITION);
  EXPECT_STREQ(label, "Top");
  get_menu_string(menu, 1, label, sizeof label, MF_BYPOSITION);
  EXPECT_STREQ(label, "Bottom");
  for (int position : {0, 1}) {
    // The command ids are read from the menu shown before, so the test depends on the order of the
    // items and not on their id values.
    test::answer_popup_menu(static_cast<int>(get_menu_item_id(menu, position)));
    test::mouse_click(bar, POINT{8, 100}, Qt::RightButton);
  }
  test::pump();
  EXPECT_EQ(seen(), (Seq{{SB_TOP, 0}, {SB_ENDSCROLL, 0}, {SB_BOTTOM, 0}, {SB_ENDSCROLL, 0}}));
  test::clear_dialog_answers();
}

}  // namespace
}  // namespace qvtest
