/*
 * Sends simulated key events to a window and compares the messages that come out of the queue with
 * the expected ones. An event only queues input and test::pump() takes it out, and some tests
 * depend on what happens in between, such as a focus change or a key state read early. Windows of
 * the fixture's class record into a shared message log, and logged_messages() chooses what is kept
 * there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "message_log.h"
#include "platform/qt/input.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"
#include "window_fixture.h"

namespace qvtest {
namespace {

using namespace win;

class KeysTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    hwnd_ = create_window(0, test_class("KeysClass", recording_proc), "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 80,
                          HWND(), HMENU(), kInstance, nullptr);
    // Focus is set and the messages of creation are pumped before the log is cleared, so a test
    // starts with nothing but its own keys in it.
    set_focus(hwnd_);
    test::pump();
    logged_messages() = {WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR};
    message_log().clear();
  }
  // The messages as (message, word parameter) pairs.
  std::vector<std::pair<UINT, WPARAM>> seen() {
    // Leaves out the window and the long parameter, so the key table compares just the order, the
    // messages and their codes.
    std::vector<std::pair<UINT, WPARAM>> out;
    for (const Seen& s : message_log()) out.emplace_back(s.message, s.wparam);
    return out;
  }
  HWND hwnd_;
};

TEST_F(KeysTest, KeysGiveTheirCodesAndTheCharactersTheyTypeInCodePage1252) {
  // text is what Qt reports as typed. It is empty for Backspace, Enter and Escape, so their
  // WM_CHAR has to come from the key itself.
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    std::vector<std::pair<UINT, WPARAM>> expected;
  };
  // A modifier gives messages of its own around those of the key. A character without a suitable
  // key code goes as VK_PACKET, and WM_CHAR carries its code page byte: U+20AC becomes 0x80, while
  // U+0101 has no byte and so gives no WM_CHAR. With Ctrl held, C types the control code 3 instead
  // of a letter.
  const std::vector<Case> cases = {
      {"Shift+A", Qt::Key_A, Qt::ShiftModifier, "A",
       {{WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, 'A'}, {WM_CHAR, 'A'}, {WM_KEYUP, 'A'}, {WM_KEYUP, VK_SHIFT}}},
      {"F9", Qt::Key_F9, Qt::NoModifier, "", {{WM_KEYDOWN, 0x78}, {WM_KEYUP, 0x78}}},
      {"period", Qt::Key_Period, Qt::NoModifier, ".", {{WM_KEYDOWN, 190}, {WM_CHAR, '.'}, {WM_KEYUP, 190}}},
      {"comma", Qt::Key_Comma, Qt::NoModifier, ",", {{WM_KEYDOWN, 188}, {WM_CHAR, ','}, {WM_KEYUP, 188}}},
      {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, "c",
       {{WM_KEYDOWN, VK_CONTROL}, {WM_KEYDOWN, 'C'}, {WM_CHAR, 3}, {WM_KEYUP, 'C'}, {WM_KEYUP, VK_CONTROL}}},
      {"e acute", Qt::Key_Eacute, Qt::NoModifier, QString::fromUtf8("\xC3\xA9"),
       {{WM_KEYDOWN, VK_PACKET}, {WM_CHAR, 0xE9}, {WM_KEYUP, VK_PACKET}}},
      {"euro", static_cast<Qt::Key>(0x20AC), Qt::NoModifier, QString::fromUtf8("\xE2\x82\xAC"),
       {{WM_KEYDOWN, VK_PACKET}, {WM_CHAR, 0x80}, {WM_KEYUP, VK_PACKET}}},
      {"a with macron (not in the code page)", static_cast<Qt::Key>(0x101), Qt::NoModifier,
       QString::fromUtf8("\xC4\x81"), {{WM_KEYDOWN, VK_PACKET}, {WM_KEYUP, VK_PACKET}}},
      {"Backspace", Qt::Key_Backspace, Qt::NoModifier, "", {{WM_KEYDOWN, VK_BACK}, {WM_CHAR, 8}, {WM_KEYUP, VK_BACK}}},
      {"Enter", Qt::Key_Return, Qt::NoModifier, "", {{WM_KEYDOWN, VK_RETURN}, {WM_CHAR, 13}, {WM_KEYUP, VK_RETURN}}},
      {"Escape", Qt::Key_Escape, Qt::NoModifier, "", {{WM_KEYDOWN, VK_ESCAPE}, {WM_CHAR, 27}, {WM_KEYUP, VK_ESCAPE}}},
      {"keypad plus", Qt::Key_Plus, Qt::KeypadModifier, "+", {{WM_KEYDOWN, VK_ADD}, {WM_CHAR, '+'}, {WM_KEYUP, VK_ADD}}},
      {"Alt+X", Qt::Key_X, Qt::AltModifier, "x",
       {{WM_SYSKEYDOWN, VK_MENU},
        {WM_SYSKEYDOWN, 'X'},
        {WM_SYSCHAR, 'x'},
        {WM_SYSKEYUP, 'X'},
        {WM_SYSKEYUP, VK_MENU}}},
  };
  for (const Case& c : cases) {
    message_log().clear();
    test::key_click(hwnd_, c.key, c.modifiers, c.text);
    test::pump();
    EXPECT_EQ(seen(), c.expected) << c.name;
  }
}

TEST_F(KeysTest, KeyMessagesCarryRepeatExtendedAndTransitionBits) {
  test::key_press(hwnd_, Qt::Key_Left);
  test::key_press(hwnd_, Qt::Key_Left);  // held: a repeat
  test::key_release(hwnd_, Qt::Key_Left);
  test::pump();
  ASSERT_EQ(message_log().size(), 3u);
  // The low word is the repeat count, 1 in each message. The repeat bit says that the key was
  // already down, so the release carries it as well as the second press.
  EXPECT_EQ(message_log()[0].lparam, 1 | KF_EXTENDED_BIT);
  EXPECT_EQ(message_log()[1].lparam, 1 | KF_EXTENDED_BIT | KF_REPEAT_BIT);
  EXPECT_EQ(message_log()[2].lparam, 1 | KF_EXTENDED_BIT | KF_REPEAT_BIT | KF_UP_BIT);
}

TEST_F(KeysTest, KeyStateFollowsTheMessagesTakenOut) {
  test::key_press(hwnd_, Qt::Key_Shift);
  // A negative value means down. The async state changes with the press itself, the other one only
  // when pump takes the message out.
  EXPECT_LT(get_async_key_state(VK_SHIFT), 0);
  EXPECT_GE(get_key_state(VK_SHIFT), 0);  // its message is still queued
  test::pump();
  EXPECT_LT(get_key_state(VK_SHIFT), 0);
  test::key_release(hwnd_, Qt::Key_Shift);
  test::pump();
  EXPECT_GE(get_key_state(VK_SHIFT), 0);
}

TEST_F(KeysTest, KeysGoToTheFocusWindowWhicheverWidgetQtDeliversThemTo) {
  HWND child = create_window(0, "KeysClass", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, hwnd_, HMENU(3), kInstance,
                             nullptr);
  set_focus(child);
  test::pump();
  message_log().clear();
  // The event goes to the parent's widget, yet the three messages must name the child.
  test::key_click(hwnd_, Qt::Key_Z, Qt::NoModifier, "z");
  test::pump();
  EXPECT_TRUE(matches(message_log(), {{&child, WM_KEYDOWN}, {&child, WM_CHAR, kWparam, 'z'}, {&child, WM_KEYUP}}));
  // Without a focus window keys reach the active window as system keys.
  set_focus(HWND());
  message_log().clear();
  test::key_click(hwnd_, Qt::Key_Z, Qt::NoModifier, "z");
  test::pump();
  EXPECT_TRUE(matches(message_log(), {{&hwnd_, WM_SYSKEYDOWN}, {&hwnd_, WM_SYSCHAR}, {&hwnd_, WM_SYSKEYUP}}));
}

// A click taken before a key moves the focus before the key is taken, so
// keys typed right after a click go where the click put the focus, not
// where the focus was when they were typed.
TEST_F(KeysTest, AKeyGoesToTheWindowThatHasTheFocusWhenItIsTaken) {
  HWND first = create_window(0, "KeysClass", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, hwnd_, HMENU(3), kInstance,
                             nullptr);
  HWND second = create_window(0, "KeysClass", "", WS_CHILD | WS_VISIBLE, 20, 0, 10, 10, hwnd_, HMENU(4),
                              kInstance, nullptr);
  set_focus(first);
  test::pump();
  message_log().clear();
  test::key_click(hwnd_, Qt::Key_Z, Qt::NoModifier, "z");  // queued while the focus is on the first
  set_focus(second);
  test::pump();
  EXPECT_TRUE(matches(message_log(), {{&second, WM_KEYDOWN}, {&second, WM_CHAR, kWparam, 'z'}, {&second, WM_KEYUP}}));
}

TEST_F(KeysTest, TheMenuKeyAsksForAContextMenuAndAltF4Closes) {
  // Replaces the fixture's choice, so the key messages themselves stay out of the log.
  logged_messages() = {WM_CONTEXTMENU, WM_CLOSE};
  test::key_click(hwnd_, Qt::Key_Menu);
  test::pump();
  // The point (-1, -1) marks a menu asked for from the keyboard instead of at a place on the
  // screen.
  EXPECT_TRUE(matches(message_log(), {{&hwnd_, WM_CONTEXTMENU, kWparam | kLparam, hwnd_.value, make_lparam(-1, -1)}}));
  test::key_click(hwnd_, Qt::Key_F4, Qt::AltModifier);
  test::pump();
  EXPECT_FALSE(is_window(hwnd_));
}

TEST_F(KeysTest, ATranslatedKeyThatNeverCameFromQtTypesItsUsLayoutCharacter) {
  // A message made by hand has no Qt text behind it, so the character comes from the virtual key
  // alone: 'Q' without Shift types 'q'.
  MSG msg{hwnd_, WM_KEYDOWN, 'Q', 1, 0, {}};
  EXPECT_TRUE(translate_message(&msg));
  // The same record now means F5, which types nothing, so the log must still hold just the one
  // character.
  msg.wParam = VK_F1 + 4;
  EXPECT_FALSE(translate_message(&msg));
  test::pump();
  EXPECT_TRUE(matches(message_log(), {{&hwnd_, WM_CHAR, kWparam, 'q'}}));
}

}  // namespace
}  // namespace qvtest
