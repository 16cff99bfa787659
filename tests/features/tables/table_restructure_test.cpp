/*
 * Drives TableWalker's row and column insertion, deletion and restoring on parsed tables, and
 * judges the outcome by a letter picture of the grid, by cell attributes or by the markup of the
 * whole document. The fixed cases start from a freshly parsed fixture table, while the random test
 * keeps one walker through a run of changes, so that state left over from an earlier step can
 * show. After a change check_tree must answer an empty string. The test that provokes failures
 * catches them in a frame and clears them there, so that none stays pending for the next attempt.
 */
#include <array>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "document/tree/element_node.h"
#include "document/tree/tree_check.h"
#include "features/tables/table_element_set.h"
#include "features/tables/table_walker.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "tests/features/tables/generated_table.h"
#include "tests/features/tables/table_grid.h"
#include "tests/features/tables/table_test_support.h"

namespace {

using tabletest::GridCell;

class TableRestructure : public tabletest::TablesTest {
 protected:
  // Table n of spans.sgm: 0 "AB/AC", 1 "GGGH/GGGI", 2 "JK/JL/JM".
  TableWalker& spansTable(int n) {
    // Parsing anew keeps the edits of one case out of the next. It also ends the document that the
    // previous walker worked on, so a reference returned earlier must not be used after another
    // call.
    loadFixture("spans.sgm");
    walker_ = std::make_unique<TableWalker>(find("TBLBODY", n), document_.get());
    return *walker_;
  }
  std::string picture() {
    // The grid is worked out from the document's nodes, not from the walker's own row and column
    // counts, so the picture shows what a change really left in the tree.
    std::vector<GridCell> cells = tabletest::grid_cells(*document_, walker_->body());
    return tabletest::grid_of(walker_->body(), cells).picture;
  }
  const char* attribute(const char* label, const char* name) {
    for (const GridCell& cell : tabletest::grid_cells(*document_, walker_->body()))
      if (tabletest::label_of(cell.node) == label[0]) {
        const char* value = nullptr;
        // The value stays null unless the call fills it in. EXPECT_STREQ treats null as different
        // from an expected text, so an absent attribute fails the test instead of crashing it.
        static_cast<ElementNode*>(cell.node)->getAttribute(name, BuilderAttributeRules(rules_->elementRules()), &value);
        return value;
      }
    return "no such cell";
  }
  // The kind of the failure the body raised, -1 for none.
  static int failureKind(const std::function<void()>& body) {
    int kind = -1;
    catch_frame(body, [&] {
      // The kind has to be copied out before the next statement clears the pending failure;
      // clearing it lets the caller go on with further changes.
      kind = current_failure()->kind();
      set_pending_failure(nullptr);
    });
    return kind;
  }

  std::unique_ptr<TableWalker> walker_;
};

TEST_F(TableRestructure, RowsAndColumnsGoInWithSpansKeptConsistent) {
  struct Case {
    const char* what;
    int table;
    // The index names a gap, counted from 0. In "AB/AC" gap 1 lies between the two rows, so
    // insertRow(1, ...) gives "AB/A+/AC" with either flag: A crosses the gap and grows from
    // RowSpan 2 to 3, and C moves from RowStart 2 to 3. A deletion returns a document, which the
    // cases here delete themselves.
    std::function<void(TableWalker&)> change;
    const char* picture;
    std::vector<std::array<const char*, 3>> attributes;  // label, name, value
  } cases[] = {
      {"above a first row whose cell spans down", 0, [](TableWalker& w) { w.insertRow(0, true); }, "++/AB/AC",
       {{"A", "RowSpan", "2"}, {"C", "RowStart", "3"}}},
      {"below a row a spanning cell crosses", 0, [](TableWalker& w) { w.insertRow(1, false); }, "AB/A+/AC",
       {{"A", "RowSpan", "3"}, {"C", "RowStart", "3"}}},
      {"above the second row", 0, [](TableWalker& w) { w.insertRow(1, true); }, "AB/A+/AC",
       {{"A", "RowSpan", "3"}}},
      {"below the last row", 0, [](TableWalker& w) { w.insertRow(2, false); }, "AB/AC/++", {{"A", "RowSpan", "2"}}},
      {"a column inside a cell over three", 1, [](TableWalker& w) { w.insertColumn(1, -1, true); }, "GGGGH/GGGGI",
       {{"G", "ColSpan", "4"}, {"I", "ColStart", "5"}}},
      {"the first column beside a spanning cell", 1, [](TableWalker& w) { w.insertColumn(0, -1, true); },
       "+GGGH/+GGGI", {{"G", "ColStart", "2"}}},
      {"after the last column", 1, [](TableWalker& w) { w.insertColumn(4, -1, false); }, "GGGH+/GGGI+", {}},
      {"after a cell spanning down", 0, [](TableWalker& w) { w.insertColumn(1, -1, false); }, "A+B/A+C",
       {{"C", "ColStart", "3"}}},
      {"a row out of a spanning cell", 2, [](TableWalker& w) { delete w.deleteRow(1); }, "JK/JM",
       {{"J", "RowSpan", "2"}, {"M", "RowStart", "2"}}},
      {"a column of single cells", 1, [](TableWalker& w) { delete w.deleteColumn(3, nullptr, false); }, "GGG/GGG",
       {}},
  };
  for (const Case& c : cases) {
    TableWalker& walker = spansTable(c.table);
    c.change(walker);
    EXPECT_EQ(check_tree(document_->root()), "") << c.what;
    EXPECT_EQ(picture(), c.picture) << c.what;
    for (const auto& [label, name, value] : c.attributes) EXPECT_STREQ(attribute(label, name), value) << c.what;
  }
}

TEST_F(TableRestructure, DeleteThenRestoreGivesTheSameMarkup) {
  struct Case {
    int table;
    bool row;
    int32_t index;
    const char* between;  // the picture with the row or column gone
  } cases[] = {
      {2, true, 1, "JK/JM"}, {2, false, 0, "K/L/M"}, {1, false, 3, "GGG/GGG"},
      {0, false, 0, "B/C"},  {0, false, 1, "A/A"},
  };
  for (const Case& c : cases) {
    TableWalker& walker = spansTable(c.table);
    std::string before = tabletest::markup_of(*document_);
    std::string what = std::string(c.row ? "row " : "column ") + std::to_string(c.index) + " of table " +
                       std::to_string(c.table);
    Document* fragment = c.row ? walker.deleteRow(c.index) : walker.deleteColumn(c.index, nullptr, false);
    ASSERT_NE(fragment, nullptr) << what;
    // Looked at while the row or column is gone, because a deletion and a restore that both did
    // nothing would pass the markup comparison below. Taking column 1 out of "AB/AC", for
    // instance, must leave "A/A".
    EXPECT_EQ(picture(), c.between) << what;
    if (c.row)
      walker.restoreRow(fragment, c.index);
    else
      walker.restoreColumn(fragment, c.index);
    EXPECT_EQ(check_tree(document_->root()), "") << what;
    EXPECT_EQ(tabletest::markup_of(*document_), before) << what;
  }
}

// Each node the change makes fails in turn: the table ends unchanged (and
// the failure reaches the caller) or fully changed.
TEST_F(TableRestructure, FailingNodeCreationLeavesTheTableUnchangedOrWhole) {
  struct Case {
    const char* what;
    int table;
    std::function<void(TableWalker&)> change;
  } cases[] = {
      {"row above", 0, [](TableWalker& w) { w.insertRow(0, true); }},
      {"row below", 0, [](TableWalker& w) { w.insertRow(2, false); }},
      {"row under a spanning cell", 0, [](TableWalker& w) { w.insertRow(1, false); }},
      {"column between", 0, [](TableWalker& w) { w.insertColumn(1, -1, false); }},
      {"last column", 0, [](TableWalker& w) { w.insertColumn(2, -1, false); }},
      {"first column", 1, [](TableWalker& w) { w.insertColumn(0, -1, true); }},
  };
  for (const Case& c : cases) {
    // A first run with no failure set records the markup of the completed change, against which
    // the last round of the loop is compared.
    c.change(spansTable(c.table));
    const std::string changed = tabletest::markup_of(*document_);
    int n = 1;
    // Round n makes the nth creation fail on a fresh table. The loop has no fixed end: it stops at
    // the first n that is larger than the number of nodes the change creates, when nothing fires
    // and the change completes.
    for (;; ++n) {
      TableWalker& walker = spansTable(c.table);
      const std::string before = tabletest::markup_of(*document_);
      set_table_walker_creation_failure(n);
      int kind = failureKind([&] { c.change(walker); });
      bool fired = table_walker_creation_failure_fired();
      // Switched off before the next round parses its table and records its starting markup.
      set_table_walker_creation_failure(0);
      std::string what = std::string(c.what) + " failing creation " + std::to_string(n);
      EXPECT_EQ(check_tree(document_->root()), "") << what;
      EXPECT_EQ(kind, fired ? AppFail::OutOfMemory : -1) << what;
      EXPECT_EQ(tabletest::markup_of(*document_), fired ? before : changed) << what;
      if (!fired) break;
    }
    // The loop leaves n one above the number of creations that failed, so 3 is the smallest value
    // accepted and stands for two failed creations.
    EXPECT_GT(n, 2) << c.what;  // at least the row or definition and one cell
  }
}

// Whether deleting the row (column) and restoring it is exact: every cell
// over it lies wholly in it or spans across it.
bool removable(const std::vector<GridCell>& cells, bool row, int index) {
  for (const GridCell& cell : cells) {
    int first = row ? cell.row : cell.column;
    int last = first + (row ? cell.rowSpan : cell.columnSpan) - 1;
    if (index < first || index > last) continue;
    // A cell that begins or ends at the index but reaches beyond it is neither alone nor across,
    // and rules the deletion out. Row 0 of "AB/AC" is refused because A covers rows 0 to 1; row 1
    // of "JK/JL/JM" is accepted because J covers rows 0 to 2 and L lies in row 1 alone.
    bool alone = first == index && last == index;
    bool across = first < index && last > index;
    if (!alone && !across) return false;
  }
  return true;
}

TEST_F(TableRestructure, RandomChangesKeepTheGridValidAndDeletionsRestoreExactly) {
  TableElementSet set(rules_.get());
  ASSERT_TRUE(set.lookupNames({"TBLBODY", "TBLCDEFS", "TBLCDEF", "TBLROWS", "TBLROW", "TBLCELL"}));
  for (uint32_t seed : tabletest::property_seeds()) {
    // The generator is seeded per round and the messages carry seed and step, so a failing
    // sequence can be run again.
    std::mt19937 random(seed);
    load("<P>x</P>");
    TableWalker walker(tabletest::add_random_table(random, 2, *document_, find("DOC"), set), document_.get());
    for (int step = 0; step < 12; ++step) {
      std::vector<GridCell> cells = tabletest::grid_cells(*document_, walker.body());
      int32_t rowCount = walker.rowCount();
      int32_t columnCount = walker.columnCount();
      bool row = random() % 2 == 0;
      int32_t count = row ? rowCount : columnCount;
      // One more than the count is allowed for, since an insertion may go after the last row or
      // column: with 3 rows the index runs from 0 to 3. The deletion branch has to exclude the top
      // value itself.
      auto index = static_cast<int32_t>(random() % static_cast<uint32_t>(count + 1));
      bool flag = random() % 2 == 0;
      std::string what = "seed " + std::to_string(seed) + " step " + std::to_string(step) + (row ? " row " : " column ") +
                         std::to_string(index);
      // At 8 rows or columns no more are inserted, and the step tries a deletion instead. As
      // deletions are undone within their step, only insertions change the table from one step to
      // the next. A step whose deletion isn't possible just repeats the checks.
      if (random() % 2 == 0 && count < 8) {
        what += " " + tabletest::grid_of(walker.body(), cells).picture + (flag ? " flag" : "");
        row ? walker.insertRow(index, flag) : walker.insertColumn(index, -1, flag);
        what += " inserted";
      } else if (index < count && count > 1 && removable(cells, row, index)) {
        std::string before = tabletest::markup_of(*document_);
        Document* fragment = row ? walker.deleteRow(index) : walker.deleteColumn(index, nullptr, false);
        ASSERT_NE(fragment, nullptr) << what;
        // A fatal failure inside the helper only returns from the helper; the macro makes it end
        // this test as well, before a restore is tried on a walker that no longer matches its
        // document.
        ASSERT_NO_FATAL_FAILURE(tabletest::expect_walker_agrees(walker, *document_, what + " deleted"));
        row ? walker.restoreRow(fragment, index) : walker.restoreColumn(fragment, index);
        EXPECT_EQ(tabletest::markup_of(*document_), before) << what;
        what += " restored";
      }
      ASSERT_EQ(check_tree(document_->root()), "") << what;
      ASSERT_NO_FATAL_FAILURE(tabletest::expect_walker_agrees(walker, *document_, what));
    }
  }
}

}  // namespace
