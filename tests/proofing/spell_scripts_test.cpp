// The spelling and stop-word commands as editcmd runs them: each NAME.script
// of tests/proofing/scripts/spelling runs on the page its first line names
// and its output must equal NAME.expected (QV_UPDATE_EXPECTED=1 writes
// them anew).  The installed lexicons serve, as for the editor.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "qv_test_paths.h"
#include "tests/support/editcmd_runner.h"

namespace {

namespace fs = std::filesystem;
using editcmd_runner::quoted;

fs::path folder() { return fs::path(QV_SOURCE_DIR) / "tests/proofing/scripts/spelling"; }

class SpellScript : public ::testing::TestWithParam<const char*> {};

TEST_P(SpellScript, GivesItsExpectedOutput) {
  fs::path script = folder() / (std::string(GetParam()) + ".script");
  std::string page = editcmd_runner::script_page(script);
  std::string out;
  EXPECT_EQ(editcmd_runner::run_editcmd(quoted((folder() / page).string()) + " " + quoted(script.string()), out), 0)
      << out;
  EXPECT_EQ(out, editcmd_runner::expected_output(folder() / (std::string(GetParam()) + ".expected"), out));
}

constexpr const char* kScripts[] = {"check_spelling", "in_selection", "stop_words", "accents"};

INSTANTIATE_TEST_SUITE_P(Scripts, SpellScript, ::testing::ValuesIn(kScripts));

TEST(SpellScripts, EveryScriptIsListed) {
  EXPECT_EQ(editcmd_runner::unlisted_scripts(folder(), {std::begin(kScripts), std::end(kScripts)}),
            std::vector<std::string>{});
}

// Without a lexicon the check refuses with the three lines naming the
// path and leaves the page and the selection as they were.
TEST(SpellScripts, WithoutALexiconTheCheckRefuses) {
  std::string pattern = (fs::temp_directory_path() / "spell_scripts_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path scratch = pattern;
  std::ofstream(scratch / "qvapp4.ini") << "system_dict_path = " << (scratch / "none").string() << "\n";
  std::ofstream(scratch / "run.script") << "caret The\n(check-spelling)\nlog\nwhere\nwrite\n";
  std::string out;
  const std::string page = (folder() / "spelling.html").string();
  EXPECT_EQ(editcmd_runner::run_editcmd("-c " + quoted((scratch / "qvapp4.ini").string()) + " " + quoted(page) + " " +
                                            quoted((scratch / "run.script").string()),
                                        out),
            0);
  EXPECT_NE(out.find("alert: Cannot check spelling because\nalert: unable to find or access system dictionaries in\n"
                     "alert: " +
                     (scratch / "none").string() + "\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("selection /0/1/0 0 0 1"), std::string::npos) << out;
  EXPECT_NE(out.find("on teh mat"), std::string::npos) << out;
  fs::remove_all(scratch);
}

}  // namespace
