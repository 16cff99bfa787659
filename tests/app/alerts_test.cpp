// Alerts and questions: batch mode, the script procedures that take them
// over, the native boxes (answered through the platform's test answers),
// window titles and message lines.
#include "app/shell/alerts.h"

#include <gtest/gtest.h>

#include "app/shell/app_state.h"
#include "app/program/program_installer.h"
#include "app/shell/shell_hooks.h"
#include "app_test_support.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/message_lines.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/init.h"
#include "libpsi/util.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/message_box.h"
#include "platform/qt/test_support.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"

namespace {

// The alert calls take no count, so the null entry ends the list. Two lines are needed to show how
// each output joins them.
const char* kTwoLines[] = {"Could not open page.htm", "The file is missing.", nullptr};

// Batch mode, the error count, prepared box answers and script procedures outlive the test object,
// so the fixture resets them around each test.
class AlertsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = app_test::make_test_folder("alerts");
    psi_init();
    install_alert_services();
    win::test::clear_dialog_answers();
    set_batch_mode(false);
    reset_batch_error_count();
  }
  void TearDown() override {
    // A procedure left defined would answer the alerts of later tests in the same process, among
    // them the native box test, which needs none. A name that was never defined may have no symbol
    // and is skipped.
    for (const char* name : {"error-alert", "info-alert", "want-to-cancel"})
      if (Cell* symbol = lookup_symbol(name)) set_symbol_value(symbol, Pnil);
    win::test::clear_dialog_answers();
    set_batch_mode(false);
    std::filesystem::remove_all(folder_);
  }
  // Evaluates script text (definitions) through a file.
  void script(const std::string& text) {
    // Each call overwrites t.scm, but definitions loaded earlier stay until they are redefined. A
    // failed load ends just this helper, and the calling test goes on.
    app_test::write_file(folder_ / "t.scm", text);
    ASSERT_NE(psi_load((folder_ / "t.scm").c_str(), false), BAD);
    gc_prot_reset();
  }
  std::filesystem::path folder_;
};

TEST_F(AlertsTest, BatchModeNeverWaits) {
  set_batch_mode(true);
  testing::internal::CaptureStderr();
  show_error_alert(kTwoLines);
  show_info_alert(kTwoLines);
  EXPECT_EQ(ask_continue(kTwoLines), 0);
  EXPECT_FALSE(ask_ok_cancel_box(kTwoLines, "&Go", "&Stop"));
  // Of the four calls just one prints the text, its second line set in by a tab, and just one
  // counts as an error.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Could not open page.htm\n\tThe file is missing.\n");
  EXPECT_EQ(batch_error_count(), 1);
  // No answer was prepared; an empty request list shows that no box was asked for.
  EXPECT_TRUE(win::test::requests().empty());
}

TEST_F(AlertsTest, BatchThreeButtonQuestionsAnswerAtOnce) {
  set_batch_mode(true);
  const char* one[] = {"Save macros?", nullptr};
  testing::internal::CaptureStderr();
  // Three labels answer 3, the Cancel position, while a lone OK answers 1.
  EXPECT_EQ(ask_three_buttons(one, "Save", "Don't Save", "Cancel", 0), 3);
  EXPECT_EQ(ask_three_buttons(one, "OK", nullptr, nullptr, 0), 1);
  // The native box test gets the same 1 from a No click, so batch mode answers as No would.
  EXPECT_EQ(ask_save_changes(nullptr, "page.htm", false), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Save macros?\nSave macros?\nSave Changes to page.htm?\n");
  // Questions print their text but leave the error count alone.
  EXPECT_EQ(batch_error_count(), 0);
  EXPECT_TRUE(win::test::requests().empty());
}

TEST_F(AlertsTest, ScriptProceduresTakeAlertsOver) {
  // The procedure keeps its argument in seen, so the test can inspect what the alert passed to the
  // script.
  script(
      "(define seen '())\n"
      "(define (error-alert lines) (set! seen lines) #f)\n"
      "(define (want-to-cancel lines first second) 0)\n");
  show_error_alert(kTwoLines);
  EXPECT_TRUE(win::test::requests().empty());
  Cell* seen = symbol_value(lookup_symbol("seen"));
  // This must stop the test on failure, since car needs a pair.
  ASSERT_TRUE(is_pair(seen));
  EXPECT_STREQ(string_bytes(car(seen)), "Could not open page.htm");
  // Any answer but #f is cancel, 0 too.
  EXPECT_EQ(ask_continue(kTwoLines), 1);
  // Redefining the procedure takes effect at the next question, with no new installation of the
  // services.
  script("(define (want-to-cancel lines first second) #f)\n");
  EXPECT_EQ(ask_continue(kTwoLines), 0);
}

TEST_F(AlertsTest, NativeBoxesWithoutScriptProcedures) {
  // The answer is prepared before the call, because the alert returns only when its box has been
  // answered.
  win::test::answer_message_box(win::IDOK);
  show_error_alert(kTwoLines);
  ASSERT_EQ(win::test::requests().size(), 1u);
  const win::test::Request& box = win::test::requests()[0];
  EXPECT_EQ(box.texts, (std::vector<std::string>{"Could not open page.htm\nThe file is missing."}));
  // The mask leaves out the button bits, so the check covers just the icon and the modality.
  EXPECT_EQ(box.flags & (win::MB_ICONMASK | win::MB_TASKMODAL), win::MB_ICONERROR | win::MB_TASKMODAL);

  win::test::answer_message_box(win::IDCANCEL);
  EXPECT_EQ(ask_continue(kTwoLines), 1);
  win::test::answer_message_box(win::IDOK);
  EXPECT_EQ(ask_continue(kTwoLines), 0);
  win::test::answer_message_box(win::IDNO);
  EXPECT_EQ(ask_save_changes(nullptr, "page.htm", false), 1);
  // Requests pile up over the test, so the newest is at the back.
  EXPECT_EQ(win::test::requests().back().texts[0], "Save Changes to page.htm?");
}

// The main window is disabled while a box is up, which takes the focus
// from the page; the page has it back afterwards.
TEST_F(AlertsTest, TheFocusGoesBackToThePageAfterABox) {
  // Static storage lets the hook's lambda use main without a capture.
  static win::HWND main;
  main = win::create_window(0, "STATIC", "Main", win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE, 0, 0, 200, 100,
                            win::HWND(), win::HMENU(), win::kInstance, nullptr);
  win::HWND page = win::create_window(0, "STATIC", "", win::WS_CHILD | win::WS_VISIBLE, 0, 0, 50, 50, main,
                                      win::HMENU(), win::kInstance, nullptr);
  ASSERT_TRUE(page);
  win::set_focus(page);
  // The hooks are shared by the whole process. The copy is put back before main is destroyed, so
  // no later box calls the lambda with a dead window.
  ShellHooks kept = shell_hooks();
  shell_hooks().enableMainWindow = [](bool on) { win::enable_window(main, on); };
  win::test::answer_message_box(win::IDCANCEL);
  // Cancel is 2 here, apart from the 1 that No gives.
  EXPECT_EQ(ask_save_changes(nullptr, "page.htm", false), 2);
  EXPECT_EQ(win::get_focus(), page);
  shell_hooks() = kept;
  win::destroy_window(main);
}

TEST(WindowTitles, PrefixAndText) {
  set_title_prefix("Quorvel PRO");
  // Empty and null texts both keep the separator after the prefix.
  EXPECT_EQ(make_window_title(""), "Quorvel PRO - ");
  EXPECT_EQ(make_window_title(nullptr), "Quorvel PRO - ");
  EXPECT_EQ(make_window_title("page.htm"), "Quorvel PRO - page.htm");
  // Clearing the prefix removes the separator too, and leaves none set for later tests.
  set_title_prefix(nullptr);
  EXPECT_EQ(make_window_title("page.htm"), "page.htm");
}

TEST(MessageLines, WrappingAsAlertsDo) {
  // At width 8, "aaa bbb" takes 7 characters and a third word would need 11, so it moves to the
  // next line.
  struct Case {
    const char* text;
    int width, max_lines;
    std::vector<std::string> lines;
  } cases[] = {
      {"aaa bbb ccc", 5, 10, {"aaa", "bbb", "ccc"}},               // three words, two never fit
      {"abcdefghij", 4, 10, {"abcd", "efgh", "ij"}},               // a word wider than the line
      {"aaa bbb ccc ddd eee", 8, 2, {"aaa bbb", "ccc ddd"}},       // the last line cut at the maximum
      {"aaa bbb\nccc ddd eee", 20, 2, {"aaa bbb", "ccc ddd eee"}},  // the cut stops at the width
      {"aaa bbb ccc", 5, 1, {"aaa bbb ccc"}},                      // one line: the whole text
  };
  for (const Case& c : cases) EXPECT_EQ(wrap_message_lines(c.text, c.width, c.max_lines), c.lines) << c.text;
}

TEST(MessageLines, CopyKeepsThirtyDisplayLines) {
  std::vector<std::string> texts(40, std::string(100, 'x'));
  // These pointers reach into texts, which must not change from here on.
  std::vector<const char*> lines;
  for (const std::string& t : texts) lines.push_back(t.c_str());
  lines.push_back(nullptr);
  const char* const* display = message_lines_copy(40, lines.data());
  int count = 0;
  while (display[count]) ++count;
  // Each text of 100 wraps into 70 and 30, so 40 texts would need 80 lines; the limit of 30 is
  // reached after 15 texts.
  EXPECT_EQ(count, 30);
  EXPECT_EQ(std::string(display[0]), std::string(70, 'x'));
  EXPECT_EQ(std::string(display[1]), std::string(30, 'x'));
}

}  // namespace
