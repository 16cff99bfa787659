// Tools > Record Macro with the program's own script library: recording
// starts without an alert, the commands done meanwhile (from the menus and
// the keys) are kept as the unnamed macro when it stops, and the library
// names, runs, writes and reads macros made that way.
#include <gtest/gtest.h>

#include <string>

#include "app/macros/macro_recording.h"
#include "app/windows/main_frame.h"
#include "h/command_numbers.h"
#include "libpsi/cell.h"
#include "libpsi/cons.h"
#include "libpsi/util.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/menus.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "shell_fixture.h"
#include "views/docwindow/doc_view.h"

namespace {

using namespace shell_test;

// Runs script text as a file of the test folder.
void run_script(const std::string& text) {
  fs::path file = write_page("macro-test.scm", text);
  ASSERT_NE(psi_load(file.c_str(), false), BAD) << text;
}

// The written form of a script value, made by the script itself.
std::string written(const char* expression) {
  run_script(std::string("(define *shown* (let ((port (open-output-string))) (write ") + expression +
             " port) (get-output-string port)))\n");
  Cell* value = symbol_value(lookup_symbol("*shown*"));
  return is_string_like(value) ? std::string(string_bytes(value), string_length(value)) : "<none>";
}

std::string record_menu_label() {
  char text[64] = {};
  win::get_menu_string(win::get_menu(main_window()), cmd::kRecordMacro, text, sizeof text, win::MF_BYCOMMAND);
  return text;
}

TEST(MacroRecording, RecordingKeepsTheCommandsAndTheLibraryReplaysThem) {
  close_all_windows();
  DocView* window = open_page(copy_sample("macro.htm"));
  ASSERT_NE(window, nullptr);
  const bool tagsAtStart = window->showTags();
  refuse_questions();

  choose_menu_item(cmd::kRecordMacro);
  ASSERT_TRUE(is_recording_macro()) << "the library defines read-unnamed-macro";
  EXPECT_TRUE(win::test::requests().empty()) << "no alert";
  EXPECT_EQ(main_frame()->progressText(), "Recording Macro");
  win::send_message(main_window(), win::WM_INITMENU, win::get_menu(main_window()).value, 0);
  EXPECT_EQ(record_menu_label(), "Stop &Recording...");

  choose_menu_item(cmd::kShowTags);
  press_key(Qt::Key_Z, Qt::ControlModifier);  // undo
  choose_menu_item(cmd::kShowTags);
  EXPECT_NE(window->showTags(), tagsAtStart);
  choose_menu_item(cmd::kRecordMacro);
  EXPECT_FALSE(is_recording_macro());
  EXPECT_EQ(main_frame()->progressText(), "");
  EXPECT_EQ(written("*unnamed-macro*"), "((show-tags) (undo 1) (show-tags))");

  // Named, the macro does what was recorded: the tags change once.
  run_script("(insert-new-macro \"tags\" \"\")\n(run-named-macro \"tags\")\n");
  pump();
  EXPECT_EQ(window->showTags(), tagsAtStart);
  EXPECT_EQ(written("*macros*"), "((\"tags\" \"\" (show-tags) (undo 1) (show-tags)))");

  // A macro file keeps it; a missing file loads none.
  const std::string file = (program().folder / "macros.mcr").string();
  run_script("(write-macro-file \"" + file + "\")\n(delete-macro \"tags\")\n");
  EXPECT_EQ(written("(null? *macros*)"), "#t");
  run_script("(read-macro-file \"" + file + "\")\n(run-named-macro \"tags\")\n");
  pump();
  EXPECT_NE(window->showTags(), tagsAtStart);
  run_script("(read-macro-file \"" + file + ".missing\")\n");
  EXPECT_EQ(written("(null? *macros*)"), "#t");
  EXPECT_TRUE(win::test::requests().empty()) << "nothing was asked";
  close_all_windows();
}

}  // namespace
