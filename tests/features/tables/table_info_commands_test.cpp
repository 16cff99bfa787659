// cell-properties and table-properties from scripts: each NAME.script of
// tests/fixtures/tables/info runs in editcmd on the table rules' page its
// first line names and must print NAME.expected (QV_UPDATE_EXPECTED=1
// writes the outputs as the new expectations, to be read before they are
// committed).  A recorded macro plays back to the same page.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "qv_test_paths.h"
#include "tests/features/tables/table_rules.h"
#include "tests/support/editcmd_runner.h"

namespace {

namespace fs = std::filesystem;
using editcmd_runner::quoted;
using editcmd_runner::read_all;

class TableInfoCommands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("table-info-" + std::to_string(::getpid()));
    built_ = table_rules::make_editcmd_folder(dir_);
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }
  void SetUp() override { ASSERT_TRUE(built_) << "tables.dtd did not compile"; }

  static fs::path folder() { return fs::path(QV_SOURCE_DIR) / "tests/fixtures/tables/info"; }

  static std::string run(const fs::path& script) {
    std::string out;
    editcmd_runner::run_editcmd("-c " + quoted((dir_ / "tables.rc").string()) + " " +
                                    quoted((folder() / editcmd_runner::script_page(script)).string()) + " " +
                                    quoted(script.string()),
                                out);
    return out;
  }

  static fs::path dir_;
  static bool built_;
};

fs::path TableInfoCommands::dir_;
bool TableInfoCommands::built_ = false;

class TableInfoCommandsScript : public TableInfoCommands, public ::testing::WithParamInterface<const char*> {};

TEST_P(TableInfoCommandsScript, GivesItsExpectedOutput) {
  std::string out = run(folder() / (std::string(GetParam()) + ".script"));
  fs::path expected = folder() / (std::string(GetParam()) + ".expected");
  if (std::getenv("QV_UPDATE_EXPECTED")) std::ofstream(expected, std::ios::binary) << out;
  EXPECT_EQ(out, read_all(expected));
}

// All "#f": nothing changes, sixteen "#f" recorded.  Only the cell's
// alignment: "Center" in the second place, undo restoring "Left".  Every
// part's items, a length with its unit.  The table's size kept by a first
// item that is no text, then converted to the width's unit.  The
// refusals outside a graphical table's cell.
INSTANTIATE_TEST_SUITE_P(Scripts, TableInfoCommandsScript,
                         ::testing::Values("all_kept", "cell_center", "cell_parts", "table_size", "refusals"));

// An alignment character that is a double quote is recorded escaped: the
// macro, read back by the interpreter and run on the page as it was, gives
// the same page.
TEST_F(TableInfoCommands, RecordedQuoteCharacterReplaysToTheSamePage) {
  const std::string start = "# page: page.sgm\ncaret-after a1\n(convert-table-format)\n";
  fs::path script = dir_ / "quote.script";
  std::ofstream(script) << start
                        << "macro start\n(cell-properties #f \"Char\" \"\\\"\" \"2\" #f #f #f #f \"\\\\\" #f #f #f #f "
                           "#f #f #f)\nmacro stop\nwrite\nmacro print\n";
  std::string out = run(script);
  size_t doc = out.find("<DOC>");
  ASSERT_NE(doc, std::string::npos) << out;
  std::string page = out.substr(doc, out.find('\n', doc) - doc);
  EXPECT_NE(page.find("ALIGNCHR='\"'"), std::string::npos) << page;
  size_t open = out.find("((cell-properties");
  ASSERT_NE(open, std::string::npos) << out;
  std::string form = out.substr(open + 1, out.rfind(')') - open - 1);
  std::ofstream(script) << start << form << "\nwrite\n";
  std::string again = run(script);
  size_t replayed = again.find("<DOC>");
  ASSERT_NE(replayed, std::string::npos) << form << "\n" << again;
  EXPECT_EQ(again.substr(replayed, again.find('\n', replayed) - replayed), page) << form;
}

}  // namespace
