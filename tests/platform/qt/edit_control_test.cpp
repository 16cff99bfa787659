/*
 * Drives an "Edit" child window with key clicks and messages, then checks its text and the
 * notifications its parent received. The parent's recording_proc feeds a shared message log, which
 * tests narrow to WM_COMMAND and clear after setup so that only the step under test is counted.
 * Keys go to the edit after it has been given the focus, and messages are pumped before results
 * are read. The last test looks at rendered pixels to see the caret.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPlainTextEdit>

#include <string>
#include <vector>

#include "message_log.h"
#include "platform/qt/controls.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/edit_control.h"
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

class EditTest : public WindowTest {
 protected:
  HWND make(DWORD style, const char* text = "") {
    // Overwrites both handles, so a test that calls make again has to destroy the earlier parent
    // first. Destroying the parent takes the edit with it.
    parent = create_window(0, test_class("EditParent", recording_proc), "Edits", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                           10, 10, 300, 200, HWND(), HMENU(), kInstance, nullptr);
    edit = create_window(0, "Edit", text, WS_CHILD | WS_VISIBLE | style, 10, 10, 200, 60, parent, HMENU(5),
                         kInstance, nullptr);
    test::pump();
    return edit;
  }
  void TearDown() override {
    destroy_window(parent);
    WindowTest::TearDown();
  }
  std::string text() {
    char buffer[256];
    get_window_text(edit, buffer, sizeof buffer);
    return buffer;
  }
  // The edit notification codes the parent got, in order.
  std::vector<WORD> codes() {
    std::vector<WORD> out;
    // A control's notification carries its window handle in lparam and the code in the high word
    // of wparam. Matching the handle keeps out commands from other sources.
    for (const Seen& s : message_log())
      if (s.message == WM_COMMAND && static_cast<LPARAM>(edit.value) == s.lparam) out.push_back(hiword(s.wparam));
    return out;
  }
  HWND parent, edit;
};

TEST_F(EditTest, TypedAndSetTextBothSendUpdateThenChange) {
  make(ES_AUTOHSCROLL, "ab");
  logged_messages() = {WM_COMMAND};
  message_log().clear();
  set_window_text(edit, "xyz");
  EXPECT_EQ(codes(), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
  EXPECT_EQ(text(), "xyz");
  set_focus(edit);
  // Equal start and end select nothing and put the caret after the third character, so the typed q
  // lands at the end.
  send_message(edit, EM_SETSEL, 3, 3);
  message_log().clear();
  test::key_click(edit, Qt::Key_Q, Qt::NoModifier, "q");
  test::pump();
  EXPECT_EQ(codes(), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
  EXPECT_EQ(text(), "xyzq");
  // From "xyzq", Backspace leaves "xyz", Left moves the caret between y and z, and the é goes in
  // there as the single byte E9.
  test::key_click(edit, Qt::Key_Backspace, Qt::NoModifier, "\b");
  test::key_click(edit, Qt::Key_Left);
  test::key_click(edit, Qt::Key_Eacute, Qt::NoModifier, QString(QChar(0xe9)));  // typed characters come through code page 1252
  test::pump();
  EXPECT_EQ(text(), "xy\xe9z");
}

TEST_F(EditTest, TheLimitRefusesTypingButNotSettingText) {
  make(0, "abc");
  send_message(edit, EM_LIMITTEXT, 4, 0);
  set_focus(edit);
  send_message(edit, EM_SETSEL, 3, 3);
  logged_messages() = {WM_COMMAND};
  message_log().clear();
  test::key_click(edit, Qt::Key_D, Qt::NoModifier, "d");
  test::key_click(edit, Qt::Key_E, Qt::NoModifier, "e");
  test::pump();
  EXPECT_EQ(text(), "abcd");
  // The d brings the text to the limit of 4 and sends the usual pair. The e is refused and sends
  // EN_MAXTEXT alone, with no update or change.
  EXPECT_EQ(codes(), (std::vector<WORD>{EN_UPDATE, EN_CHANGE, EN_MAXTEXT}));
  // Typing over a selection fits.
  send_message(edit, EM_SETSEL, 0, 2);
  test::key_click(edit, Qt::Key_Z, Qt::NoModifier, "z");
  test::pump();
  EXPECT_EQ(text(), "zcd");
  set_window_text(edit, "longer than four");
  EXPECT_EQ(text(), "longer than four");
}

TEST_F(EditTest, SelectionAndReplacementCountLineEndsAsTwo) {
  make(ES_MULTILINE | ES_WANTRETURN, "one\r\ntwo");
  EXPECT_EQ(text(), "one\r\ntwo");
  struct Case {
    WPARAM start;
    LPARAM end;
    DWORD want_start, want_end;
  };
  // The text is 8 long: three letters, CR, LF, three letters, so "two" spans 5 to 8. Reversed ends
  // come back in order, -1 means the end of the text, and 100 is cut to 8.
  for (const Case& c : std::vector<Case>{{5, 8, 5, 8}, {8, 5, 5, 8}, {0, -1, 0, 8}, {2, 100, 2, 8}}) {
    send_message(edit, EM_SETSEL, c.start, c.end);
    DWORD a = 0, b = 0;
    LRESULT r = send_message(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(a, c.want_start) << c.start;
    EXPECT_EQ(b, c.want_end) << c.start;
    EXPECT_EQ(r, static_cast<LRESULT>(makelong(static_cast<WORD>(a), static_cast<WORD>(b))));
  }
  send_message(edit, EM_SETSEL, 5, 8);
  send_message(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("2\r\n3"));
  EXPECT_EQ(text(), "one\r\n2\r\n3");
  set_focus(edit);
  // The replacement left the caret after the 3, so Return adds a CR LF at the very end.
  test::key_click(edit, Qt::Key_Return, Qt::NoModifier, "\r");
  test::pump();
  EXPECT_EQ(text(), "one\r\n2\r\n3\r\n");
}

TEST_F(EditTest, FocusIsReportedAndAReadOnlyEditTakesNoTyping) {
  make(ES_READONLY, "fixed");
  logged_messages() = {WM_COMMAND};
  message_log().clear();
  set_focus(edit);
  test::key_click(edit, Qt::Key_A, Qt::NoModifier, "a");
  test::pump();
  set_focus(parent);
  EXPECT_EQ(codes(), (std::vector<WORD>{EN_SETFOCUS, EN_KILLFOCUS}));
  EXPECT_EQ(text(), "fixed");
}

TEST_F(EditTest, TheCaretShowsWhileTheEditHasTheFocus) {
  // Dark pixels in the caret's rectangle of the shown widget.
  auto caret_ink = [](QWidget* shown, QRect caret) {
    QImage image = shown->grab().toImage();
    // The caret's rectangle may reach past the widget's edge, and pixels may only be read inside
    // the image.
    caret &= image.rect();
    int n = 0;
    for (int y = caret.top(); y <= caret.bottom(); ++y)
      for (int x = caret.left(); x <= caret.right(); ++x) n += qGray(image.pixel(x, y)) < 96;
    return n;
  };
  for (DWORD style : {DWORD(ES_AUTOHSCROLL), DWORD(ES_MULTILINE)}) {
    // The edit is empty, so dark pixels in the caret's rectangle can come only from the caret.
    // Both styles are tried because each has a different Qt widget behind it.
    make(style);
    QWidget* shown = nullptr;
    QRect caret;
    if (style & ES_MULTILINE) {
      auto* lines = test::widget(edit)->findChild<QPlainTextEdit*>();
      shown = lines->viewport();
      caret = lines->cursorRect();
    } else {
      auto* line = test::widget(edit)->findChild<QLineEdit*>();
      shown = line;
      caret = line->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    }
    ASSERT_TRUE(shown);
    EXPECT_EQ(caret_ink(shown, caret), 0) << style;
    set_focus(edit);
    EXPECT_GT(caret_ink(shown, caret), 0) << style;
    set_focus(parent);
    EXPECT_EQ(caret_ink(shown, caret), 0) << style;
    destroy_window(parent);
  }
}

}  // namespace
}  // namespace qvtest
