// Toolbar buttons and combo boxes hand the keyboard focus back.
#include "views/window/focus_keeping_controls.h"

#include <gtest/gtest.h>

#include "gui/toolkit/shell_link.h"
#include "platform/qt/combo_box_control.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/window_state.h"
#include "tests/views/window/view_test_support.h"

namespace {

// Gives each test a top-level window with an edit field, a button and a combo box as its children,
// so there is a control to take the focus from and one to give it to.
class FocusKeepingTest : public viewtest::ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    top_ = win::create_window(0, viewtest::host_class(), "top", win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE, 0, 0, 400,
                              300, win::HWND(), win::HMENU(), win::kInstance, nullptr);
    edit_ = win::create_window(0, "EDIT", "", win::WS_CHILD | win::WS_VISIBLE, 10, 10, 200, 24, top_, win::HMENU(1u),
                               win::kInstance, nullptr);
    button_ = win::create_window(0, "BUTTON", "B", win::WS_CHILD | win::WS_VISIBLE, 10, 50, 80, 24, top_,
                                 win::HMENU(2u), win::kInstance, nullptr);
    combo_ = win::create_window(0, "COMBOBOX", "", win::WS_CHILD | win::WS_VISIBLE | win::CBS_DROPDOWNLIST, 10, 90,
                                120, 100, top_, win::HMENU(3u), win::kInstance, nullptr);
    // Fatal, so no test runs with a missing control.
    ASSERT_TRUE(edit_ && button_ && combo_);
    win::test::pump();
  }
  void TearDown() override {
    // Destroying the parent also destroys its three children. The check covers a window that was
    // not created or is already gone.
    if (win::is_window(top_)) win::destroy_window(top_);
    // The shell link is shared state outside the fixture, so it is set back to its default for the
    // next test.
    shell_link() = ShellLink();
    ViewTest::TearDown();
  }
  win::HWND top_, edit_, button_, combo_;
};

TEST_F(FocusKeepingTest, AClickedButtonGivesTheFocusBackAndStillActs) {
  install_focus_keeping_controls();
  subclass_focus_keeping_control(button_);
  EXPECT_EQ(win::get_window_proc(button_), FocusKeepingControlProc);
  subclass_focus_keeping_control(button_);  // once only
  // The edit field has to hold the focus before the click, as it is the window expected to have it
  // afterwards.
  win::set_focus(edit_);
  // Reading the flag also clears it, so the result is dropped here; the two calls further down
  // show the same thing, true and then false.
  take_control_keeps_caption();
  win::test::mouse_click(button_, {5, 5});
  win::test::pump();
  EXPECT_EQ(win::get_focus(), edit_);
  // A mouse activation asks to keep the main frame's caption active, once.
  win::send_message(button_, win::WM_MOUSEACTIVATE, static_cast<win::WPARAM>(top_.value), 0);
  EXPECT_TRUE(take_control_keeps_caption());
  EXPECT_FALSE(take_control_keeps_caption());
  // A nonzero answer tells the system that the background needs no more erasing.
  EXPECT_EQ(win::send_message(button_, win::WM_ERASEBKGND, 0, 0), 1);
}

TEST_F(FocusKeepingTest, MessageFifteenThirtyTwoGivesTheFocusToTheTopLevelWindow) {
  install_focus_keeping_controls();
  subclass_combo_pane(combo_);
  EXPECT_EQ(win::get_window_proc(combo_), ComboPaneProc);
  // The focus is put on the combo box first and checked, so that the move to the top-level window
  // can only come from the message.
  win::set_focus(combo_);
  EXPECT_EQ(win::get_focus(), combo_);
  win::send_message(combo_, kFocusBackMessage, 0, 0);
  EXPECT_EQ(win::get_focus(), top_);
  // The combo still works as a combo box.
  win::send_message(combo_, win::CB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>("one"));
  // The string was added through the replaced window procedure, so a count of 1 shows that
  // messages it does not handle itself still reach the combo box.
  EXPECT_EQ(win::send_message(combo_, win::CB_GETCOUNT, 0, 0), 1);
}

}  // namespace
