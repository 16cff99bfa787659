// Runs of the real program in batch mode: start-up scripts and hooks,
// fatal start-up errors, the command-line files, shut-down and the user
// configuration file saved at the end.
#include <gtest/gtest.h>

#include "tests/app/app_test_support.h"
#include "qv_test_paths.h"

namespace {

using app_test::ProgramRun;
using app_test::run_qvapp4;

class ProgramRunTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = app_test::make_test_folder("run"); }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  // Batch run over the folder's configuration file.
  ProgramRun batch(const std::string& config, std::vector<std::string> args) {
    app_test::write_file(folder_ / "qvapp4.ini", config);
    std::vector<std::string> all = {"-q", "-nvconfig", (folder_ / "qvapp4.ini").string()};
    all.insert(all.end(), args.begin(), args.end());
    return run_qvapp4(folder_, all);
  }
  std::filesystem::path folder_;
};

const char* kHooks =
    "(display \"script\") (newline)\n"
    "(define (*application-loaded-hook*) (display \"loaded\") (newline))\n"
    "(define (*event-loop-startup-hook*) (display \"loop\") (newline))\n"
    "(define (*psi-shutdown-hook*) (display \"shutdown\") (newline) (set-config \"hook_ran\" \"yes\"))\n";

TEST_F(ProgramRunTest, VersionEndsAtOnceSilently) {
  ProgramRun run = run_qvapp4(folder_, {"-v", "-x"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

TEST_F(ProgramRunTest, UnknownOptionPrintsTheUsage) {
  ProgramRun run = batch("", {"-x"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "Usage: " + app_test::qvapp4_path() +
                         " [-v] [-r name] [[-i | -n] filename]\n"
                         "          -v just print version information\n"
                         "          -r use name for accessing resource file settings\n"
                         "          -i import the named file\n"
                         "          -n create a new file with named rules file\n");
}

TEST_F(ProgramRunTest, ScriptsHooksShutDownAndTheUserFile) {
  app_test::write_file(folder_ / "t.scm", kHooks);
  std::string config = "# test settings\nundo_limit = 12\n";
  ProgramRun run = batch(config, {"-s", "t.scm"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "script\nloaded\nloop\nshutdown\n");
  EXPECT_EQ(run.err, "");
  // The changed keys, the one set by the shut-down hook among them.
  EXPECT_EQ(app_test::read_file(folder_ / "qvapp4.ini"),
            config + "draw_grid_on_borderless_tables = true\nhook_ran = yes\nshow_tooltips = true\n");
}

TEST_F(ProgramRunTest, SettingsNameChoosesTheUserFile) {
  ProgramRun run = run_qvapp4(folder_, {"-q", "-r", "other"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_FALSE(std::filesystem::exists(folder_ / "qvapp4.ini"));
  EXPECT_EQ(app_test::read_file(folder_ / "other.ini"),
            "# \ndraw_grid_on_borderless_tables = true\nshow_tooltips = true\n");
}

TEST_F(ProgramRunTest, HooksBoundToOtherValuesAreIgnored) {
  app_test::write_file(folder_ / "t.scm", "(define *application-loaded-hook* 5)\n");
  ProgramRun run = batch("", {"-s", "t.scm"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
}

// A start-up script that is missing is the interpreter's CANTOPEN error,
// reported; start-up goes on with the next script, the hooks and the
// command-line files.
TEST_F(ProgramRunTest, MissingStartupScriptIsReportedAndStartUpGoesOn) {
  app_test::write_file(folder_ / "t.scm", kHooks);
  app_test::write_file(folder_ / "page.htm", "<P>text\n");
  ProgramRun run = batch("startup_script = /no/such/start.scm\n", {"-s", "t.scm", "page.htm"});
  // The report is an error written in a batch run.
  EXPECT_EQ(run.exit_code, 2) << run.err;
  EXPECT_EQ(run.out, "script\nloaded\nloop\nshutdown\n");
  EXPECT_NE(run.err.find("CANTOPEN"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("/no/such/start.scm"), std::string::npos) << run.err;
}

TEST_F(ProgramRunTest, FailedCommandLineFileStillRunsTheLoopHook) {
  app_test::write_file(folder_ / "t.scm", kHooks);
  // a.htm is missing: its import fails and b.htm is skipped.
  app_test::write_file(folder_ / "b.htm", "<P>b\n");
  ProgramRun run = batch("", {"-s", "t.scm", "a.htm", "b.htm"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.out, "script\nloaded\nloop\nshutdown\n");
}

// Pages still open when the program ends are the recent files of the next
// run: the last one opened first.
TEST_F(ProgramRunTest, PagesOpenAtTheEndAreTheNextRunsRecentFiles) {
  app_test::write_file(folder_ / "a.htm", "<P>a\n");
  app_test::write_file(folder_ / "b.htm", "<P>b\n");
  ProgramRun run = batch("", {"a.htm", "b.htm"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  std::string saved = app_test::read_file(folder_ / "qvapp4.ini");
  EXPECT_NE(saved.find("last_open1 = " + (folder_ / "b.htm").string() + "\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("last_open2 = " + (folder_ / "a.htm").string() + "\n"), std::string::npos) << saved;
}

// The "Styles" module is there in the program as in its tools: a start-up
// script applies the product's text display options through load-styles
// (with no document, its entries have no options to go into) and
// converts a style length.
TEST_F(ProgramRunTest, StartupScriptsReachTheStylesModule) {
  std::string styles = std::string(QV_SOURCE_DIR) + "/data/styles/qvapp4.asf";
  app_test::write_file(folder_ / "t.scm", "(display (load-styles \"" + styles + "\")) (newline)\n"
                                          "(display (can-style-length->pixels? \"2 inches\")) (newline)\n");
  ProgramRun run = batch("", {"-s", "t.scm"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "#t\n#t\n");
  EXPECT_EQ(run.err, "");
}

}  // namespace
