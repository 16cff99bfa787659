// The tag usage report: its line forms over the edges of names, counts and
// sections; the report of the statistics page as editcmd writes it (with
// the macro text it records, and the alert for a path that cannot be
// opened); and a batch run of the real program issuing tag-usage from its
// start-up hook, whose report must equal the same golden file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/model/document.h"
#include "proofing/tag_usage_report.h"
#include "qv_test_paths.h"
#include "tests/app/app_test_support.h"
#include "tests/support/editcmd_runner.h"

namespace {

namespace fs = std::filesystem;

TEST(TagUsageReport, LineForms) {
  const std::string head = "Tag Usage for document page.htm\n\nELEMENT NAME        COUNT   DESCRIPTION\n\n";
  const std::string unused = "ELEMENTS NOT USED:\n\nELEMENT NAME                DESCRIPTION\n\n";
  struct Case {
    const char* what;
    const char* path;
    std::vector<ElementUsage> usage;
    std::string report;
  } cases[] = {
      {"a name of 25 characters is cut to 20", "/x/page.htm",
       {{"ABCDEFGHIJKLMNOPQRSTUVWXY", 3, "long"}, {"ABCDEFGHIJKLMNOPQRSTUVWXY", 0, "long"}},
       head + "ABCDEFGHIJKLMNOPQRST    3   long\n" + unused + "ABCDEFGHIJKLMNOPQRST        long\n"},
      {"a count of 12345 widens its field", "page.htm",
       {{"P", 12345, "Paragraph"}},
       head + "P                    12345   Paragraph\n" + unused},
      {"every type used leaves the second section empty", "/a/b/page.htm",
       {{"HTML", 1, "Document"}, {"B", 2, nullptr}},
       head + "HTML                    1   Document\nB                       2   \n" + unused},
      {"element-index order in both sections; unnamed types left out", "page.htm",
       {{"Z", 0, "last"}, {"", 4, "none"}, {"A", 7, "first"}, {nullptr, 0, nullptr}, {"M", 0, ""}},
       head + "A                       7   first\n" + unused + "Z                           last\nM                   " +
           "        \n"},
      {"a document without a path", nullptr, {},
       "Tag Usage for document \n\nELEMENT NAME        COUNT   DESCRIPTION\n\n" + unused},
  };
  for (const Case& c : cases) EXPECT_EQ(tag_usage_report(c.path, c.usage), c.report) << c.what;
}

fs::path scripts() { return fs::path(QV_SOURCE_DIR) / "tests/proofing/scripts/tag_usage"; }
fs::path page() { return fs::path(QV_SOURCE_DIR) / "tests/fixtures/proofing/stats_page.htm"; }
fs::path golden() { return fs::path(QV_SOURCE_DIR) / "tests/fixtures/proofing/stats_page.usg"; }

// Runs editcmd on the statistics page with the script, in `folder`.
std::string run_in(const fs::path& folder, const char* name) {
  const fs::path before = fs::current_path();
  fs::current_path(folder);
  std::string out;
  int status = editcmd_runner::run_editcmd(
      editcmd_runner::quoted(page().string()) + " " + editcmd_runner::quoted((scripts() / name).string()), out);
  fs::current_path(before);
  EXPECT_EQ(status, 0) << out;
  return out;
}

std::string expected(const fs::path& path) {
  const std::string text = editcmd_runner::read_all(path);
  if (text.empty()) ADD_FAILURE() << "no " << path;
  return text;
}

TEST(TagUsageScripts, ReportAndMacroText) {
  fs::path folder = app_test::make_test_folder("tag_usage_report");
  std::string out = run_in(folder, "report.script");
  if (std::getenv("QV_UPDATE_EXPECTED")) {
    std::ofstream(scripts() / "report.expected", std::ios::binary) << out;
    std::ofstream(golden(), std::ios::binary) << editcmd_runner::read_all(folder / "stats_page.usg");
  }
  EXPECT_EQ(out, expected(scripts() / "report.expected"));
  EXPECT_EQ(editcmd_runner::read_all(folder / "stats_page.usg"), expected(golden()));
  fs::remove_all(folder);
}

TEST(TagUsageScripts, AnUnopenablePathGivesTheAlertAndWritesNothing) {
  fs::path folder = app_test::make_test_folder("tag_usage_unopenable");
  std::string out = run_in(folder, "unopenable.script");
  if (std::getenv("QV_UPDATE_EXPECTED")) std::ofstream(scripts() / "unopenable.expected", std::ios::binary) << out;
  EXPECT_EQ(out, expected(scripts() / "unopenable.expected"));
  EXPECT_TRUE(fs::is_empty(folder));
  fs::remove_all(folder);
}

// The program as a person runs it in batch: qvapp4 -q -s with the command
// issued from the start-up hook on the page named on the command line.
TEST(TagUsageBatchRun, WritesTheGoldenReport) {
  fs::path folder = app_test::make_test_folder("tag_usage_batch");
  app_test::write_file(folder / "qvapp4.ini",
                       std::string("scmlib_dir = ") + QV_SOURCE_DIR + "/data/scripts\nextid_map = " + QV_SOURCE_DIR +
                           "/data/rules/extid.map\nrules_path = " + QV_BINARY_DIR + "/bin\nstyles_path = " +
                           QV_BINARY_DIR + "/bin\n");
  fs::copy_file(page(), folder / "stats_page.htm");
  app_test::write_file(folder / "run.scm",
                       "(define (*event-loop-startup-hook*)\n"
                       "  (do-command 'tag-usage \"stats_page.usg\"))\n");
  app_test::ProgramRun run = app_test::run_qvapp4(
      folder, {"-q", "-nvconfig", (folder / "qvapp4.ini").string(), "-s", "run.scm", "stats_page.htm"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(app_test::read_file(folder / "stats_page.usg"), expected(golden()));
  fs::remove_all(folder);
}

}  // namespace
