// The dictionary commands as editcmd runs them: each NAME.script of
// tests/proofing/scripts/dictionary runs in a scratch folder of its own,
// "{folder}" in it standing for that folder (and for the user's data
// folder's parent), on the page its first line names.  Its output, then
// the files the folder holds afterwards with their sizes, must equal
// NAME.expected (QV_UPDATE_EXPECTED=1 writes them anew).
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
using editcmd_runner::read_all;

fs::path folder() { return fs::path(QV_SOURCE_DIR) / "tests/proofing/scripts/dictionary"; }

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

// Every file under the folder, a line each: its path from the folder and
// its size.
std::string files_in(const fs::path& scratch) {
  std::set<std::string> lines;
  for (const auto& entry : fs::recursive_directory_iterator(scratch))
    if (entry.is_regular_file() && entry.path().filename() != "run.script")
      lines.insert(fs::relative(entry.path(), scratch).string() + " " + std::to_string(entry.file_size()));
  std::string out = "files:\n";
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

class DictionaryScript : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "dictionary_scripts_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch_ = pattern;
    if (const char* data = std::getenv("XDG_DATA_HOME")) savedData_ = data;
    setenv("XDG_DATA_HOME", scratch_.c_str(), 1);
  }
  void TearDown() override {
    setenv("XDG_DATA_HOME", savedData_.c_str(), 1);
    fs::remove_all(scratch_);
  }
  fs::path scratch_;
  std::string savedData_;
};

TEST_P(DictionaryScript, GivesItsExpectedOutput) {
  const fs::path script = folder() / (std::string(GetParam()) + ".script");
  const std::string here = scratch_.string() + "/";
  std::ofstream(scratch_ / "run.script", std::ios::binary) << replaced(read_all(script), "{folder}", here);
  const std::string page = (folder() / editcmd_runner::script_page(script)).string();
  std::string out;
  EXPECT_EQ(editcmd_runner::run_editcmd(quoted(page) + " " + quoted((scratch_ / "run.script").string()), out), 0)
      << out;
  out = replaced(out + files_in(scratch_), here, "{folder}");
  EXPECT_EQ(out, editcmd_runner::expected_output(folder() / (std::string(GetParam()) + ".expected"), out));
}

constexpr const char* kScripts[] = {"add_word", "no_dictionary", "load_missing", "delete_word"};

INSTANTIATE_TEST_SUITE_P(Scripts, DictionaryScript, ::testing::ValuesIn(kScripts));

TEST(DictionaryScripts, EveryScriptIsListed) {
  EXPECT_EQ(editcmd_runner::unlisted_scripts(folder(), {std::begin(kScripts), std::end(kScripts)}),
            std::vector<std::string>{});
}

}  // namespace
