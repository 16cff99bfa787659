// The general editor layer's script classes as kwscript runs them: script
// files over the imported fixture page, their output compared with the
// expected texts beside them, and launch-with-open starting stand-in
// programs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app_test_support.h"
#include "qv_test_paths.h"

namespace {

namespace fs = std::filesystem;

const std::string kFixtures = std::string(QV_SOURCE_DIR) + "/tests/fixtures/scripting/";

std::string settings() {
  return std::string("scmlib_dir = ") + QV_SOURCE_DIR + "/data/scripts\nextid_map = " + QV_SOURCE_DIR +
         "/data/rules/extid.map\nrules_path = " + QV_BINARY_DIR + "/bin\nstyles_path = " + QV_BINARY_DIR +
         "/bin\n";
}

// kwscript in the folder over its copy of a fixture page (as page.htm),
// with the shared helpers loaded first.  The page opens in a script
// document window (-i), or with -h in the product's HTML window, for
// scripts that use its commands.
app_test::ProgramRun run_kwscript(const fs::path& folder, const std::vector<std::string>& scripts,
                                  const std::vector<std::string>& environment = {}, const char* import = "-i",
                                  const char* page = "page.htm") {
  app_test::write_file(folder / "qvapp4.ini", settings());
  fs::copy_file(kFixtures + page, folder / "page.htm", fs::copy_options::overwrite_existing);
  std::vector<std::string> words = {std::string(QV_BINARY_DIR) + "/bin/kwscript", "-nvconfig",
                                    (folder / "qvapp4.ini").string(), import, "page.htm", kFixtures + "show.scm"};
  for (const std::string& script : scripts) words.push_back(script.find('/') == 0 ? script : kFixtures + script);
  std::vector<std::string> overrides = {"XDG_CONFIG_HOME=" + folder.string(), "XDG_DATA_HOME=" + folder.string()};
  overrides.insert(overrides.end(), environment.begin(), environment.end());
  return app_test::run_program_with(folder, folder, words, overrides);
}

size_t count_of(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

struct ScriptRun {
  const char* name;
  std::vector<std::string> scripts;
  int exitCode;
  const char* reportedOnce;  // a text the error output holds exactly once
  const char* import = "-i";
  const char* page = "page.htm";
};

TEST(ScriptClassRuns, OutputsAsExpected) {
  const ScriptRun runs[] = {
      // Ends with a request whose command fails in native code: its
      // message once, then the script error of the error value.
      {"command_request", {"command_request.scm"}, 1, "Could not open /no-such-folder/x.htm", "-h"},
      {"key_table", {"key_table.scm"}, 0, nullptr},
      {"handler_order", {"handlers.scm", "handler_order.scm"}, 0, nullptr, "-h"},
      // Ends with set-document on a command that was done.
      {"script_command", {"handlers.scm", "script_command.scm"}, 1,
       "This method cannot be called after the command has", "-h"},
      // Ends with a list method asked about a text field.
      {"dialog", {"dialog.scm"}, 1, "Expected control of type list but field has type"},
      // Its errors are values; a failed construction leaves an instance
      // without a native object for the collector to pass over.
      {"rules", {"rules.scm"}, 0, nullptr},
      // Sizes that would wrap in 32 bits are refused, not made.
      {"graphics", {"graphics.scm"}, 0, nullptr},
      // The page in a script document window; a request object's failing
      // command is reported once and answers the error value.
      {"kw_document", {"kw_document.scm"}, 0, "Could not determine how much disk space is available"},
      // Open, import and interpret commands a handler answers: a window
      // of the wrong class is a script error, the import keeps its name.
      {"file_commands", {"file_commands.scm"}, 0, nullptr},
      // Plain-text script windows, also as a handler's open-command makes them.
      {"text_document", {"text_document.scm"}, 0, nullptr},
      // The window's own methods at their edges, with and without a frame.
      {"kw_document_methods", {"kw_document_methods.scm"}, 0, nullptr},
      // One plain and one graphical table made graphical together, and
      // undone as one.
      {"convert_tables", {"convert_tables.scm"}, 0, nullptr, "-i", "tables_page.htm"},
      // The spelling range over a misspelled word, the installed English
      // dictionary checking it.
      {"spell_constraint", {"spell_constraint.scm"}, 0, nullptr, "-i", "spelling_page.htm"},
  };
  for (const ScriptRun& run : runs) {
    SCOPED_TRACE(run.name);
    fs::path folder = app_test::make_test_folder((std::string("kwscript_") + run.name).c_str());
    app_test::ProgramRun result = run_kwscript(folder, run.scripts, {}, run.import, run.page);
    EXPECT_EQ(result.out, app_test::read_file(kFixtures + run.name + ".expected")) << result.err;
    EXPECT_EQ(result.exit_code, run.exitCode) << result.err;
    if (run.reportedOnce) {
      EXPECT_EQ(count_of(result.err, run.reportedOnce), 1u) << result.err;
    }
    fs::remove_all(folder);
  }
}

// Waits up to five seconds for a program started in the background to
// have written the file; answers its text.
std::string wait_for_file(const fs::path& file) {
  for (int i = 0; i < 100 && !fs::exists(file); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  return fs::exists(file) ? app_test::read_file(file) : std::string();
}

void write_program(const fs::path& path, const std::string& output) {
  app_test::write_file(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"" + output + "\"\n");
  fs::permissions(path, fs::perms::owner_all);
}

TEST(ScriptClassRuns, LaunchWithOpenPassesTheFileWhole) {
  fs::path folder = app_test::make_test_folder("kwscript_launch");
  fs::path tools = folder / "tools";
  fs::create_directories(tools);
  write_program(tools / "args", (folder / "args.txt").string());
  // The desktop's opener, found first on PATH.
  write_program(tools / "xdg-open", (folder / "opened.txt").string());
  std::string long_name(600, 'n');
  app_test::write_file(folder / "launch.scm",
                       "(show \"blanks\" (launch-with-open \"a b;c $(x).htm\" \"" + (tools / "args").string() +
                           "\"))\n(show \"long\" (launch-with-open \"" + long_name + "\" \"" +
                           (tools / "args").string() + "\"))\n(show \"desktop\" (launch-with-open \"d e.htm\" \"\"))\n");
  const char* path = std::getenv("PATH");
  app_test::ProgramRun result =
      run_kwscript(folder, {(folder / "launch.scm").string()}, {"PATH=" + tools.string() + ":" + (path ? path : "")});
  EXPECT_EQ(result.out, "blanks: unknown-status\nlong: #f\ndesktop: unknown-status\n") << result.err;
  EXPECT_EQ(result.exit_code, 0) << result.err;
  // One start with the whole name as its one argument; the long one none.
  EXPECT_EQ(wait_for_file(folder / "args.txt"), "a b;c $(x).htm\n");
  EXPECT_EQ(wait_for_file(folder / "opened.txt"), "d e.htm\n");
  fs::remove_all(folder);
}

}  // namespace
