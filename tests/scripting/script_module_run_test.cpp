// The "Script" module as a batch run of the real program uses it: one
// start-up script over the primitives' edges, its output compared with the
// checked-in expected text, and the error alert's lines on the error
// output.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app_test_support.h"
#include "qv_test_paths.h"

namespace {

namespace fs = std::filesystem;

std::string settings() {
  return std::string("scmlib_dir = ") + QV_SOURCE_DIR + "/data/scripts\nextid_map = " + QV_SOURCE_DIR +
         "/data/rules/extid.map\nrules_path = " + QV_BINARY_DIR + "/bin\nstyles_path = " + QV_BINARY_DIR +
         "/bin\n";
}

TEST(ScriptModuleRun, PrimitivesAtTheirEdges) {
  fs::path folder = app_test::make_test_folder("script_module_run");
  app_test::write_file(folder / "qvapp4.ini", settings());
  fs::copy_file(std::string(QV_SOURCE_DIR) + "/tests/scripting/runs/script_module.scm", folder / "run.scm");
  app_test::ProgramRun run =
      app_test::run_qvapp4(folder, {"-q", "-nvconfig", (folder / "qvapp4.ini").string(), "-s", "run.scm"});
  EXPECT_EQ(run.out, app_test::read_file(std::string(QV_SOURCE_DIR) + "/tests/scripting/runs/script_module.expected"));
  // The error alert counts as a batch error; its first 64 lines are written.
  EXPECT_EQ(run.exit_code, 2);
  std::string lines = "line 1\n";
  for (int i = 2; i <= 64; ++i) lines += "\tline " + std::to_string(i) + "\n";
  EXPECT_EQ(run.err, lines);
  fs::remove_all(folder);
}

}  // namespace

// Typed text reaches the page as it is: letters and signs whose codes are
// also those of keys (p of F1, % of the left arrow, . of Delete) are typed,
// not taken for those keys.
TEST(ScriptModuleRun, SimulatedTypingTypesPrintableCharacters) {
  fs::path folder = app_test::make_test_folder("simulate_typing_run");
  app_test::write_file(folder / "qvapp4.ini", settings());
  app_test::write_file(folder / "page.htm",
                       "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P>x</P></BODY></HTML>\n");
  app_test::write_file(folder / "run.scm",
                       "(define (*event-loop-startup-hook*)\n"
                       "  (simulate-typing \"pq%&.x\")\n"
                       "  (do-command 'save-as \"typed.htm\"))\n");
  app_test::ProgramRun run = app_test::run_qvapp4(
      folder, {"-q", "-nvconfig", (folder / "qvapp4.ini").string(), "-s", "run.scm", "page.htm"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::string saved = app_test::read_file(folder / "typed.htm");
  EXPECT_NE(saved.find("pq%&amp;.x"), std::string::npos) << saved;
  fs::remove_all(folder);
}

namespace {

// A batch run: a macro holding save-as, run by its name, writes its file;
// save-macros writes the macro file.
TEST(MacroRun, BatchMacroSavesAsAndSaveMacrosWritesTheFile) {
  fs::path folder = app_test::make_test_folder("macro_batch_run");
  app_test::write_file(folder / "qvapp4.ini", settings());
  app_test::write_file(folder / "page.htm", "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P>x</P></BODY></HTML>\n");
  app_test::write_file(folder / "run.scm",
                       "(define (*event-loop-startup-hook*)\n"
                       "  (set! *unnamed-macro* '((save-as \"by-macro.htm\")))\n"
                       "  (do-command 'new-macro \"keep\" \"Ctrl+F6\")\n"
                       "  (do-command 'run-macro \"keep\")\n"
                       "  (do-command 'save-macros \"kept.mac\"))\n");
  app_test::ProgramRun run = app_test::run_qvapp4(
      folder, {"-q", "-nvconfig", (folder / "qvapp4.ini").string(), "-s", "run.scm", "page.htm"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_NE(app_test::read_file(folder / "by-macro.htm").find("<P>x</P>"), std::string::npos);
  EXPECT_EQ(app_test::read_file(folder / "kept.mac"), "((\"keep\" \"Ctrl+F6\" (save-as \"by-macro.htm\")))\n");
  fs::remove_all(folder);
}

}  // namespace
