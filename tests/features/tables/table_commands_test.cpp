// The table commands as scripts and the menus reach them: editcmd runs a
// script on a page of the table test rules (compiled here under a public
// identifier of their own) or on an HTML page, and the test reads what it
// printed: the markup, the node dump, the selection, the log, the macro.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "qv_test_paths.h"
#include "tests/features/tables/table_rules.h"
#include "tests/support/editcmd_runner.h"

namespace {

namespace fs = std::filesystem;
using editcmd_runner::quoted;

const char* const kTablesDoctype = "<!DOCTYPE DOC PUBLIC \"-//Quorvel Test//DTD Tables//EN\">\n";
const char* const kHtmlDoctype = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n";

// Two columns, two rows, a paragraph before and after.
const char* const kTablesPage =
    "<DOC><P>before<TBLBODY><TBLCDEFS><TBLCDEF><TBLCDEF></TBLCDEFS><TBLROWS>"
    "<TBLROW><TBLCELL><P>a1</TBLCELL><TBLCELL><P>b1</TBLCELL>"
    "<TBLROW><TBLCELL><P>a2</TBLCELL><TBLCELL><P>b2</TBLCELL></TBLROWS></TBLBODY><P>after</DOC>\n";
// The second row lacks its second cell.
const char* const kRaggedTablesPage =
    "<DOC><P>before<TBLBODY><TBLCDEFS><TBLCDEF><TBLCDEF></TBLCDEFS><TBLROWS>"
    "<TBLROW><TBLCELL><P>a1</TBLCELL><TBLCELL><P>b1</TBLCELL>"
    "<TBLROW><TBLCELL><P>a2</TBLCELL></TBLROWS></TBLBODY><P>after</DOC>\n";
// The table with the editor's own elements written out, each cell with
// its column start (as the repair before a conversion leaves it).
const char* const kHtmlPage =
    "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>before</P><TABLE BORDER=\"1\"><NVTBODY><COLDEFS><COLDEF>"
    "<COLDEF></COLDEFS><ROWS><TR><TD COLSTART=\"1\">a1</TD><TD COLSTART=\"2\">b1</TD></TR>"
    "<TR><TD COLSTART=\"1\">a2</TD><TD COLSTART=\"2\">b2</TD></TR></ROWS></NVTBODY>"
    "</TABLE><P>after</P></BODY></HTML>\n";

const char* const kTblNames = "\"TBLBODY\" \"TBLCDEFS\" \"TBLROWS\" \"TBLCDEF\" \"TBLROW\" \"TBLCELL\"";

std::vector<std::string> lines_starting(const std::string& out, const std::string& prefix) {
  std::vector<std::string> found;
  size_t at = 0;
  while (at < out.size()) {
    size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    std::string line = out.substr(at, end - at);
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
    at = end + 1;
  }
  return found;
}

size_t count_of(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class TableCommands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("table-commands-" + std::to_string(::getpid()));
    built_ = table_rules::make_editcmd_folder(dir_);
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }

  void SetUp() override { ASSERT_TRUE(built_) << "tables.dtd did not compile"; }

  // The script run on the page (of the table rules unless it is HTML).
  static std::string run(const std::string& page, const std::string& script, bool html = false) {
    fs::path file = dir_ / (html ? "page.htm" : "page.sgm");
    std::ofstream(file, std::ios::binary) << (html ? kHtmlDoctype : kTablesDoctype) << page;
    std::ofstream(dir_ / "run.script", std::ios::binary) << script;
    std::string out;
    std::string rules = html ? std::string() : "-c " + quoted((dir_ / "tables.rc").string()) + " ";
    editcmd_runner::run_editcmd(rules + quoted(file.string()) + " " + quoted((dir_ / "run.script").string()), out);
    return out;
  }

  static fs::path dir_;
  static bool built_;
};

fs::path TableCommands::dir_;
bool TableCommands::built_ = false;

class ConvertTable : public TableCommands {};
class InsertTable : public TableCommands {};
class InsertCalsTable : public TableCommands {};

// ---- convert-table-format ----

struct ToggleCase {
  const char* name;
  const char* page;
  bool html;
};

class ConvertTableToggle : public TableCommands, public ::testing::WithParamInterface<ToggleCase> {};

// Converted, undone and redone: the markup and the caret stay; the node
// kinds change to the table parts and back, and redo gives the converted
// tree again.
TEST_P(ConvertTableToggle, SwitchesFormsKeepingCellsAndCaret) {
  const ToggleCase& c = GetParam();
  std::string step = "write\nwhere\ndump\n";
  std::string out = run(c.page, "caret-after b1\n" + step + "(convert-table-format)\n" + step + "(undo 1)\n" + step +
                                    "(redo 1)\n" + step + "log\n",
                        c.html);
  std::vector<std::string> markup = lines_starting(out, c.html ? "<HTML>" : "<DOC>");
  std::vector<std::string> trees = lines_starting(out, "tree ");
  std::vector<std::string> places = lines_starting(out, "selection ");
  ASSERT_EQ(markup.size(), 4u) << out;
  ASSERT_EQ(trees.size(), 4u) << out;
  for (const std::string& m : markup) EXPECT_EQ(m, markup[0]);
  EXPECT_NE(markup[0].find("b1"), std::string::npos);
  EXPECT_NE(trees[1], trees[0]) << "the table did not become graphical";
  EXPECT_EQ(trees[2], trees[0]);
  EXPECT_EQ(trees[3], trees[1]);
  // Each step's "where" and the dump's own selection line.
  ASSERT_EQ(places.size(), 8u) << out;
  for (const std::string& p : places) EXPECT_EQ(p.substr(0, p.rfind(' ')), places[0].substr(0, places[0].rfind(' ')));
  EXPECT_EQ(out.find("failure"), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Pages, ConvertTableToggle,
                         ::testing::Values(ToggleCase{"TblSets", kTablesPage, false},
                                           ToggleCase{"HtmlWithEditorElements", kHtmlPage, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A script's conversion of an invalid table changes nothing and says
// nothing; the menu's reports the fault and selects the table.
TEST_F(ConvertTable, InvalidQuietFromAScriptReportedFromTheMenu) {
  std::string out = run(kRaggedTablesPage,
                        "caret-after a1\ndump\n(convert-table-format)\nlog\ndump\n"
                        "menu convert-table-format\nlog\nwhere\ndump\n");
  std::vector<std::string> trees = lines_starting(out, "tree ");
  ASSERT_EQ(trees.size(), 3u) << out;
  EXPECT_EQ(trees[1], trees[0]);
  EXPECT_EQ(trees[2], trees[0]);
  std::string menu = out.substr(out.find("changes", out.find("tree ", out.find("tree ") + 1)));
  EXPECT_EQ(count_of(out, "alert:"), 3u) << out;
  EXPECT_NE(out.find("alert: Could not complete the application operation because there is an error in the\n"
                     "alert: table structure.\nalert: No cell spans row 2, column 2.\n"),
            std::string::npos)
      << out;
  EXPECT_NE(menu.find("selection /0/1 0 0"), std::string::npos) << out;
}

TEST_F(ConvertTable, OutsideATableIsRefusedWithItsMessage) {
  std::string out = run(kTablesPage, "caret-after before\nmenu convert-table-format\nlog\n");
  EXPECT_NE(out.find("alert: Could not convert to or from a table because the current selection is not\n"
                     "alert: contained in a table element.\n"),
            std::string::npos)
      << out;
}

// ---- insert-table ----

struct InsertCase {
  const char* arguments;  // columns rows width height
  const char* names;
  std::vector<const char*> present;
  std::vector<const char*> absent;
  int rows, cells;  // -1: nothing inserted
};

class InsertTableArguments : public TableCommands, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(InsertTableArguments, BuildTheTableTheyDescribe) {
  const InsertCase& c = GetParam();
  std::string out =
      run(kTablesPage, std::string("select /0 1 1\n(insert-table ") + c.arguments + " " + c.names + ")\nlog\nwrite\n");
  std::vector<std::string> markup = lines_starting(out, "<DOC>");
  ASSERT_EQ(markup.size(), 1u) << out;
  const std::string& m = markup[0];
  // The page's own table has two rows of two cells.
  if (c.rows < 0) {
    EXPECT_EQ(count_of(m, "<TBLBODY"), 1u) << m;
    EXPECT_EQ(out.find("failure"), std::string::npos) << "a cancel says nothing: " << out;
    return;
  }
  ASSERT_EQ(count_of(m, "<TBLBODY"), 2u) << m;
  std::string inserted = m.substr(m.find("<TBLBODY"), m.find("</TBLBODY>") - m.find("<TBLBODY"));
  EXPECT_EQ(count_of(inserted, "<TBLROW>"), static_cast<size_t>(c.rows)) << inserted;
  EXPECT_EQ(count_of(inserted, "<TBLCELL"), static_cast<size_t>(c.cells)) << inserted;
  EXPECT_EQ(count_of(inserted, "<TBLCDEF>"), static_cast<size_t>(c.cells / c.rows)) << inserted;
  for (const char* p : c.present) EXPECT_NE(inserted.find(p), std::string::npos) << p << " in " << inserted;
  for (const char* a : c.absent) EXPECT_EQ(inserted.find(a), std::string::npos) << a << " in " << inserted;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InsertTableArguments,
    ::testing::Values(
        // Counts below 1 become 1.
        InsertCase{"0 2 \"\" \"\"", kTblNames, {}, {"TBLWD", "COLWD", "TBLHT", "ROWHT"}, 2, 2},
        InsertCase{"-3 0 \"\" \"\"", kTblNames, {}, {}, 1, 1},
        // The width shared out over the columns; an empty height sets none.
        InsertCase{"4 1 \"400 pixels\" \"\"",
                   kTblNames,
                   {"<TBLBODY TBLWD=\"400\" TBLUNITS=\"pixels\">", "<TBLCDEFS COLWD=\"100\" TBLUNITS=\"pixels\">"},
                   {"TBLHT", "ROWHT"},
                   1,
                   4},
        InsertCase{"2 3 \"\" \"1.5 inches\"",
                   kTblNames,
                   {"TBLHT=\"1.5\" TBLUNITS=\"inches\"", "<TBLROWS ROWHT=\"0.5\" TBLUNITS=\"inches\">"},
                   {"TBLWD", "COLWD"},
                   3,
                   6},
        // An unknown name, anywhere in the six, cancels.
        InsertCase{"2 2 \"\" \"\"", "\"TBLBODY\" \"TBLCDEFS\" \"TBLROWS\" \"TBLCDEF\" \"TBLROW\" \"NOCELL\"", {}, {}, -1, 0},
        InsertCase{"2 2 \"\" \"\"", "\"NOBODY\" \"TBLCDEFS\" \"TBLROWS\" \"TBLCDEF\" \"TBLROW\" \"TBLCELL\"", {}, {}, -1, 0}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Recorded, undone and redone: the macro's text, the selection given back
// by undo and the first cell selected by redo.
TEST_F(InsertTable, MacroUndoAndRedo) {
  std::string out = run(kTablesPage, std::string("caret-after after\nselect /0 1 1\nwhere\nmacro start\n") +
                                         "(insert-table 2 1 \"300 pixels\" \"\" " + kTblNames +
                                         ")\nwhere\n(undo 1)\nwhere\nwrite\n(redo 1)\nwhere\nmacro stop\nmacro print\n");
  std::vector<std::string> places = lines_starting(out, "selection ");
  ASSERT_EQ(places.size(), 4u) << out;
  EXPECT_EQ(places[0], "selection /0 1 1 1");
  EXPECT_EQ(places[1], "selection /0/1/1/0/0 0 0 0");
  EXPECT_EQ(places[2].substr(0, 16), "selection /0 1 1");
  EXPECT_EQ(places[3], places[1]);
  EXPECT_EQ(count_of(out, "<TBLBODY"), 1u) << "undo leaves the page's own table only: " << out;
  // Each length as its text form in quotes (pixels write no unit).
  EXPECT_NE(out.find("((insert-table 2 1 \n\t\" 300\" \n\t\" 0\" \n\t\"TBLBODY\" \"TBLCDEFS\" \"TBLROWS\" "
                     "\"TBLCDEF\" \"TBLROW\" \"TBLCELL\")(undo 1)(redo 1))"),
            std::string::npos)
      << out;
}

// Inside a paragraph the rules refuse the table; turning checking off at
// the question lets it in, and undo and redo take the checking state along.
TEST_F(InsertTable, WithRulesCheckingTurnedOff) {
  std::string out = run(kTablesPage, std::string("caret-after before\nanswer 1\n(insert-table 1 1 \"\" \"\" ") +
                                         kTblNames + ")\nwrite\ndump\n(undo 1)\ndump\n(redo 1)\ndump\n");
  EXPECT_NE(out.find("<P>before<TBLBODY>"), std::string::npos) << out;
  std::vector<std::string> rules = lines_starting(out, "rules ");
  ASSERT_EQ(rules.size(), 3u) << out;
  EXPECT_EQ(rules[0], "rules 0");
  EXPECT_EQ(rules[1], "rules 1");
  EXPECT_EQ(rules[2], "rules 0");
}

TEST_F(InsertTable, RefusedByTheRulesInsertsNothing) {
  std::string out = run(kTablesPage, std::string("caret-after before\n(insert-table 1 1 \"\" \"\" ") + kTblNames +
                                         ")\nlog\nwrite\ndump\n");
  EXPECT_NE(out.find("-> Cancel"), std::string::npos) << out;
  EXPECT_EQ(count_of(out, "<TBLBODY"), 1u) << out;
  EXPECT_NE(out.find("changes 0 undo 0"), std::string::npos) << out;
}

// ---- insert-cals-table ----

TEST_F(InsertCalsTable, ThreeByTwoAndItsMacro) {
  std::string out = run(kHtmlPage,
                        "select /0/1 1 1\nmacro start\n(insert-cals-table 3 2 \"TABLE\" \"TR\" \"TD\")\nwrite\n"
                        "where\n(undo 1)\nwrite\nmacro stop\nmacro print\n",
                        true);
  std::vector<std::string> markup = lines_starting(out, "<HTML>");
  ASSERT_EQ(markup.size(), 2u) << out;
  EXPECT_NE(markup[0].find("<P>before</P><TABLE><TR><TD></TD><TD></TD><TD></TD></TR><TR><TD></TD><TD></TD><TD></TD>"
                           "</TR></TABLE><TABLE BORDER=\"1\">"),
            std::string::npos)
      << markup[0];
  EXPECT_EQ(markup[1].find("<TABLE><TR>"), std::string::npos) << markup[1];
  EXPECT_NE(out.find("selection /0/1 1 1"), std::string::npos) << out;
  EXPECT_NE(out.find("((insert-cals-table 3 2 \"TABLE\" \"TR\" \"TD\")(undo 1))"), std::string::npos) << out;
}

// Without arguments no element types are known: from the menu nothing
// happens; a script that gives none is short of arguments; a missing or
// unknown name cancels.
TEST_F(InsertCalsTable, WithoutItsArguments) {
  struct Case {
    const char* line;
    bool scriptError;
  };
  for (Case c : {Case{"menu insert-cals-table", false}, Case{"(insert-cals-table)", true},
                 Case{"(insert-cals-table 2 2 \"TABLE\" \"TR\")", false},
                 Case{"(insert-cals-table 2 2 \"TABLE\" \"TR\" \"NOCELL\")", false}}) {
    std::string out = run(kHtmlPage, std::string("select /0/1 1 1\n") + c.line + "\nlog\ndump\n", true);
    EXPECT_NE(out.find("changes 0 undo 0"), std::string::npos) << c.line << "\n" << out;
    EXPECT_EQ(out.find("LESSARGS") != std::string::npos, c.scriptError) << c.line << "\n" << out;
    EXPECT_EQ(out.find("alert:"), std::string::npos) << c.line << "\n" << out;
  }
}

}  // namespace
