/*
 * Exercises TableWalker, which builds tables, copies a table's skeleton into a fragment, reads and
 * writes table attributes, and moves among cells. A test typically loads markup into the fixture's
 * document, puts a walker on the table body found there, and compares its answers with literal
 * values, with the table grid or with a second walker. Starts are 1-based in attribute text but
 * 0-based in the walker's numbers, so the two sides differ by one. The last test installs the
 * table editor and asks through the services a document view uses.
 */
#include "features/tables/table_walker.h"

#include <algorithm>
#include <array>
#include <climits>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "commands/caret/table_walk.h"
#include "document/tree/element_node.h"
#include "document/tree/tree_check.h"
#include "features/tables/install_table_editor.h"
#include "features/tables/table_conversion_error.h"
#include "features/tables/table_element_set.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "tests/features/tables/generated_table.h"
#include "tests/features/tables/table_grid.h"
#include "tests/features/tables/table_test_support.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/doc_view_table_hooks.h"

using tabletest::TablesTest;

namespace {

// The order matches the roles checked in the build test below: body, column definitions, column
// definition, rows, row, cell.
const std::array<std::string, 6> kGenericNames = {"TBLBODY", "TBLCDEFS", "TBLCDEF", "TBLROWS", "TBLROW", "TBLCELL"};

// Each group of tests names this class through its own alias, so the groups report as separate
// suites while sharing these helpers.
class TableWalkerTest : public TablesTest {
 protected:
  // A name the rules do not know is recorded as a test failure, yet the set is still returned, so
  // the calling test runs on.
  TableElementSet genericSet() {
    TableElementSet set(rules_.get());
    EXPECT_TRUE(set.lookupNames(kGenericNames));
    return set;
  }
  // The specified value, null when absent.
  const char* specified(const DocNode* node, const char* name) {
    BuilderAttributeRules rules(rules_->elementRules());
    // Attribute indexes belong to an element type, so the lookup needs the node's element id. A
    // negative index means the type declares no such attribute; null therefore covers undeclared
    // as well as unspecified. The cast below is unchecked, so pass element nodes only.
    int index = rules.attributeIndexByName(node->elementId(), name);
    return index < 0 ? nullptr : static_cast<const ElementNode*>(node)->specifiedValue(index, rules);
  }
  // Runs the body in a catch frame; the failure that arrived (settled),
  // or null.
  template <class Body>
  std::unique_ptr<AppFail> failureOf(Body&& body) {
    AppFail* caught = nullptr;
    // The handler detaches the failure so that it no longer stays pending when the frame ends and
    // the caller can own it.
    catch_frame(body, [&] {
      caught = detach_pending_failure();
    });
    // A static failure must not be deleted by a unique_ptr, so a heap object of the same kind
    // stands in for it. Only the kind is handed over, which matters to a test that compares the
    // texts.
    if (caught && caught->isStatic()) return std::make_unique<AppFail>(caught->kind());
    return std::unique_ptr<AppFail>(caught);
  }
};

using TableWalkerBuild = TableWalkerTest;

TEST_F(TableWalkerBuild, ThreeColumnsTwoRowsOfTablePartsWithColumnStarts) {
  load("<P>x</P>");
  // Without a body the walker has no table yet; buildTable gives it one, and body() then points
  // into the fragment. The fragment must outlive the use of the walker's nodes.
  TableWalker walker(nullptr, document_.get());
  std::unique_ptr<Document> fragment(walker.buildTable(3, 2, genericSet()));
  ASSERT_NE(fragment, nullptr);
  EXPECT_EQ(check_tree(fragment->root()), "");
  DocNode* body = fragment->root()->firstChild();
  ASSERT_EQ(walker.body(), body);
  std::vector<tabletest::GridCell> cells = tabletest::grid_cells(*fragment, body);
  EXPECT_EQ(tabletest::grid_of(body, cells).picture, "+++/+++");
  EXPECT_EQ(walker.columnCount(), 3);
  ASSERT_EQ(cells.size(), 6u);
  // Cells are listed row by row, so the starts repeat after three: cell 4, the middle one of the
  // second row, expects "2". RowStart must stay unspecified.
  const char* starts[] = {"1", "2", "3"};
  for (size_t i = 0; i < cells.size(); ++i) {
    EXPECT_STREQ(specified(cells[i].node, "ColStart"), starts[i % 3]) << i;
    EXPECT_EQ(specified(cells[i].node, "RowStart"), nullptr) << i;
  }
  // Every part is a table-part node of its role.
  struct Part {
    const DocNode* node;
    TableRole role;
  } parts[] = {{body, TableRole::Body},
               {walker.columnDefsElement(), TableRole::ColumnDefs},
               {walker.firstColumnDef(), TableRole::ColumnDef},
               {walker.rowsElement(), TableRole::Rows},
               {walker.firstRow(), TableRole::Row},
               {walker.firstCell(), TableRole::Cell}};
  for (const Part& p : parts) {
    // The kind is asserted first because the cast on the next line is valid only for table-part
    // nodes.
    ASSERT_EQ(p.node->nodeKind(), NodeKind::TablePart);
    EXPECT_EQ(static_cast<const TablePartNode*>(p.node)->role(), static_cast<uint8_t>(p.role));
  }
}

using TableWalkerCopy = TableWalkerTest;

TEST_F(TableWalkerCopy, TheSkeletonComesAsPlainElementsWithTheInterstitialNodes) {
  loadFixture("interstitial.sgm");
  TableWalker walker(find("TBLBODY"), document_.get());
  std::unique_ptr<Document> fragment(walker.copyToFragment());
  ASSERT_NE(fragment, nullptr);
  EXPECT_EQ(check_tree(fragment->root()), "");
  // Cell contents are left out of the copy, but attributes stay, as do comments and instructions
  // between parts, in their places.
  EXPECT_EQ(tabletest::markup_of(*fragment),
            "<TBLBODY><!-- before the definitions --><TBLCDEFS><?first column><TBLCDEF COLWD=\"40\"><TBLCDEF>"
            "</TBLCDEFS><!-- before the rows --><TBLROWS><TBLROW><TBLCELL COLSTART=\"1\"></TBLCELL>"
            "<!-- between cells --><TBLCELL></TBLCELL></TBLROW><?between rows><TBLROW><TBLCELL COLSPAN=\"2\">"
            "</TBLCELL></TBLROW></TBLROWS><!-- after the rows --></TBLBODY>");
  // The copies must be ordinary nodes and visible ones, whatever the table they came from uses to
  // display itself.
  for (DocNode* n = fragment->root()->firstChild(); n; n = n->nextInTree()) {
    EXPECT_NE(n->nodeKind(), NodeKind::TablePart);
    EXPECT_TRUE(n->isVisible());
  }
}

TEST_F(TableWalkerCopy, AnythingButCommentsAndInstructionsBetweenPartsIsInvalidMarkup) {
  struct Case {
    const char* what;
    std::function<void(Document&, DocNode* body)> spoil;
  } cases[] = {
      {"text in a row",
       [](Document& d, DocNode* body) {
         // element_child counts elements and passes over the fixture's comments: child 1 of the
         // body is the rows container, and its child 0 is the first row.
         DocLocation at(tabletest::element_child(tabletest::element_child(body, 1), 0), 0, 0);
         d.insertTextAt(at, "x");
       }},
      {"text in the body",
       [](Document& d, DocNode* body) {
         DocLocation at(body, 0, 0);
         d.insertTextAt(at, "x");
       }},
      {"text in the column definitions",
       [](Document& d, DocNode* body) {
         DocLocation at(tabletest::element_child(body, 0), 0, 0);
         d.insertTextAt(at, "x");
       }},
      {"no rows container",
       [](Document& d, DocNode* body) { TableWalker(body, &d).deleteNode(tabletest::element_child(body, 1)); }},
      {"an element after the rows",
       [this](Document& d, DocNode* body) {
         // The content span is the position at the end of the body, so the P lands behind the rows
         // and the comment that follows them.
         DocLocation at(body, content_span(body), content_span(body));
         d.insertNodeAt(at, new_element_node(d, element("P")));
       }},
  };
  for (const Case& c : cases) {
    // Spoiling changes the document, so the fixture is loaded anew and the body looked up again
    // for each case. The walker is made only afterwards and meets the spoiled tree.
    loadFixture("interstitial.sgm");
    DocNode* body = find("TBLBODY");
    c.spoil(*document_, body);
    TableWalker walker(body, document_.get());
    Document* fragment = nullptr;
    std::unique_ptr<AppFail> failure = failureOf([&] { fragment = walker.copyToFragment(); });
    ASSERT_NE(failure, nullptr) << c.what;
    // The failure leaves copyToFragment before the assignment, so the pointer keeps its null.
    EXPECT_EQ(fragment, nullptr) << c.what;
    EXPECT_EQ(failure->kind(), AppFail::Application) << c.what;
    EXPECT_STREQ(failure->actionText(), "convert the graphical table") << c.what;
    EXPECT_STREQ(failure->causeText(), "it has invalid markup") << c.what;
  }
}

using TableWalkerAttributes = TableWalkerTest;

TEST_F(TableWalkerAttributes, StartsAndSpansReadByTheirConventions) {
  load("<TBLBODY><TBLCDEFS><TBLCDEF></TBLCDEFS><TBLROWS><TBLROW>"
       "<TBLCELL ColStart=\"1\" ColSpan=\"3\" RowStart=\"2\"><TBLCELL ColStart=\"0\" ColSpan=\"abc\" RowSpan=\"0\">"
       "<TBLCELL ColStart=\" 7 \" ColSpan=\"40000\" RowStart=\"x\"><TBLCELL ColStart=\"-3\" ColSpan=\"-2\">"
       "<TBLCELL ColStart=\"99999999999\"><TBLCELL><MYCELL ColStart=\"4\" ColSpan=\"2\">"
       "</TBLROW></TBLROWS></TBLBODY>");
  TableWalker walker(find("TBLBODY"), document_.get());
  // The readers get 9 as the fallback start. An absent ColStart gives 9, while a present but
  // unusable one ("0", "-3", "x") gives -1, and so does an attribute the element does not declare.
  // Spans fall back to 1 when absent, but "abc" reads as 0 and "-2" stays -2. Values too large are
  // capped: 40000 becomes 32767.
  struct Case {
    const char* what;
    int32_t column, row;
    int16_t columnSpan, rowSpan;
  } cases[] = {
      {"1-based to 0-based", 0, 1, 3, 1},
      {"0 and no number", -1, 9, 0, 0},
      {"blanks around, span saturated", 6, -1, INT16_MAX, 1},
      {"negative", -1, 9, -2, 1},
      {"start saturated", INT32_MAX, 9, 1, 1},
      {"absent", 9, 9, 1, 1},
      {"RowStart undeclared", 3, -1, 2, 1},
  };
  // The cases are in the order of the cells in the markup: nextCell goes on from the cell found
  // here, so a new case needs its cell at the same place.
  DocNode* cell = walker.firstCell(walker.firstRow());
  for (const Case& c : cases) {
    ASSERT_NE(cell, nullptr) << c.what;
    EXPECT_EQ(walker.colStartOf(9, cell), c.column) << c.what;
    EXPECT_EQ(walker.rowStartOf(9, cell), c.row) << c.what;
    EXPECT_EQ(walker.colSpanOf(cell), c.columnSpan) << c.what;
    EXPECT_EQ(walker.rowSpanOf(cell), c.rowSpan) << c.what;
    cell = walker.nextCell();
  }
  // Not an element: the defaults.
  load("<P>x</P><!-- note -->");
  DocNode* comment = find("P")->next();
  ASSERT_NE(comment, nullptr);
  EXPECT_EQ(walker.colStartOf(9, comment), 9);
  EXPECT_EQ(walker.colSpanOf(comment), 1);
}

TEST_F(TableWalkerAttributes, SettersWriteByRoleAndKeepTheSpanAndRowStartRules) {
  load("<TBLBODY><TBLCDEFS><TBLCDEF></TBLCDEFS><TBLROWS><TBLROW>"
       "<TBLCELL><TBLCELL ColSpan=\"3\" RowStart=\"4\" AlignChr=\",\"></TBLROW></TBLROWS></TBLBODY>");
  DocNode* body = find("TBLBODY");
  DocNode* row = find("TBLROW");
  DocNode* bare = find("TBLCELL", 0);
  DocNode* set = find("TBLCELL", 1);
  TableWalker walker(body, document_.get());
  // The cases run in order on one document and build on each other. The ones with an empty change
  // check a second attribute written by the case before: the width writes unit 7 as "percent",
  // then the height overwrites the shared unit with "points", and the last case removes it.
  struct Case {
    const char* what;
    std::function<void()> change;
    DocNode* node;
    const char* name;
    const char* value;
  } cases[] = {
      {"span 1 over none stays absent", [&] { walker.setColSpan(bare, 1); }, bare, "ColSpan", nullptr},
      {"span 1 over a span", [&] { walker.setColSpan(set, 1); }, set, "ColSpan", "1"},
      {"span 2", [&] { walker.setRowSpan(bare, 2); }, bare, "RowSpan", "2"},
      {"row start only where present", [&] { walker.setRowStart(bare, 5); }, bare, "RowStart", nullptr},
      {"row start rewritten", [&] { walker.setRowStart(set, 0); }, set, "RowStart", "1"},
      {"column start always", [&] { walker.setColStart(bare, 4); }, bare, "ColStart", "5"},
      {"alignment character", [&] { walker.setAlignChr(bare, '.'); }, bare, "AlignChr", "."},
      {"alignment character 0 removes", [&] { walker.setAlignChr(set, '\0'); }, set, "AlignChr", nullptr},
      {"a row's column separator", [&] { walker.setColSep(row, "VDouble"); }, row, "LeftSep", "VDouble"},
      {"a body's width", [&] { walker.setWidth(body, 12.5, 7); }, body, "TblWd", "12.5"},
      {"with its unit", [] {}, body, "TblUnits", "percent"},
      {"a body's height", [&] { walker.setHeight(body, 3.0, 1); }, body, "TblHt", "3"},
      {"sharing the unit", [] {}, body, "TblUnits", "points"},
      {"no text removes", [&] { walker.setUnits(body, nullptr); }, body, "TblUnits", nullptr},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_STREQ(specified(c.node, c.name), c.value) << c.what;
  }
  EXPECT_EQ(walker.alignCharacter(bare), '.');
  EXPECT_EQ(walker.alignCharacter(set), '\0');
  // The separator was written to the row as LeftSep and is read back by its property; the vertical
  // alignment was never set, so the caller's fallback returns.
  EXPECT_STREQ(walker.property(TableProperty::ColumnSeparator, row, "none"), "VDouble");
  EXPECT_STREQ(walker.property(TableProperty::VerticalAlign, row, "none"), "none");
}

using TableWalkerNavigation = TableWalkerTest;

TEST_F(TableWalkerNavigation, StartsFollowTheCellBeforeAndSpansReachDown) {
  // Row 0: a cell at column 2 over three columns, then one without a start.
  // Row 2 is covered at column 0 by a cell from two rows above.
  load("<TBLBODY><TBLCDEFS><TBLCDEF><TBLCDEF><TBLCDEF><TBLCDEF><TBLCDEF><TBLCDEF></TBLCDEFS><TBLROWS>"
       "<TBLROW><TBLCELL RowSpan=\"3\"><TBLCELL ColStart=\"2\"><TBLCELL ColStart=\"3\" ColSpan=\"3\"><TBLCELL>"
       "<TBLROW><TBLCELL ColStart=\"2\" ColSpan=\"5\"><TBLROW><TBLCELL ColStart=\"2\" ColSpan=\"5\">"
       "</TBLROWS></TBLBODY>");
  TableWalker walker(find("TBLBODY"), document_.get());
  // This cell has no ColStart, so it follows the one before it: start 2 plus span 3 gives column
  // 5.
  ASSERT_TRUE(walker.gotoCell(find("TBLCELL", 3)));
  EXPECT_EQ(walker.columnStart(), 5);
  // Column 0 of the third row has no cell of its own. The walk ends at the first cell, whose span
  // of 3 covers rows 0 to 2, and the current row becomes that cell's own row, 0.
  ASSERT_TRUE(walker.walkToCell({0, 1, 2, 1}));
  EXPECT_EQ(walker.currentCell(), find("TBLCELL", 0));
  EXPECT_EQ(walker.rowIndex(), 0);
  // Here a covering cell does not count: only a cell belonging to the given row is found, and that
  // row's one cell starts at column 1.
  EXPECT_FALSE(walker.findCellAtColumn(0, find("TBLROW", 2)));
  EXPECT_EQ(walker.lastRow(), find("TBLROW", 2));
  EXPECT_EQ(walker.rowIndex(), 2);
  EXPECT_EQ(walker.nthColumnDef(5), find("TBLCDEF", 5));
  // Indexes start at 0, so with six definitions 5 is the last and 6 is past the end.
  EXPECT_EQ(walker.nthColumnDef(6), nullptr);
  EXPECT_EQ(walker.cellElementId(), element("TBLCELL"));
}

TEST_F(TableWalkerNavigation, CellPositionAnswersOnlyForCellsOfItsOwnTable) {
  load("<P>x</P>");
  TableWalker first(nullptr, document_.get());
  TableWalker second(nullptr, document_.get());
  std::unique_ptr<Document> a(first.buildTable(2, 2, genericSet()));
  std::unique_ptr<Document> b(second.buildTable(2, 2, genericSet()));
  ASSERT_TRUE(a && b);
  // Both tables have the same shape, so a position could only be told apart by checking which
  // table the cell belongs to.
  DocNode* own = first.lastCell();
  DocNode* other = second.lastCell();
  CellPosition place;
  ASSERT_TRUE(first.cellPosition(own, place));
  EXPECT_EQ(place, (CellPosition{1, 1, 1, 1}));
  EXPECT_FALSE(first.cellPosition(other, place));
  EXPECT_FALSE(first.cellPosition(first.body(), place));
  EXPECT_EQ(first.cellColumn(other), -1);
  EXPECT_EQ(first.cellLastRow(own), 1);
}

TEST_F(TableWalkerNavigation, AnswersAgreeWithTheGridOfRandomTables) {
  for (uint32_t seed : tabletest::property_seeds()) {
    std::mt19937 random(seed);
    load("<P>x</P>");
    DocNode* body = tabletest::add_random_table(random, 1, *document_, find("DOC"), genericSet());
    // A malformed random tree stops the test here, before it could pass for a walker's mistake.
    // The seed in the message below lets a failing table be generated again.
    ASSERT_EQ(check_tree(document_->root()), "");
    TableWalker walker(body, document_.get());
    tabletest::expect_walker_agrees(walker, *document_, "seed " + std::to_string(seed));
  }
}

TEST_F(TableWalkerNavigation, StepsOnwardToTheCellsAWalkFromTheFirstRowFinds) {
  // Hundreds of rows with comments and instructions between rows and
  // cells, column starts and spans; a second table's cell is no cell of
  // the first.
  std::string rows;
  // Rows come in tens: the first has a cell reaching down into the second, whose cells therefore
  // begin at column 2. Those two rows have two cells and the other eight have three, so 300 rows
  // give 30 * 28 = 840 cells, above the 800 asserted below.
  for (int r = 0; r < 300; ++r) {
    if (r % 3 == 0) rows += "<!-- row --><?row>";
    rows += "<TBLROW>";
    if (r % 10 == 0)
      rows += "<TBLCELL RowSpan=\"2\"><TBLCELL ColSpan=\"2\">";
    else if (r % 10 == 1)
      rows += "<TBLCELL ColStart=\"2\"><!-- cell --><TBLCELL>";
    else
      rows += "<TBLCELL><TBLCELL><?cell><TBLCELL>";
  }
  load("<TBLBODY><TBLCDEFS><TBLCDEF><TBLCDEF><TBLCDEF></TBLCDEFS><TBLROWS>" + rows +
       "</TBLROWS></TBLBODY>" + tabletest::kTwoByTwo);
  DocNode* body = find("TBLBODY");
  std::vector<DocNode*> cells;
  for (DocNode* n = body; n; n = n->nextInTreeWithin(body))
    if (n->isElement() && n->elementId() == element("TBLCELL")) cells.push_back(n);
  ASSERT_GT(cells.size(), 800u);
  // Indexes run through the whole document, so the index equal to the first table's cell count is
  // the first cell of the second table.
  DocNode* other = find("TBLCELL", static_cast<int>(cells.size()));
  ASSERT_NE(other, nullptr);

  std::vector<DocNode*> inOrder = cells;
  std::vector<DocNode*> backwards(cells.rbegin(), cells.rend());
  std::vector<DocNode*> shuffled = cells;
  // The fixed seed keeps the order the same from run to run.
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  // Every third cell, with the same one twice, a cell of the other table
  // and none in between.
  std::vector<DocNode*> skipping;
  for (size_t i = 0; i < cells.size(); i += 3) {
    skipping.push_back(cells[i]);
    // The index moves in steps of three, so this happens at every tenth cell picked: cell 0 is
    // followed by cell 0 again, the foreign cell and null.
    if (i % 30 == 0) skipping.insert(skipping.end(), {cells[i], other, nullptr});
  }
  struct Case {
    const char* what;
    const std::vector<DocNode*>& order;
  } cases[] = {{"in order", inOrder}, {"backwards", backwards}, {"shuffled", shuffled}, {"skipping", skipping}};
  for (const Case& c : cases) {
    // One walker is kept for the whole order, so each step starts from wherever the last one left
    // it, a refused cell included. The fresh walker made for each cell has no such past and
    // supplies the expected answer.
    TableWalker onward(body, document_.get());
    for (size_t i = 0; i < c.order.size(); ++i) {
      DocNode* cell = c.order[i];
      TableWalker fresh(body, document_.get());
      const bool expected = fresh.gotoCell(cell);
      ASSERT_EQ(onward.gotoCellOnward(cell), expected) << c.what << " " << i;
      // After a refusal no position is compared; what counts is that the next valid cell is still
      // reached.
      if (!expected) continue;
      ASSERT_EQ(onward.currentCell(), cell) << c.what << " " << i;
      ASSERT_EQ(onward.currentRow(), fresh.currentRow()) << c.what << " " << i;
      ASSERT_EQ(onward.position(), fresh.position()) << c.what << " " << i;
    }
  }
}

using TableWalkerInterstitial = TableWalkerTest;

TEST_F(TableWalkerInterstitial, HiddenBetweenPartsShownAgainByKind) {
  loadFixture("interstitial.sgm");
  DocNode* body = find("TBLBODY");
  TableWalker walker(body, document_.get());
  std::vector<DocNode*> between;
  for (DocNode* n = body->firstChild(); n; n = n->nextInTreeWithin(body))
    if (n->nodeKind() == NodeKind::Comment || n->nodeKind() == NodeKind::ProcessingInstruction) between.push_back(n);
  // Six nodes lie between parts, and the seventh is the comment inside a cell, which this walk of
  // the whole body also meets.
  ASSERT_EQ(between.size(), 7u);
  // Cells are not entered: the comment after "a" is the cell's content.
  DocNode* inCell = find("P")->next();
  walker.hideInterstitialNodes();
  // Hiding leaves only the comment inside the cell visible.
  for (DocNode* n : between) EXPECT_EQ(n->isVisible(), n == inCell);
  // The argument decides about comments; instructions come back either way. The check includes the
  // comment inside the cell, which was visible until now and is expected hidden after this call.
  walker.showInterstitialNodes(false);
  for (DocNode* n : between) EXPECT_EQ(n->isVisible(), n->nodeKind() == NodeKind::ProcessingInstruction);
  walker.showInterstitialNodes(true);
  for (DocNode* n : between) EXPECT_TRUE(n->isVisible());
}

}  // namespace

// What the caret moves and the walk over a table's cells ask of the table
// editor, once it is installed: a graphical table is walked by its cells'
// starts (the cell under a cell spanning down starts at column 1), other
// tables are left to the walk by roles.
using TableWalkerService = TableWalkerTest;

TEST_F(TableWalkerService, GraphicalTablesAreWalkedByTheWalker) {
  // The walk and the hooks used below are answered by the installed editor, so this comes first.
  install_table_editor();
  load(std::string("<P>x</P>") + tabletest::kTwoByTwo);
  DocNode* plain = find("TBLBODY");
  DocNode* plainRow = find("TBLROW");
  // The first tile fills column 0 over both rows; the other two lie one above the other in column
  // 1.
  std::vector<tabletest::Tile> tiles = {{0, 0, 2, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}};
  DocNode* body = tabletest::build_tiled_table(*document_, find("DOC"), genericSet(), tiles, 2, 2);
  // Ownership moves but the tree stays where it is, so the node pointers taken above remain valid.
  // From here on the document is reached through the view.
  DocView view(document_.release(), nullptr);  // the window owns its document
  std::vector<tabletest::GridCell> cells = tabletest::grid_cells(*view.document(), body);
  ASSERT_EQ(cells.size(), 3u);
  DocNode* under = cells[2].node;

  std::unique_ptr<TableWalk> walk = make_table_walk(view, body);
  ASSERT_NE(walk->firstRow(), nullptr);
  EXPECT_EQ(walk->cellAtColumn(0), cells[0].node);
  ASSERT_NE(walk->nextRow(), nullptr);
  // The tall cell covers column 0 here but starts in the row above, so it is not an answer for
  // this row.
  EXPECT_EQ(walk->cellAtColumn(0), nullptr);
  EXPECT_EQ(walk->cellAtColumn(1), under);
  EXPECT_EQ(walk->columnOf(under), 1);
  EXPECT_EQ(walk->cellOf(under->firstChild()), under);
  EXPECT_EQ(walk->nextRow(), nullptr);
  // A row of the other table is refused, although it is in the same document.
  EXPECT_FALSE(walk->gotoRow(plainRow));
  EXPECT_EQ(walk->lastCell(), nullptr);

  auto first_cell = doc_view_table_hooks().firstCell;
  ASSERT_NE(first_cell, nullptr);
  EXPECT_EQ(first_cell(view, body), cells[0].node);
  EXPECT_EQ(first_cell(view, plain), nullptr);
}
