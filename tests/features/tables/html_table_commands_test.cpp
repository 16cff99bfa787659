// The HTML window's table attribute commands: the editcmd scripts of
// tests/features/tables/scripts (each NAME.script runs on the page its
// first line names and must print NAME.expected; QV_UPDATE_EXPECTED=1
// writes them anew, to be read before they are committed), a recorded
// insert-table replayed, and the Table Properties record and the commands
// given page records, through the window's dispatcher.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/program/program_installer.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "features/tables/html_table_properties.h"
#include "h/command_numbers.h"
#include "qv_test_paths.h"
#include "tests/features/tables/html_table_test_support.h"
#include "tests/support/editcmd_runner.h"
#include "views/window/table_border_hooks.h"

namespace {

namespace fs = std::filesystem;
using editcmd_runner::quoted;
using editcmd_runner::read_all;

// The scripts come from the source tree, so an update run writes the .expected files right beside
// them.
fs::path scripts_folder() { return fs::path(QV_SOURCE_DIR) / "tests/features/tables/scripts"; }

// Answers the printed text alone, so a run that goes wrong shows as different output. Both paths
// are quoted to reach the command line as single arguments.
std::string run_script(const fs::path& page, const fs::path& script) {
  std::string out;
  editcmd_runner::run_editcmd(quoted(page.string()) + " " + quoted(script.string()), out);
  return out;
}

// ---- the scripts ----

TEST(HtmlTableCommandsScripts, EachScriptPrintsItsExpectedOutput) {
  // Setting the variable is enough; its value is not looked at, so even 0 or an empty value writes
  // the files.
  const bool update = std::getenv("QV_UPDATE_EXPECTED") != nullptr;
  int ran = 0;
  for (const auto& entry : fs::directory_iterator(scripts_folder())) {
    const fs::path script = entry.path();
    // The folder also holds the pages and the expected outputs.
    if (script.extension() != ".script") continue;
    SCOPED_TRACE(script.filename().string());
    const std::string out = run_script(scripts_folder() / editcmd_runner::script_page(script), script);
    fs::path expected = script;
    expected.replace_extension(".expected");
    // The stream is a temporary and closes at the end of this statement, so the comparison below
    // reads the complete new file. In an update run that comparison therefore says nothing about
    // whether the output is right.
    if (update) std::ofstream(expected, std::ios::binary) << out;
    EXPECT_EQ(out, read_all(expected));
    ++ran;
  }
  // A loop over an empty folder would pass without checking anything.
  EXPECT_GE(ran, 2);
}

// A recorded insert-table, replayed as a script reads it, gives the table
// the same texts: a double quote or a backslash cannot end its string.
TEST(HtmlTableCommandsScripts, ARecordedInsertTableReadsBackToTheSameTexts) {
  // The process id keeps test runs going on at the same time out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("html-table-macro-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path page = scripts_folder() / "table_page.html";
  // The value has a quote, a backslash directly before another quote, and text shaped like a
  // command. Written without escapes, its string would end after the a and the rest would be read
  // as script.
  const char* const bgcolor = R"(a"b\" (delete-file "x"))";
  // The same value escaped by hand, a backslash before each quote and each backslash: the pair \"
  // inside it becomes \\\" in the script.
  std::string record = std::string("caret-after aft\nmacro start\n(insert-table 1 2 \"") + "a\\\"b\\\\\\\" (delete-file \\\"x\\\")" +
                       "\" \"\" \"3\")\nmacro stop\nmacro print\n";
  std::ofstream(dir / "record.script", std::ios::binary) << record;
  const std::string out = run_script(page, dir / "record.script");
  const size_t from = out.find("(insert-table");
  const size_t to = out.find("\n)", from);
  // This also catches output without the form: `from` is then npos, and a search starting there
  // finds nothing.
  ASSERT_NE(to, std::string::npos) << out;
  // The search stopped before the line that begins with the closing parenthesis, so the
  // parenthesis is put back.
  const std::string form = out.substr(from, to - from) + ")";
  std::ofstream(dir / "replay.script", std::ios::binary) << "caret-after aft\n" << form << "\nwrite\n";
  // The second run loads the page file afresh, so the table it writes can only come from the
  // replayed form.
  const std::string replayed = run_script(page, dir / "replay.script");
  // Removed before the checks, so a failed expectation does not leave the folder behind.
  fs::remove_all(dir);
  // The markup writes the value with its quotes as a character reference
  // or in single quotes; either way the value is the recorded one.
  const std::string single = std::string("BGCOLOR='") + bgcolor + "'";
  EXPECT_NE(replayed.find(single), std::string::npos) << form << "\n" << replayed;
  EXPECT_NE(replayed.find("BORDER=\"3\""), std::string::npos) << replayed;
}

// ---- records and commands in a window ----

// Three columns; the first column's cells differ in BGCOLOR, the second
// row's first cell spans two columns.
const char* const kPage =
    "<HTML><BODY><P>before</P><TABLE BORDER=\"1\" WIDTH=\"50%\"><TR>"
    "<TD BGCOLOR=\"red\" WIDTH=\"120.7\" HEIGHT=\"20\">a1</TD><TD>b1</TD><TD ALIGN=\"right\">c1</TD></TR>"
    "<TR><TD COLSPAN=\"2\" BGCOLOR=\"blue\">a2</TD><TD ALIGN=\"RIGHT\">c2</TD></TR></TABLE><P>after</P></BODY></HTML>";

// A window on kPage with its table already graphical and the command dispatchers installed. Tests
// place the caret, send a numbered command with its record, and compare the cells as one line of
// text.
class HtmlTableCommands : public tabletest::HtmlTableTest {
 protected:
  void SetUp() override {
    // The base set-up comes first: it installs the table conversion that openGraphical depends on.
    HtmlTableTest::SetUp();
    install_command_dispatchers();
    install_html_command_dispatcher();
    openGraphical(kPage);
  }

  // Looks for a node whose whole text equals `text` and sets the caret after its first character.
  // The return leaves the function at the first match, so FAIL is reached only when there is none;
  // it ends this helper but not the calling test.
  void caretIn(const char* text) {
    for (DocNode* n = doc->root(); n; n = n->nextInTree())
      if (n->hasText() && textOf(n) == text) return view->setSelectionAt(n, 1, 1);
    FAIL() << text;
  }
  static std::string textOf(DocNode* node) {
    auto* text = static_cast<TextNode*>(node);
    return std::string(text->text().data(), node->length());
  }
  // The cells as "NAME[ATTR=VALUE]... text", in document order.
  std::string cells(const std::vector<const char*>& names) {
    std::string out;
    for (DocNode* n = doc->root(); n; n = n->nextInTree()) {
      if (n->elementId() != id("TD") && n->elementId() != id("TH")) continue;
      if (!out.empty()) out += " ";
      out += nameOf(n);
      // specified() answers "-" for an absent attribute, and such attributes are left out. A
      // removed value thus shows as a missing bracket: "TD[WIDTH=120.7] a1" turns into "TD a1".
      for (const char* name : names)
        if (specified(n, name) != "-") out += std::string("[") + name + "=" + specified(n, name) + "]";
      out += " " + textOf(n);
    }
    return out;
  }
  // The argument travels as an untyped pointer, so the caller has to pair each command number with
  // the right record type and keep the record alive during the call.
  bool dispatch(int16_t number, void* argument) {
    CommandRequest request(number, argument);
    return dispatch_command(view.get(), request);
  }
  bool undo() {
    CommandRequest request(cmd::kUndo);
    return dispatch_command(view.get(), request);
  }
  // edit-table with the window's record changed by `edit`.
  template <class Edit>
  bool editTable(Edit edit) {
    // The edit starts from what the window reports, so fields the test leaves alone go back with
    // the values just read. The answer is false both when the caret is in no table and when the
    // command reports that it did nothing.
    std::optional<TableProperties> record = read_table_properties(*view);
    if (!record) return false;
    edit(*record);
    return dispatch(cmd::kEditTable, &*record);
  }
  size_t undoCount() { return view->history().undoCount(); }
  std::string nameOf(const DocNode* node) const {
    const char* name = node ? doc->rules()->elementRules().elementName(node->elementId()) : nullptr;
    return name ? name : "";
  }
};

TEST(HtmlTableCommandsRecord, LengthsShowAsWholeNumbersWithAPercentUnit) {
  // The fraction is cut off, not rounded: 120.7 shows as 120. Only a percent sign gives a unit. An
  // empty value, a word and a number as large as 1e300 leave both texts unset.
  struct Case {
    const char* value;
    TableText number, unit;
  } cases[] = {
      {"50%", "50", "%"},        {"120.7", "120", std::nullopt}, {"400", "400", std::nullopt},
      {"", std::nullopt, std::nullopt}, {"wide", std::nullopt, std::nullopt}, {"1e300", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    TableText number, unit;
    length_texts(c.value, number, &unit);
    EXPECT_EQ(number, c.number) << c.value;
    EXPECT_EQ(unit, c.unit) << c.value;
  }
}

TEST_F(HtmlTableCommands, TheRecordReadsCellRowColumnAndTable) {
  caretIn("a1");
  std::optional<TableProperties> r = read_table_properties(*view);
  ASSERT_TRUE(r);
  // WIDTH="50%" arrives as two fields, the number and its unit.
  EXPECT_EQ(r->tableWidth, "50");
  EXPECT_EQ(r->tableWidthUnit, "%");
  EXPECT_EQ(r->tableBorder, "1");
  EXPECT_EQ(r->cellElement, "TD");
  EXPECT_EQ(r->cellBgcolor, "red");
  EXPECT_EQ(r->cellWidth, "120");
  EXPECT_FALSE(r->cellWidthUnit);
  EXPECT_EQ(r->cellHeight, "20");
  // The column's cells differ in BGCOLOR; the row's share no ALIGN.
  EXPECT_FALSE(r->columnBgcolor);
  EXPECT_EQ(r->columnElement, "TD");
  // Only c1 in the first row has an ALIGN, so the row has no common value to show.
  EXPECT_FALSE(r->rowAlign);
  caretIn("c1");
  r = read_table_properties(*view);
  ASSERT_TRUE(r);
  // "right" and "RIGHT" are the same value.
  EXPECT_EQ(r->columnAlign, "right");
  // In this row a1 is red and the other two cells have no colour, which counts as differing.
  EXPECT_FALSE(r->rowBgcolor);
  // Outside a table there is no record at all, rather than an empty one.
  caretIn("before");
  EXPECT_FALSE(read_table_properties(*view));
}

TEST_F(HtmlTableCommands, AnEmptyColumnColourChangesNothingAndAColourGoesToEveryCellOfTheColumn) {
  caretIn("a1");
  const std::string before = cells({"BGCOLOR"});
  // The column colour reads as unset because red and blue differ. Sending it back unchanged must
  // not wipe those two colours, must answer false and must leave no undo step.
  EXPECT_FALSE(editTable([](TableProperties&) {}));
  EXPECT_EQ(cells({"BGCOLOR"}), before);
  EXPECT_EQ(undoCount(), 0u);
  ASSERT_TRUE(editTable([](TableProperties& r) { r.columnBgcolor = "yellow"; }));
  // The cell field of the record still says red, yet a1 turns yellow, because the column field is
  // the one that was changed. a2 belongs to the column as its span begins there; b1 does not.
  EXPECT_EQ(cells({"BGCOLOR"}), "TD[BGCOLOR=yellow] a1 TD b1 TD c1 TD[BGCOLOR=yellow] a2 TD c2");
  EXPECT_EQ(undoCount(), 1u);
  ASSERT_TRUE(undo());
  EXPECT_EQ(cells({"BGCOLOR"}), before);
}

TEST_F(HtmlTableCommands, TheRowBecomesHeaderCellsKeepingAttributesAndContentUntilUndone) {
  caretIn("c1");
  const std::string before = cells({"BGCOLOR", "ALIGN", "HEIGHT"});
  // The name is given in lower case and still selects TH. The caret is in the third cell, but the
  // change covers the whole row and stops at the row's end.
  ASSERT_TRUE(editTable([](TableProperties& r) { r.rowElement = "th"; }));
  EXPECT_EQ(cells({"BGCOLOR", "ALIGN", "HEIGHT"}),
            "TH[BGCOLOR=red][HEIGHT=20] a1 TH b1 TH[ALIGN=right] c1 TD[BGCOLOR=blue] a2 TD[ALIGN=RIGHT] c2");
  EXPECT_EQ(undoCount(), 1u);
  ASSERT_TRUE(undo());
  EXPECT_EQ(cells({"BGCOLOR", "ALIGN", "HEIGHT"}), before);
}

TEST_F(HtmlTableCommands, CellAndTableValuesInOneStep) {
  caretIn("b1");
  ASSERT_TRUE(editTable([](TableProperties& r) {
    r.cellWidth = "40";
    r.cellWidthUnit = "%";
    r.cellValign = "top";
    // An empty text removes the attribute: BORDER was 1 and is absent afterwards.
    r.tableBorder = "";
    r.tableBgcolor = "#eeeeee";
  }));
  EXPECT_EQ(cells({"WIDTH", "VALIGN"}), "TD[WIDTH=120.7] a1 TD[WIDTH=40%][VALIGN=top] b1 TD c1 TD a2 TD c2");
  DocNode* table = element("TABLE");
  EXPECT_EQ(specified(table, "BORDER"), "-");
  EXPECT_EQ(specified(table, "BGCOLOR"), "#eeeeee");
  // Changes to a cell and to the TABLE element together count as one step, so a single undo brings
  // both back.
  EXPECT_EQ(undoCount(), 1u);
  ASSERT_TRUE(undo());
  EXPECT_EQ(specified(element("TABLE"), "BORDER"), "1");
  EXPECT_EQ(cells({"WIDTH", "VALIGN"}), "TD[WIDTH=120.7] a1 TD b1 TD c1 TD a2 TD c2");
}

TEST_F(HtmlTableCommands, ATableWidthFollowsTheFormOfItsWidth) {
  // 250 of 500 pixels is 50%, written when the old width was a percentage or absent; an old pixel
  // width of 400 stays in pixels and becomes 250. With a reference of 0 no percentage can be
  // formed, so pixels are written even over 80%. A width of 0 pixels removes the attribute.
  struct Case {
    const char* width;  // the TABLE's WIDTH before (null: none)
    int32_t pixels, reference;
    const char* result;  // "-": none
  } cases[] = {
      {"80%", 250, 500, "50%"}, {"400", 250, 500, "250"}, {nullptr, 250, 500, "50%"},
      {"80%", 250, 0, "250"},   {"80%", 0, 500, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.width ? c.width : "none") + " " + std::to_string(c.pixels));
    std::string page = kPage;
    // The 12 characters are the attribute with the space before it, so the null case leaves a
    // TABLE tag with no WIDTH. No other tag on the page has a width of 50%.
    page.replace(page.find(" WIDTH=\"50%\""), 12, c.width ? std::string(" WIDTH=\"") + c.width + "\"" : "");
    openGraphical(page);
    caretIn("a1");
    TableWidthChange change{bodies().front(), c.pixels, c.reference};
    ASSERT_TRUE(dispatch(cmd::kSetTableWidth, &change));
    EXPECT_EQ(specified(element("TABLE"), "WIDTH"), c.result);
    ASSERT_TRUE(undo());
    EXPECT_EQ(specified(element("TABLE"), "WIDTH"), c.width ? c.width : "-");
  }
}

TEST_F(HtmlTableCommands, AColumnResizeWritesWidthOnTheCellsOverTheTwoColumnsOnly) {
  // `left` is the new width of `column` and `right` that of the one after it. In the first case a2
  // lies over both and gets 150 + 90 = 240, while c1 and c2 stay without a width.
  struct Case {
    int32_t column, left, right;
    const char* cells;
  } cases[] = {
      // The second row's first cell spans both resized columns.
      {0, 150, 90, "TD[WIDTH=150] a1 TD[WIDTH=90] b1 TD c1 TD[WIDTH=240] a2 TD c2"},
      // The last column: no next column.
      {2, 60, 0, "TD[WIDTH=120.7] a1 TD b1 TD[WIDTH=60] c1 TD a2 TD[WIDTH=60] c2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    openGraphical(kPage);
    caretIn("b1");
    const std::string before = cells({"WIDTH"});
    ColumnWidthChange change{bodies().front(), c.column, c.left, c.right};
    ASSERT_TRUE(dispatch(cmd::kSetColumnWidth, &change));
    EXPECT_EQ(cells({"WIDTH"}), c.cells);
    // Each case opens the page in a new view, so the count starts from zero again.
    EXPECT_EQ(undoCount(), 1u);
    ASSERT_TRUE(undo());
    EXPECT_EQ(cells({"WIDTH"}), before);
  }
}

TEST_F(HtmlTableCommands, ARowHeightOfZeroRemovesHeightFromEveryCellOfTheRow) {
  // The record names its row by node, so no caret is needed. Only a1 has a HEIGHT to begin with,
  // and zero takes it away.
  RowHeightChange change{element("TR"), 0};
  ASSERT_TRUE(dispatch(cmd::kSetRowHeight, &change));
  EXPECT_EQ(cells({"HEIGHT"}), "TD a1 TD b1 TD c1 TD a2 TD c2");
  change.height = 33;
  ASSERT_TRUE(dispatch(cmd::kSetRowHeight, &change));
  // A positive height reaches also the cells that never had one, and stops at the end of the row.
  EXPECT_EQ(cells({"HEIGHT"}), "TD[HEIGHT=33] a1 TD[HEIGHT=33] b1 TD[HEIGHT=33] c1 TD a2 TD c2");
}

TEST_F(HtmlTableCommands, AnInsertTableRecordBuildsTheTableWithItsCaption) {
  struct Case {
    // TOP puts the caption before the table body and below puts it after; with null no caption is
    // made. The text itself is stored in VALIGN exactly as given.
    const char* caption;
    const char* children;  // of the new TABLE
  } cases[] = {{nullptr, "NVTBODY"}, {"TOP", "CAPTION NVTBODY"}, {"below", "NVTBODY CAPTION"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption ? c.caption : "none");
    openGraphical(kPage);
    caretIn("after");
    InsertTableRecord record{1, 2, "#ffffcc", "60", "%", "2", c.caption ? TableText(c.caption) : std::nullopt};
    ASSERT_TRUE(dispatch(cmd::kInsertTable, &record));
    // The caret was in the paragraph after the page's own table, so the new one is the second
    // TABLE in document order.
    DocNode* table = element("TABLE", 1);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(specified(table, "BGCOLOR"), "#ffffcc");
    EXPECT_EQ(specified(table, "WIDTH"), "60%");
    EXPECT_EQ(specified(table, "BORDER"), "2");
    std::string children;
    for (DocNode* n = table->firstChild(); n; n = n->next())
      if (n->isElement()) children += (children.empty() ? "" : " ") + nameOf(n);
    EXPECT_EQ(children, c.children);
    if (c.caption) {
      EXPECT_EQ(specified(element("CAPTION"), "VALIGN"), c.caption);
    }
    EXPECT_EQ(nameOf(view->selection().node()), "TD");
    // The caret ends in a cell of the new table. Four steps lead up from it: row, rows container,
    // table body, TABLE.
    EXPECT_EQ(nameOf(view->selection().node()->parent()->parent()->parent()->parent()), "TABLE");
  }
}

}  // namespace
