/*
 * Drives button controls with simulated mouse and key input and checks both what they tell their
 * parent and what they show. Each test creates a parent, puts buttons into it and pumps the queue,
 * so that posted messages have arrived before the checks. What the windows receive goes to a
 * shared log, limited to the messages a test names; tests clear it just before the action of
 * interest. The subclass and owner-draw procedures are plain functions, so they pass their state
 * through globals that the tests reset.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QWidget>

#include <vector>

#include "message_log.h"
#include "platform/qt/button_control.h"
#include "platform/qt/controls.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/drawing.h"
#include "platform/qt/fonts.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/input.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window_state.h"
#include "window_fixture.h"

namespace qvtest {
namespace {

using namespace win;

class ButtonTest : public WindowTest {
 protected:
  // Stores the window in parent, which button() and TearDown use, so each test has to call this
  // first.
  HWND make_parent(const char* cls = test_class("ButtonParent", recording_proc)) {
    parent = create_window(0, cls, "Buttons", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                           10, 300, 200, HWND(), HMENU(), kInstance, nullptr);
    return parent;
  }
  // For a child window the menu argument carries the control's id, which comes back in WM_COMMAND.
  HWND button(DWORD style, int id, int y = 10, const char* text = "&Go") {
    return create_window(0, "button", text, WS_CHILD | WS_VISIBLE | style, 10, y, 80, 20, parent, HMENU(id),
                         kInstance, nullptr);
  }
  // Destroying the parent takes its buttons along, so tests need not destroy them one by one.
  void TearDown() override {
    destroy_window(parent);
    WindowTest::TearDown();
  }
  HWND parent;
};

// Set from the result of set_window_proc; subclass_proc passes on to it what it does not keep.
WNDPROC wrapped = nullptr;
bool swallow_up = false;

// A subclass as the program writes one: it sees the message first and
// passes it on unless it keeps it.
LRESULT subclass_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Logged before the decision below, so a release that is swallowed still shows up in the log.
  log_message(hwnd, message, wparam, lparam);
  if (message == WM_LBUTTONUP && swallow_up) return 0;
  return call_window_proc(wrapped, hwnd, message, wparam, lparam);
}

TEST_F(ButtonTest, AClickReachesTheSubclassFirstAndThenTellsTheParent) {
  make_parent();
  HWND b = button(BS_PUSHBUTTON, 41);
  ASSERT_TRUE(b);
  test::pump();
  // WM_SETFOCUS carries the window losing the focus, so it has to be noted before the click.
  HWND before = get_focus();
  wrapped = set_window_proc(b, subclass_proc);
  EXPECT_EQ(wrapped, button_proc);
  logged_messages() = {WM_SETFOCUS, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_COMMAND};
  message_log().clear();
  swallow_up = false;
  test::mouse_click(b, {5, 5});
  test::pump();
  // The subclass logs the press before passing it on, and the button takes the focus while
  // handling it, hence WM_SETFOCUS after WM_LBUTTONDOWN. The command's wparam holds the id 41 in
  // its low word and BN_CLICKED in its high word.
  EXPECT_TRUE(matches(message_log(), {
                                         {&b, WM_LBUTTONDOWN},
                                         {&b, WM_SETFOCUS, kWparam, static_cast<WPARAM>(before.value)},
                                         {&b, WM_LBUTTONUP},
                                         {&parent, WM_COMMAND, kWparam | kLparam, makelong(41, BN_CLICKED),
                                          static_cast<LPARAM>(b.value)},
                                     }));
  EXPECT_EQ(get_focus(), b);

  // A release the subclass keeps is no click.
  swallow_up = true;
  message_log().clear();
  test::mouse_click(b, {5, 5});
  test::pump();
  swallow_up = false;
  for (const Seen& s : message_log()) EXPECT_NE(s.message, static_cast<UINT>(WM_COMMAND));
}

TEST_F(ButtonTest, OnlyAReleaseInsideClicks) {
  make_parent();
  HWND b = button(BS_PUSHBUTTON, 42);
  test::pump();
  logged_messages() = {WM_COMMAND};
  message_log().clear();
  // The press captures the mouse, so the button still hears of moves and of a release outside it.
  test::mouse_press(b, {5, 5});
  test::pump();
  EXPECT_EQ(send_message(b, BM_GETSTATE, 0, 0) & BST_PUSHED, static_cast<LRESULT>(BST_PUSHED));
  // The button is 80 wide, so x = 200 lies outside and the pushed look has to go while the mouse
  // is still down.
  test::mouse_move(b, {200, 5});
  test::pump();
  EXPECT_EQ(send_message(b, BM_GETSTATE, 0, 0) & BST_PUSHED, 0);
  test::mouse_release(b, {200, 5});
  test::pump();
  EXPECT_TRUE(message_log().empty());
  EXPECT_NE(get_capture(), b);
  // Space and BM_CLICK click too.
  test::key_click(b, Qt::Key_Space);
  send_message(b, BM_CLICK, 0, 0);
  test::pump();
  // One command for the space key and one for BM_CLICK; the log was still empty after the release
  // outside.
  EXPECT_EQ(message_log().size(), 2u);
}

TEST_F(ButtonTest, CheckBoxesAndRadioButtonsKeepTheirCheck) {
  make_parent();
  HWND manual = button(BS_CHECKBOX, 1, 0);
  HWND automatic = button(BS_AUTOCHECKBOX, 2, 20);
  // WS_GROUP starts a group that lasts until the next control with that style, so r1, r2 and r3
  // exclude each other and other stands apart.
  HWND r1 = button(BS_AUTORADIOBUTTON | WS_GROUP, 3, 40);
  HWND r2 = button(BS_AUTORADIOBUTTON, 4, 60);
  HWND r3 = button(BS_AUTORADIOBUTTON, 5, 80);
  HWND other = button(BS_AUTORADIOBUTTON | WS_GROUP, 6, 100);
  test::pump();
  send_message(r1, BM_SETCHECK, BST_CHECKED, 0);
  send_message(other, BM_SETCHECK, BST_CHECKED, 0);
  // A plain check box only reports the click and leaves its check to the program, so it stays
  // unchecked; the automatic one toggles itself.
  send_message(manual, BM_CLICK, 0, 0);
  send_message(automatic, BM_CLICK, 0, 0);
  // Checking r3 clears r1 in the same group, while other keeps its check.
  test::mouse_click(r3, {5, 5});
  test::pump();
  struct Case {
    HWND hwnd;
    LRESULT check;
  };
  for (const Case& c : std::vector<Case>{{manual, BST_UNCHECKED},
                                         {automatic, BST_CHECKED},
                                         {r1, BST_UNCHECKED},
                                         {r2, BST_UNCHECKED},
                                         {r3, BST_CHECKED},
                                         {other, BST_CHECKED}})
    EXPECT_EQ(send_message(c.hwnd, BM_GETCHECK, 0, 0), c.check) << get_dlg_ctrl_id(c.hwnd);
  send_message(automatic, BM_CLICK, 0, 0);
  EXPECT_EQ(send_message(automatic, BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_UNCHECKED));
}

std::vector<UINT> drawn_states;

LRESULT owner_parent_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DRAWITEM) {
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
    drawn_states.push_back(dis->itemState);
    // Red for pressed and blue otherwise, so that one pixel of the picture shows which state was
    // drawn last.
    HBRUSH brush = create_solid_brush((dis->itemState & ODS_SELECTED) ? rgb(255, 0, 0) : rgb(0, 0, 255));
    fill_rect(dis->hDC, dis->rcItem, brush);
    // The brush is made anew for each drawing and would leak without this.
    delete_object(HGDIOBJ(brush));
    return 1;
  }
  return def_window_proc(hwnd, message, wparam, lparam);
}

TEST_F(ButtonTest, AnOwnerDrawnButtonIsDrawnByItsParentWhilePressed) {
  make_parent(test_class("OwnerDrawParent", owner_parent_proc));
  HWND b = button(BS_OWNERDRAW, 7);
  test::pump();
  EXPECT_EQ(test::picture(b).pixelColor(5, 5), QColor(0, 0, 255));
  // Drops the states from the first painting, so that the check below proves the press caused a
  // drawing.
  drawn_states.clear();
  test::mouse_press(b, {5, 5});
  test::pump();
  ASSERT_FALSE(drawn_states.empty());
  // The press also brings the focus, which stays after the release while the selected flag goes.
  EXPECT_EQ(drawn_states.back(), ODS_SELECTED | ODS_FOCUS);
  EXPECT_EQ(test::picture(b).pixelColor(5, 5), QColor(255, 0, 0));
  test::mouse_release(b, {5, 5});
  test::pump();
  EXPECT_EQ(drawn_states.back(), ODS_FOCUS);
  EXPECT_EQ(test::picture(b).pixelColor(5, 5), QColor(0, 0, 255));
  enable_window(b, false);
  // Checked without pumping first, so the disabled state has to be drawn within enable_window
  // itself.
  EXPECT_EQ(drawn_states.back() & ODS_DISABLED, ODS_DISABLED);
}

TEST_F(ButtonTest, TextAndFontGoToTheShownWidget) {
  make_parent();
  HWND b = button(BS_PUSHBUTTON, 8);
  LOGFONT lf;
  // A negative height gives the character height in pixels, so the shown font must report 11.
  lf.lfHeight = -11;
  HFONT font = create_font_indirect(lf);
  send_message(b, WM_SETFONT, static_cast<WPARAM>(font.value), 0);
  EXPECT_EQ(send_message(b, WM_GETFONT, 0, 0), static_cast<LRESULT>(font.value));
  // The program's text is Windows-1252, one byte for the accented letter, and reads back that way,
  // while the Qt widget holds the same letter as Unicode.
  set_window_text(b, "Caf\xe9");
  char text[16];
  get_window_text(b, text, sizeof text);
  EXPECT_STREQ(text, "Caf\xe9");
  auto* shown = test::widget(b)->findChild<QAbstractButton*>();
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->text(), QString::fromUtf8("Caf\xc3\xa9"));
  EXPECT_EQ(shown->font().pixelSize(), 11);
  // The button goes before the font it was given, so the font is not deleted while in use.
  destroy_window(b);
  delete_object(HGDIOBJ(font));
}

// Alt and a button's letter reach the window with the focus as the
// character a dialog manager reads (WM_SYSCHAR): Qt takes no shortcut
// of the shown button's "&" letter, also after its text changed.
TEST_F(ButtonTest, AButtonsAccessKeyIsNoShortcutOfQts) {
  make_parent();
  struct Case {
    DWORD style;
    const char* text;
    Qt::Key key;
    char letter;
  } cases[] = {
      {BS_PUSHBUTTON, "Replace &All", Qt::Key_A, 'a'},
      {BS_AUTOCHECKBOX, "&Client-side", Qt::Key_C, 'c'},
      {BS_AUTORADIOBUTTON, "&Rows", Qt::Key_R, 'r'},
  };
  int id = 50;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts with another letter, so the later text change has to keep Qt from registering a
    // shortcut for the new one as well.
    HWND b = button(c.style, id++, 10, "&Before");
    set_window_text(b, c.text);
    // The key goes to the window with the focus, so the parent, not the button, must receive the
    // character.
    set_focus(parent);
    test::pump();
    message_log().clear();
    logged_messages() = {WM_SYSCHAR};
    test::key_click(parent, c.key, Qt::AltModifier, QString(QChar(c.letter)));
    test::pump();
    EXPECT_TRUE(matches(message_log(), {{&parent, WM_SYSCHAR, kWparam, static_cast<WPARAM>(c.letter)}}));
    logged_messages().clear();
    destroy_window(b);
  }
}

}  // namespace
}  // namespace qvtest
