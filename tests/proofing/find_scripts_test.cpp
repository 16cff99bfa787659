// The find and replace commands as editcmd runs them: each NAME.script of
// tests/proofing/scripts runs on the page its first line names ("# page:
// FILE", beside it) and its output must equal NAME.expected.
// QV_UPDATE_EXPECTED=1 writes the outputs as the new expectations (to be
// read before they are committed).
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

fs::path folder() { return fs::path(QV_SOURCE_DIR) / "tests/proofing/scripts"; }

// Runs editcmd on the script's page; answers the exit status and fills
// `out`.
int run_script(const fs::path& script, std::string& out) {
  std::string page = editcmd_runner::script_page(script);
  return editcmd_runner::run_editcmd(quoted((folder() / page).string()) + " " + quoted(script.string()), out);
}

class FindScript : public ::testing::TestWithParam<const char*> {};

TEST_P(FindScript, GivesItsExpectedOutput) {
  fs::path script = folder() / (std::string(GetParam()) + ".script");
  std::string out;
  EXPECT_EQ(run_script(script, out), 0) << out;
  EXPECT_EQ(out, editcmd_runner::expected_output(folder() / (std::string(GetParam()) + ".expected"), out));
}

// The scripts of the folder; every one must be listed here.
constexpr const char* kScripts[] = {"find_kinds", "replace_then_find", "replace_all", "read_only_matches",
                                    "refusals",   "markup",            "elements",    "elements_alone"};

INSTANTIATE_TEST_SUITE_P(Scripts, FindScript, ::testing::ValuesIn(kScripts));

TEST(FindScripts, EveryScriptIsListed) {
  EXPECT_EQ(editcmd_runner::unlisted_scripts(folder(), {std::begin(kScripts), std::end(kScripts)}),
            std::vector<std::string>{});
}

}  // namespace
