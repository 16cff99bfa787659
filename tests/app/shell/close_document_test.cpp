// Closing a document window that holds changes, by each way a person
// closes one (File > Close, the window's close box, Ctrl+F4): the program
// asks "Save Changes to NAME?" first; Yes saves and closes, No closes
// without saving, Cancel keeps the window open with its changes.  Exit
// with no document open still ends on Ctrl+Q.
#include <gtest/gtest.h>

#include <string>

#include "app/program/editor_application.h"
#include "app/shell/shell_hooks.h"
#include "document/model/document.h"
#include "h/command_numbers.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/dialog_ids.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/window_state.h"
#include "shell_fixture.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/document_frame.h"

namespace {

using namespace shell_test;

constexpr const char* kTyped = "Zq";

enum class Way { Menu, CloseBox, CtrlF4 };

void close_by(Way way, DocView* window) {
  switch (way) {
    case Way::Menu:
      choose_menu_item(cmd::kCloseFile);
      return;
    case Way::CloseBox:
      // What a click on the close box posts (the caption's, or the menu
      // bar's while the window is maximised).
      win::post_message(window->frame()->handle(), win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
      pump();
      return;
    case Way::CtrlF4:
      press_key(Qt::Key_F4, Qt::ControlModifier);
      return;
  }
}

const char* name_of(Way way) {
  switch (way) {
    case Way::Menu: return "File > Close";
    case Way::CloseBox: return "the close box";
    case Way::CtrlF4: return "Ctrl+F4";
  }
  return "";
}

struct CloseCase {
  Way way;
  int answer;  // the button chosen in the question
  bool closed;
  bool saved;
};

TEST(CloseDocument, AChangedWindowAsksBeforeItCloses) {
  const CloseCase cases[] = {
      {Way::Menu, win::IDYES, true, true},     {Way::Menu, win::IDNO, true, false},
      {Way::Menu, win::IDCANCEL, false, false}, {Way::CloseBox, win::IDYES, true, true},
      {Way::CloseBox, win::IDNO, true, false},  {Way::CloseBox, win::IDCANCEL, false, false},
      {Way::CtrlF4, win::IDYES, true, true},   {Way::CtrlF4, win::IDNO, true, false},
      {Way::CtrlF4, win::IDCANCEL, false, false},
  };
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(std::string(name_of(c.way)) + ", answer " + std::to_string(c.answer));
    close_all_windows();
    fs::path page = copy_sample("close.htm");
    const std::string original = read_file(page);
    DocView* window = open_page(page);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(click_into(window, "P"));
    type_text(kTyped);
    ASSERT_GT(window->changeCount(), 0) << "the typing changed the page";

    win::test::clear_dialog_answers();
    win::test::answer_message_box(c.answer);
    close_by(c.way, window);

    ASSERT_EQ(win::test::requests().size(), 1u) << "one question";
    EXPECT_EQ(win::test::requests()[0].texts.at(0), "Save Changes to close.htm?");
    EXPECT_EQ(program().application->documents().count(), c.closed ? 0u : 1u);
    const std::string saved = read_file(page);
    EXPECT_EQ(saved != original, c.saved);
    if (c.saved) {
      EXPECT_NE(saved.find(kTyped), std::string::npos) << saved;
    }
    if (!c.closed) {
      EXPECT_EQ(active_window(), window);
      EXPECT_GT(window->changeCount(), 0) << "the changes stay";
    }
  }
  close_all_windows();
}

// Nothing to lose: an unchanged window closes at once by every way.
TEST(CloseDocument, AnUnchangedWindowClosesWithoutAQuestion) {
  for (Way way : {Way::Menu, Way::CloseBox, Way::CtrlF4}) {
    SCOPED_TRACE(name_of(way));
    close_all_windows();
    DocView* window = open_page(copy_sample("plain.htm"));
    ASSERT_NE(window, nullptr);
    win::test::clear_dialog_answers();
    close_by(way, window);
    EXPECT_TRUE(win::test::requests().empty());
    EXPECT_EQ(program().application->documents().count(), 0u);
  }
}

// Once the last window has closed, the keys still reach the program: the
// focus the window held passes to the frame's client, where the key maps
// see Ctrl+Q and File > Exit runs.
TEST(CloseDocument, CtrlQExitsAfterTheLastWindowClosed) {
  close_all_windows();
  DocView* window = open_page(copy_sample("last.htm"));
  ASSERT_NE(window, nullptr);
  press_key(Qt::Key_F4, Qt::ControlModifier);
  ASSERT_EQ(program().application->documents().count(), 0u);
  EXPECT_EQ(win::get_focus(), mdi_client());

  // Exit closes the main window; the closing is counted instead, so that
  // the frame stays for the other tests.
  static int closes = 0;
  closes = 0;
  auto close_main = shell_hooks().closeMainWindow;
  shell_hooks().closeMainWindow = [] { ++closes; };
  press_key(Qt::Key_Q, Qt::ControlModifier);
  shell_hooks().closeMainWindow = close_main;
  EXPECT_EQ(closes, 1) << "Ctrl+Q ran exit";
}

}  // namespace
