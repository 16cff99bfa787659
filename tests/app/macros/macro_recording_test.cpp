// Macro recording through the product's application object, constructed
// once for this program in batch mode, with `read-unnamed-macro` defined
// by the test: what a stop hands to the script, suspension, and the start
// refused without the procedure.
#include "app/macros/macro_recording.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/alerts.h"
#include "app/settings/app_settings.h"
#include "app/shell/app_state.h"
#include "app/shell/command_line.h"
#include "app/program/editor_application.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/editing/document_object.h"
#include "document/command/edit_command.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/list_item.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"
#include "libnvlocal/rc_init.h"
#include "libpsi/cell.h"
#include "libpsi/cons.h"
#include "libpsi/util.h"
#include "application_starter.h"
#include "qv_test_paths.h"

namespace {

namespace fs = std::filesystem;

// Returns nothing because ASSERT_NE leaves by a plain return. Such a failure ends only this
// helper, and the caller goes on.
void write_file(const fs::path& path, const std::string& text) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

// Called many times, also just for the folder, so it counts on start_application giving back the
// one application of the program. The setting names the macro file that the start-up and dialog
// tests look for.
app_test::StartedApplication& started() {
  app_test::ApplicationSetup setup;
  setup.name = "macros";
  setup.settings = "macro_file = {folder}/my.mac\nopen_market_template_offer = /no/such.offer\n";
  return app_test::start_application(setup);
}

EditorApplication& application() { return *started().application; }

// Loads script text as a file of the test folder.
void run_script(const std::string& text) {
  fs::path file = started().folder / "t.scm";
  write_file(file, text);
  // BAD is the loader's failure value. A script that doesn't load is reported here, before a test
  // looks at variables it should have set.
  ASSERT_NE(psi_load(file.c_str(), false), BAD);
}

// Reads a script variable by its length and not up to a zero byte. A value that is no string
// becomes a text that matches no expected result.
std::string string_variable(const char* name) {
  Cell* value = symbol_value(lookup_symbol(name));
  return is_string_like(value) ? std::string(string_bytes(value), string_length(value)) : "<not a string>";
}

// A document window whose `insert-bold` is an undoable command with the
// base script form; undo and redo come from the window's own history.
class BoldWindow : public DocumentObject {
 public:
  EditCommand* commandForRequest(CommandRequest& request) override {
    // Every other command, undo and redo among them, goes to the base class.
    if (request.commandNumber() != cmd::kInsertBold) return DocumentObject::commandForRequest(request);
    auto* command = new EditCommand(cmd::kInsertBold, this);
    // Without this, the undo and redo that the tests send afterwards would have no command to act
    // on.
    command->setUndoable(true);
    return command;
  }
};

// Gives each test a fresh window in the shared application and a fresh script procedure that keeps
// what a stop hands over.
class MacroRecordingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = &application();
    window_ = std::make_unique<BoldWindow>();
    app_->addDocument(window_.get());
    // Defined again for every test, which empties "handed" and restores the procedure after the
    // test that sets it to #f.
    run_script(
        "(define handed \"\")\n"
        "(define (read-unnamed-macro port) (set! handed (get-output-string port)))\n");
  }
  void TearDown() override {
    // Record-macro is a toggle, so it is sent only while recording; otherwise it would start a
    // recording that runs into the next test.
    if (is_recording_macro()) send(cmd::kRecordMacro);
    // The history goes while its window is still there. The application must then forget the
    // window, both in its list and as the active document, because the fixture destroys it next.
    window_->releaseHistory();
    app_->removeDocument(window_.get());
    app_->setActiveDocument(nullptr);
  }

  // Sends a command through the whole chain, as the program does, and tells whether it was
  // handled.
  bool send(int16_t number) {
    CommandRequest request(number);
    return dispatch_command(CommandContext::chainHead(), request);
  }

  EditorApplication* app_ = nullptr;
  std::unique_ptr<BoldWindow> window_;
};

TEST_F(MacroRecordingTest, StopHandsTheRecordedFormsInParentheses) {
  ASSERT_TRUE(send(cmd::kRecordMacro));
  EXPECT_TRUE(is_recording_macro());
  EXPECT_TRUE(macro_recording_active());
  EXPECT_STREQ(record_macro_menu_text(), "Stop &Recording...");
  ASSERT_TRUE(send(cmd::kInsertBold));
  ASSERT_TRUE(send(cmd::kUndo));
  ASSERT_TRUE(send(cmd::kRecordMacro));
  EXPECT_FALSE(is_recording_macro());
  // The forms follow one another with no separator inside one pair of parentheses. Undo carries
  // its count, and the record-macro commands that start and stop are not part of the record.
  EXPECT_EQ(string_variable("handed"), "((insert-bold)(undo 1))");
  EXPECT_TRUE(app_->macroRecord().empty());
  EXPECT_STREQ(record_macro_menu_text(), "&Record New Macro");
}

TEST_F(MacroRecordingTest, StartAndStopButtonsIssueRecordMacroOnlyWhenItFits) {
  // The buttons only issue record-macro; they settle nothing themselves.
  EXPECT_FALSE(send(276));
  EXPECT_FALSE(is_recording_macro());
  // Command 275 starts only when nothing is being recorded and 276 stops only when something is.
  // Both answer false even when they had an effect, so the state is what the test checks.
  EXPECT_FALSE(send(275));
  EXPECT_TRUE(is_recording_macro());
  ASSERT_TRUE(send(cmd::kInsertBold));
  // A plain toggle would stop the recording here.
  EXPECT_FALSE(send(275));
  EXPECT_TRUE(is_recording_macro());
  EXPECT_FALSE(send(276));
  EXPECT_FALSE(is_recording_macro());
  EXPECT_EQ(string_variable("handed"), "((insert-bold))");
}

TEST_F(MacroRecordingTest, NothingRecordedHandsEmptyParentheses) {
  ASSERT_TRUE(send(cmd::kRecordMacro));
  ASSERT_TRUE(send(cmd::kRecordMacro));
  // A stop calls the procedure even when there is nothing to hand over.
  EXPECT_EQ(string_variable("handed"), "()");
}

TEST_F(MacroRecordingTest, CommandsRunWhileSuspendedAreNotRecorded) {
  ASSERT_TRUE(send(cmd::kRecordMacro));
  EXPECT_TRUE(suspend_macro_recording());
  // Suspensions are counted: after two of them, the single resume below leaves recording off, so
  // the undo that follows is missing from the result.
  EXPECT_TRUE(suspend_macro_recording());
  EXPECT_FALSE(macro_recording_active());
  // Suspension affects only the record. The command still runs, and so the undo and redo after it
  // succeed.
  ASSERT_TRUE(send(cmd::kInsertBold));
  EXPECT_TRUE(resume_macro_recording());
  ASSERT_TRUE(send(cmd::kUndo));
  EXPECT_FALSE(macro_recording_active());
  EXPECT_TRUE(resume_macro_recording());
  EXPECT_TRUE(resume_macro_recording());  // never above 0
  EXPECT_EQ(macro_suspension_count(), 0);
  ASSERT_TRUE(send(cmd::kRedo));
  // A stop while suspended still stops; the next start resets the counter.
  suspend_macro_recording();
  ASSERT_TRUE(send(cmd::kRecordMacro));
  // Of the three commands only redo ran with the count back at 0.
  EXPECT_EQ(string_variable("handed"), "((redo 1))");
  ASSERT_TRUE(send(cmd::kRecordMacro));
  // The suspension left over from the last recording would otherwise silence this one.
  EXPECT_EQ(macro_suspension_count(), 0);
  EXPECT_TRUE(macro_recording_active());
}

TEST_F(MacroRecordingTest, WithoutTheProcedureNothingIsRecorded) {
  // The name stays bound, but no longer to a procedure.
  run_script("(define read-unnamed-macro #f)\n");
  testing::internal::CaptureStderr();
  // The refusal shows on the error stream and in the state, which are checked instead of this
  // result.
  send(cmd::kRecordMacro);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "Can't record this macro because\n\tprimitive read-unnamed-macro wasn't found.\n");
  EXPECT_FALSE(is_recording_macro());
  EXPECT_FALSE(macro_recording_active());
  // A command sent after the refused start must leave no trace in the record.
  send(cmd::kInsertBold);
  EXPECT_TRUE(app_->macroRecord().empty());
  EXPECT_STREQ(record_macro_menu_text(), "&Record New Macro");
}

TEST_F(MacroRecordingTest, ReadMacroFileAppliesTheProcedureWhenBound) {
  run_script("(define read-macro-file #f)\n");
  // Without a procedure the call reports failure.
  EXPECT_FALSE(read_macro_file("a.mac"));
  run_script("(define read-from \"\")\n(define (read-macro-file name) (set! read-from name))\n");
  EXPECT_TRUE(read_macro_file("a.mac"));
  EXPECT_EQ(string_variable("read-from"), "a.mac");
  // Takes its path from the macro_file setting, with the test's folder filled in.
  read_startup_macro_file();
  EXPECT_EQ(string_variable("read-from"), (started().folder / "my.mac").string());
}

TEST_F(MacroRecordingTest, RunDialogEnablesRunForASelectedRow) {
  DialogBase* dialog = dialog_registry().createDialog(dlg::kMacroRun);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->text(), std::string("Macros"));
  auto* list = static_cast<ListItem*>(dialog->listItemById(MacroRunDialog::kListId));
  ASSERT_NE(list, nullptr);
  // The list and the Run button carry the same command, so choosing a row and pressing the button
  // do the same.
  EXPECT_EQ(list->command(), cmd::kRunMacro);
  DialogItem* run = dialog->findButton(MacroRunDialog::kRunId);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->command(), cmd::kRunMacro);
  EXPECT_STREQ(dialog->getItemText(MacroRunDialog::kFileLabelId), "Macro File:");
  list->insertRowText("first");
  list->refresh();
  // Update sets the button from the list's state. The one row is there but not selected, so Run
  // stays off.
  dialog->update(0);
  EXPECT_FALSE(run->isEnabled());
  EXPECT_EQ(std::string(dialog->getItemText(MacroRunDialog::kFileNameId)), (started().folder / "my.mac").string());
  // Selecting the row changes the button only at the next update.
  list->markSelected(0, true);
  dialog->update(0);
  EXPECT_TRUE(run->isEnabled());
  EXPECT_TRUE(dialog->canClose(2, 0, 0));
}

}  // namespace
