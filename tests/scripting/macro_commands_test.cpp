// The macro commands in the started program, with the script library's
// macro procedures replaced by ones that note how they were called: each
// command as a request from a script, its macro text, and the refusals.
#include "scripting/macro_commands.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/settings/app_settings.h"
#include "document/command/command_request.h"
#include "gui/toolkit/file_chooser_dialog.h"
#include "h/command_names.h"
#include "h/command_numbers.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cell.h"
#include "libpsi/cons.h"
#include "application_starter.h"
#include "qv_test_paths.h"
#include "scripting_fixture.h"

namespace {

namespace fs = std::filesystem;
using scripting_test::run;
using scripting_test::value_of;
using scripting_test::written;

// Each procedure notes (name argument ...) in *calls*; alerts note their
// lines in *alerts*.
constexpr const char* kNotingProcedures = R"(
(define *calls* '())
(define *alerts* '())
(define (noting name) (lambda args (set! *calls* (append *calls* (list (cons name args)))) #t))
(define rename-macro (noting 'rename-macro))
(define delete-macro (noting 'delete-macro))
(define insert-new-macro (noting 'insert-new-macro))
(define run-named-macro (noting 'run-named-macro))
(define run-keyed-macro (noting 'run-keyed-macro))
(define read-macro-file (noting 'read-macro-file))
(define write-macro-file (noting 'write-macro-file))
(define (error-alert lines) (set! *alerts* (append *alerts* lines)))
)";

// Every test in the process shares one started application, so whatever a test changes in it would
// reach the next one. SetUp therefore saves the macro file setting and the working directory
// before it swaps in the noting procedures, and TearDown undoes all three.
class MacroCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scripting_test::start();
    saved_ = app_settings().macro_file;
    cwd_ = fs::current_path();
    // Running the definitions again also sets *calls* and *alerts* back to empty lists, so no test
    // sees the notes of an earlier one.
    ASSERT_NE(run(kNotingProcedures), BAD);
  }
  void TearDown() override {
    // The saved value is an optional, so a setting that was unset before the test becomes unset
    // again, not an empty name.
    app_settings().macro_file = saved_;
    fs::current_path(cwd_);
    // The program's own library procedures come back.
    run(std::string("(load \"") + QV_SCRIPTS + "/qvapp4.scm\")\n");
  }
  // Valid only once SetUp has started the application, since the pointer is dereferenced
  // unchecked.
  static fs::path folder() { return app_test::started_application()->folder; }

  std::optional<std::string> saved_;
  fs::path cwd_;
  static constexpr const char* QV_SCRIPTS = QV_SOURCE_DIR "/data/scripts";
};

// The text a command records for a script's arguments.
std::string macro_text(int16_t number, const char* arguments) {
  // The argument text is a parenthesized list put right after a quote, so it is read as data and
  // bound to a symbol, from which the cursor below takes it.
  if (run(std::string("(define macro-arguments '") + arguments + ")\n") == BAD) return "<bad arguments>";
  ArgCursor cursor("do-command", value_of("macro-arguments"));
  CommandRequest request(number, &cursor);
  // Loading and saving share one command class and the other numbers use the other one. Here a
  // command only reads its arguments and makes its text, and is never asked to carry anything out.
  if (number == cmd::kLoadMacros || number == cmd::kSaveMacros) {
    MacroFileCommand command(number, nullptr);
    command.readArguments(request);
    return command.makeMacroString();
  }
  MacroEditCommand command(number, nullptr);
  command.readArguments(request);
  return command.makeMacroString();
}

TEST_F(MacroCommandsTest, EachCommandCallsItsProcedureAndRecordsItsText) {
  struct Case {
    int16_t number;
    const char* form;       // the arguments after the command symbol
    const char* call;       // what the library procedure got
    const char* macroText;  // "" when not recorded
  };
  // Quotes, backslashes and parentheses in the names show that the recorded text is escaped well
  // enough to be read back as the same form.
  const Case cases[] = {
      {cmd::kNewMacro, R"(("say \"hi\" \\ there" "Ctrl+F7"))", R"((insert-new-macro "say \"hi\" \\ there" "Ctrl+F7"))",
       R"((new-macro "say \"hi\" \\ there" "Ctrl+F7"))"},
      {cmd::kChangeMacroName, R"(("old" "new\")(x" ""))", R"((rename-macro "old" "new\")(x" ""))",
       R"((change-macro-name "old" "new\")(x" ""))"},
      {cmd::kDeleteMacro, R"(("a\"b"))", R"((delete-macro "a\"b"))", R"((delete-macro "a\"b"))"},
      {cmd::kRunMacro, R"(("m"))", R"((run-named-macro "m"))", ""},
      {cmd::kRunKeyedMacro, R"(("Ctrl+Shift+F9"))", R"((run-keyed-macro "Ctrl+Shift+F9"))", ""},
      {cmd::kLoadMacros, R"(("in.mac"))", R"((read-macro-file "in.mac"))", R"((load-macros "in.mac"))"},
      {cmd::kSaveMacros, R"(("out.mac"))", R"((write-macro-file "out.mac"))", R"((save-macros "out.mac"))"},
  };
  for (const Case& c : cases) {
    const char* name = command_name(c.number);
    SCOPED_TRACE(name);
    std::string arguments = c.form;
    // Drops the outer parentheses of the argument list: ("m") has five characters, so substr(1, 3)
    // leaves "m", which then follows the quoted command name.
    std::string form = "(do-command '" + std::string(name) + " " + arguments.substr(1, arguments.size() - 2) + ")";
    // in.mac and out.mac are relative names, so the working directory decides which folder they
    // mean.
    fs::current_path(folder());
    ASSERT_NE(run("(set! *calls* '())\n(define answer " + form + ")\n"), BAD);
    EXPECT_EQ(written(value_of("answer")), "#t");
    // The list was emptied for this case and is compared whole, so a second call or a call to
    // another procedure fails here too.
    EXPECT_EQ(written(value_of("*calls*")), std::string("(") + c.call + ")");
    EXPECT_EQ(macro_text(c.number, c.form), c.macroText);
  }
  // A successful load names the macro file.
  EXPECT_EQ(app_settings().macro_file.value_or(""), "in.mac");
}

TEST_F(MacroCommandsTest, AnUnboundProcedureAlertsAndChangesNothing) {
  // The name stays bound, but to a number, which cannot be called. The next SetUp defines the
  // procedure again.
  ASSERT_NE(run("(define insert-new-macro 5)\n"
                "(define answer (do-command 'new-macro \"m\" \"\"))\n"),
            BAD);
  EXPECT_EQ(written(value_of("answer")), "#f");
  // error-alert appends its lines to one flat list, so the borders between separate alerts do not
  // show here.
  EXPECT_EQ(written(value_of("*alerts*")),
            "(\"Unable to perform this macro operation.\" \"Could not find primitive: insert-new-macro\""
            " \"Unable to perform this macro operation.\")");
}

TEST_F(MacroCommandsTest, SavingToAnUnwritableFileAlertsAndWritesNothing) {
  // The parent folder does not exist, so the file could not be created either.
  std::string file = (folder() / "no-such-folder" / "m.mac").string();
  ASSERT_NE(run("(define answer (do-command 'save-macros \"" + file + "\"))\n"), BAD);
  EXPECT_EQ(written(value_of("answer")), "#f");
  EXPECT_EQ(written(value_of("*alerts*")), "(\"Can't write to file:\" \"" + file + "\")");
  // The refusal comes before the library is reached: write-macro-file was not called.
  EXPECT_EQ(written(value_of("*calls*")), "()");
  EXPECT_FALSE(FileChooserDialog::fileChosen());
  EXPECT_FALSE(fs::exists(file));
}

// Needs no application, hence a plain TEST. The process id in the folder name keeps test processes
// running at the same time apart.
TEST(MacroFileWritable, ByFileAndFolder) {
  fs::path folder = fs::temp_directory_path() / ("qv_writable_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // The temporary stream closes at the end of the statement, so the file exists before it is
  // checked.
  std::ofstream(folder / "plain.mac") << "()";
  struct Case {
    fs::path file;
    bool writable;
  } cases[] = {
      {folder / "plain.mac", true},
      {folder / "new.mac", true},
      {folder / "no-such-folder" / "new.mac", false},
      {folder, false},  // a folder is no file
  };
  for (const Case& c : cases) EXPECT_EQ(macro_file_writable(c.file.c_str()), c.writable) << c.file;
  fs::remove_all(folder);
}

}  // namespace
