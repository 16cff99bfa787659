/*
 * Exercises GraphicalTable on small HTML pages: conversion from plain elements and back,
 * structural edits, span changes and column widths. A page is loaded, repaired and turned into
 * table parts; the tests then compare the records those parts carry with the tree, with the
 * table's own walk over its rows, and with the written markup. The document, view and notice log
 * belong to the fixture and are replaced or cleared by a new open, so nodes and tables have to be
 * fetched again after it. The minimum width function is shared more widely, and TearDown sets it
 * back.
 */
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/tree/text_node.h"
#include "document/tree/tree_check.h"
#include "features/tables/graphical_table.h"
#include "libnvlocal/rc_save.h"
#include "styles/table_body_value.h"
#include "styles/table_cell_format_value.h"
#include "styles/table_column_value.h"
#include "styles/table_row_value.h"
#include "styles/table_units.h"
#include "tests/features/tables/html_table_test_support.h"

namespace {

using tabletest::element_child;
using tabletest::element_children;

// Two rows of two cells, a b over c d. The single ALIGN gives the copy test an attribute that has
// to arrive in a cell record.
const char* const kPage =
    "<HTML><BODY><TABLE><TBODY><TR><TD>a<TD ALIGN=right>b<TR><TD>c<TD>d</TBODY></TABLE></BODY></HTML>";

class GraphicalTableTest : public tabletest::HtmlTableTest {
 public:
  // minimumWidth() hands out a reference to one shared function, so a replacement made by a test
  // would stay in force for the tests after it. Setting it here also covers a test that an ASSERT
  // ended early.
  void TearDown() override {
    GraphicalTable::minimumWidth() = [](DocView*, DocNode*) { return 0; };
    HtmlTableTest::TearDown();
  }
  // Searched anew on each call, so it finds the current body after a conversion too. at() throws
  // when the page has no table.
  DocNode* body() { return bodies().at(0); }
  // Child 0 of the body holds the column definitions and child 1 the rows. `column` counts the
  // cells of the row, not grid columns; the two differ as soon as a span stands to the left.
  DocNode* cell(int row, int column) { return element_child(element_child(element_child(body(), 1), row), column); }
  std::string text(DocNode* node) {
    std::string all;
    for (DocNode* n = node; n; n = n->nextInTreeWithin(node))
      if (n->hasText()) {
        // The stored string may hold zero characters; they are dropped, so that a label compares
        // equal to a plain literal.
        const CountedString& t = static_cast<const TextNode*>(n)->text();
        for (uint32_t i = 0; i < t.length(); ++i)
          if (t.data()[i]) all += t.data()[i];
      }
    return all;
  }
};

TEST_F(GraphicalTableTest, CopyMakesTablePartsWithFilledRecordsAndKeepsCellContent) {
  open(kPage);
  repairDocumentTables(*view);
  DocNode* plain = body();
  // Taken before the conversion, as the reference for the round trip at the end. The fragment
  // belongs to the caller, hence the unique_ptr.
  std::unique_ptr<Document> before(TableWalker(plain, doc).copyToFragment());
  ASSERT_TRUE(before != nullptr);
  ASSERT_NE(view->formatTableAtSelection(plain, nullptr, true), nullptr);
  EXPECT_EQ(check_tree(doc->root()), "");
  // The body is asked for again because `plain` was found before the conversion.
  GraphicalTable table(view.get(), body());
  ASSERT_TRUE(table.isGraphical());
  EXPECT_TRUE(table.validate(false));
  // Each part holds its record; each cell its place and its own content.
  EXPECT_NE(dynamic_cast<TableBodyValue*>(body()->formatValue()), nullptr);
  // The container of the definitions carries a column record itself, not just the single
  // definitions whose widths other tests read.
  EXPECT_NE(dynamic_cast<TableColumnValue*>(element_child(body(), 0)->formatValue()), nullptr);
  EXPECT_NE(dynamic_cast<TableRowValue*>(element_child(element_child(body(), 1), 0)->formatValue()), nullptr);
  const char* labels[2][2] = {{"a", "b"}, {"c", "d"}};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      auto* record = dynamic_cast<TableCellFormatValue*>(cell(r, c)->formatValue());
      ASSERT_NE(record, nullptr) << r << c;
      EXPECT_EQ(record->startColumn(), c);
      EXPECT_EQ(record->startRow(), r);
      EXPECT_EQ(record->columnSpan(), 1);
      EXPECT_EQ(text(cell(r, c)), labels[r][c]);
    }
  EXPECT_EQ(dynamic_cast<TableCellFormatValue*>(cell(0, 1)->formatValue())->ownJustification(), 4);  // Right
  // And back to plain elements: the same skeleton.
  std::unique_ptr<Document> after(table.copyToFragment());
  ASSERT_TRUE(after != nullptr);
  EXPECT_EQ(tabletest::markup_of(*after), tabletest::markup_of(*before));
}

// The cells of a long table, with spans, come to their places in the grid
// as the table turns into one: the records agree with a walk over the rows.
TEST_F(GraphicalTableTest, ALongTablesCellRecordsHoldTheirPlacesInTheGrid) {
  std::string rows;
  // Rows come in tens. The first has a cell two rows high in column 0 and one over columns 1 and
  // 2; the second has just two cells, which the span from above pushes to columns 1 and 2; the
  // other eight have three plain cells. In row 11, for example, c must be recorded at column 1 and
  // d at column 2.
  for (int r = 0; r < 300; ++r)
    rows += r % 10 == 0 ? "<TR><TD ROWSPAN=2>a<TD COLSPAN=2>b" : r % 10 == 1 ? "<TR><TD>c<TD>d" : "<TR><TD>e<TD>f<TD>g";
  openGraphical("<HTML><BODY><TABLE><TBODY>" + rows + "</TBODY></TABLE></BODY></HTML>");
  GraphicalTable table(view.get(), body());
  ASSERT_TRUE(table.isGraphical());
  int cells = 0;
  // The row and cell calls move one position inside `table`, and position() reads it, so each cell
  // has to be compared before nextCell() moves on.
  for (DocNode* row = table.firstRow(); row; row = table.nextRow())
    for (DocNode* c = table.firstCell(); c; c = table.nextCell(), ++cells) {
      auto* record = dynamic_cast<TableCellFormatValue*>(c->formatValue());
      ASSERT_NE(record, nullptr) << cells;
      const CellPosition at = table.position();
      ASSERT_EQ((CellPosition{record->startColumn(), record->columnSpan(), record->startRow(), record->rowSpan()}), at)
          << "cell " << cells << " at row " << at.row << ", column " << at.column;
    }
  // Two cells in each of 30 first and 30 second rows and three in the other 240 make 840; a walk
  // that stops early would otherwise pass.
  EXPECT_EQ(cells, 30 * 2 + 30 * 2 + 240 * 3);
}

// Every structural edit sits between the "will change" notice and the
// change notice, also when the edit fails; the failure then reaches the
// caller and the table is as it was.
TEST_F(GraphicalTableTest, StructuralEditsAreBracketedByTheChangeNotices) {
  struct Case {
    const char* what;
    // The edit gets the fixture as well, because its cells exist only after the page has been
    // opened for that run.
    std::function<void(GraphicalTable&, GraphicalTableTest&)> edit;
  } cases[] = {
      {"insert row", [](GraphicalTable& t, auto&) { t.insertRow(1, true); }},
      {"delete row", [](GraphicalTable& t, auto&) { delete t.deleteRow(1); }},
      {"insert column", [](GraphicalTable& t, auto&) { t.insertColumn(1, -1, false); }},
      {"extend right", [](GraphicalTable& t, auto& f) { t.extendRight(f.cell(0, 0)); }},
      {"extend down", [](GraphicalTable& t, auto& f) { t.extendDown(f.cell(0, 1)); }},
      {"contract", [](GraphicalTable& t, auto& f) {
         // Contracting needs a cell wider than one column, so c is first extended over d and then
         // looked up again.
         t.extendRight(f.cell(1, 0));
         t.contractFromLeft(f.cell(1, 0));
       }},
  };
  for (const Case& c : cases) {
    for (long fail : {0L, 1L}) {
      openGraphical(kPage);
      GraphicalTable table(view.get(), body());
      ASSERT_TRUE(table.isGraphical()) << c.what;
      const std::string before = tabletest::markup_of(*doc);
      // From here the log holds just what the edit causes, so its first and last entries can be
      // taken as the bracket.
      log.clear();
      set_table_walker_creation_failure(fail);
      bool failed = false;
      catch_frame([&] { c.edit(table, *this); },
                  [&] {
                    // Runs only when the edit fails. Clearing the pending failure lets the loop go
                    // on to the next case.
                    failed = true;
                    set_pending_failure(nullptr);
                  });
      // Switched off before the checks, so that the next page is built without a forced failure.
      set_table_walker_creation_failure(0);
      std::string what = std::string(c.what) + (fail ? " failing" : "");
      EXPECT_EQ(failed, fail != 0) << what;
      // front() and back() are undefined on an empty vector, so an empty log has to end the test
      // here.
      ASSERT_FALSE(log.empty()) << what;
      EXPECT_EQ(log.front(), "view will change") << what;
      EXPECT_EQ(log.back(), "view changed") << what;
      EXPECT_EQ(check_tree(doc->root()), "") << what;
      if (fail) {
        EXPECT_EQ(tabletest::markup_of(*doc), before) << what;
      } else {
        EXPECT_TRUE(table.validate(false)) << what;
      }
    }
  }
}

// Start and span changes reach the cell's record; a row span also marks
// the table for new heights.
TEST_F(GraphicalTableTest, SpanSettersKeepTheCellRecordsInStep) {
  openGraphical(kPage);
  GraphicalTable table(view.get(), body());
  // Both records are fetched once and read again after the edits, so the edits must update these
  // same objects and not put new ones in their place.
  auto* record = dynamic_cast<TableCellFormatValue*>(cell(0, 0)->formatValue());
  auto* tableRecord = dynamic_cast<TableBodyValue*>(body()->formatValue());
  ASSERT_TRUE(record && tableRecord);
  // A value other than -1, so that the -1 found below can only come from the edit.
  tableRecord->setMark(4);
  table.extendDown(cell(0, 0));
  EXPECT_EQ(record->rowSpan(), 2);
  EXPECT_EQ(tableRecord->mark(), -1);
  table.extendRight(cell(0, 0));
  EXPECT_EQ(record->columnSpan(), 2);
  EXPECT_EQ(table.cellElementId(), id("TD"));
}

// The width examples: declared pixels and percentages, content minimums
// and the shares of the rest.  A cell's content needs the number its text
// says.
TEST_F(GraphicalTableTest, ColumnWidthsForTheAvailableWidth) {
  GraphicalTable::minimumWidth() = [](DocView*, DocNode* node) -> int32_t {
    // Elements need nothing and a text needs its number; atoi gives 0 for text without one. The
    // copy into a string supplies the terminating zero that atoi relies on.
    if (!node->hasText()) return 0;
    const CountedString& t = static_cast<const TextNode*>(node)->text();
    return std::atoi(std::string(t.data(), t.length()).c_str());
  };
  // A cell adds 4 to its content: 396 needs 400, and the other 200 of 600 split into 100 each.
  // With 96 in the last cell the column needs just 100, so equal shares of 200 stand. 20% of 100
  // would be 20 but becomes 50, leaving 25 each. A fixed 120 leaves 480, or 240 each; a fixed 60
  // gives way to 196 + 4 = 200. A width of 300 over two columns counts as 150 for each.
  struct Case {
    const char* what;
    const char* row;
    int32_t available;
    std::vector<int32_t> widths;
  } cases[] = {
      {"nothing declared", "<TD><TD><TD>", 600, {200, 200, 200}},
      {"one wide column", "<TD><P>396</P><TD><TD>", 600, {400, 100, 100}},
      {"the last cell of a column, not its widest", "<TD><P>396</P><TD><TD><TR><TD><P>96</P><TD><TD>", 600,
       {200, 200, 200}},
      {"a share below the least declared width", "<TD WIDTH=\"20%\"><TD><TD>", 100, {50, 25, 25}},
      {"a fixed column", "<TD><TD WIDTH=120><TD>", 600, {240, 120, 240}},
      {"a fixed column narrower than its content", "<TD><TD WIDTH=60><P>196</P><TD>", 600, {200, 200, 200}},
      {"a spanning fixed width", "<TD COLSPAN=2 WIDTH=300><TD>", 600, {150, 150, 300}},
  };
  for (const Case& c : cases) {
    openGraphical(std::string("<HTML><BODY><TABLE><TBODY><TR>") + c.row + "</TBODY></TABLE></BODY></HTML>");
    GraphicalTable table(view.get(), body());
    ASSERT_TRUE(table.isGraphical()) << c.what;
    int32_t sum = 0;
    for (int32_t w : c.widths) sum += w;
    EXPECT_EQ(table.computeColumnWidths(c.available), sum) << c.what;
    std::vector<int32_t> widths;
    for (DocNode* def : element_children(element_child(body(), 0)))
      widths.push_back(dynamic_cast<TableColumnValue*>(def->formatValue())->ownColumnWidth());
    std::vector<int32_t> expected;
    // The records keep packed lengths, so the expected pixels are packed the same way before
    // comparing.
    for (int32_t w : c.widths) expected.push_back(packLength(w, 0, false));
    EXPECT_EQ(widths, expected) << c.what;
  }
}

// A graphical table inside a cell counts as wide as its columns laid out
// for 50 pixels each: two empty columns, 100, and the cell inset.
TEST_F(GraphicalTableTest, ANestedTableCountsFiftyPixelsAColumn) {
  openGraphical(
      "<HTML><BODY><TABLE><TBODY><TR><TD><TABLE><TBODY><TR><TD><TD></TBODY></TABLE><TD></TBODY></TABLE></BODY></HTML>");
  // bodies() goes in document order, so the outer table comes first and the nested one second.
  std::vector<DocNode*> found = bodies();
  ASSERT_EQ(found.size(), 2u);
  GraphicalTable outer(view.get(), found[0]);
  ASSERT_TRUE(outer.isGraphical());
  ASSERT_TRUE(GraphicalTable(view.get(), found[1]).isGraphical());
  EXPECT_EQ(outer.cellContentWidth(cell(0, 0)), 100);
  // A node that is not a cell, here the table body, answers -1 instead of a width.
  EXPECT_EQ(outer.cellContentWidth(found[0]), -1);
  // The first column needs 100 + 4 = 104 for the nested table, which leaves 46 of the 150 for the
  // empty one.
  EXPECT_EQ(outer.computeColumnWidths(150), 150);
  std::vector<int32_t> widths;
  for (DocNode* def : element_children(element_child(found[0], 0)))
    widths.push_back(dynamic_cast<TableColumnValue*>(def->formatValue())->ownColumnWidth());
  EXPECT_EQ(widths, (std::vector<int32_t>{packLength(104, 0, false), packLength(46, 0, false)}));
}

TEST_F(GraphicalTableTest, LayoutFollowsTheSizeToParentSetting) {
  openGraphical(kPage);
  GraphicalTable table(view.get(), body());
  DocNode* def = element_child(element_child(body(), 0), 0);
  auto* record = dynamic_cast<TableColumnValue*>(def->formatValue());
  ASSERT_NE(record, nullptr);
  const int32_t declared = record->ownColumnWidth();
  setrc("size_table_to_parent", "no");
  // The refusal is tested before the permitted layout, since the comparison needs a column width
  // no layout has touched.
  EXPECT_FALSE(table.layoutColumns(def).has_value());
  EXPECT_EQ(record->ownColumnWidth(), declared);
  setrc("size_table_to_parent", "yes");
  EXPECT_TRUE(table.layoutColumns(def).has_value());
}

}  // namespace
