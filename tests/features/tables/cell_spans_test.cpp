/*
 * Runs the cell extension, contraction and absorption calls of TableWalker on small tables written
 * as markup and on random ones. A test builds its table, finds a cell by its one-letter label,
 * makes the change and compares either the grid drawn as letters or the whole document's markup.
 * The fixture keeps one walker for the current table, so a table must be built before labels are
 * looked up or pictures drawn. Refusals are tested both as quiet results and as raised failures,
 * whose text is caught and compared. Undo is tested by requiring markup identical to a copy taken
 * before the change.
 */
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/tree/element_node.h"
#include "document/tree/tree_check.h"
#include "features/tables/cell_span_errors.h"
#include "features/tables/graphical_table.h"
#include "features/tables/table_element_set.h"
#include "features/tables/table_walker.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "tests/features/tables/generated_table.h"
#include "tests/features/tables/table_grid.h"
#include "tests/features/tables/table_test_support.h"

namespace {

using tabletest::GridCell;

// One-row and two-row tables, each cell labelled by its letter.
std::string table_of(const std::vector<std::string>& rows, int columns) {
  std::string markup = "<TBLBODY><TBLCDEFS>";
  // TBLCDEF is written without an end tag, one per column, so the number of definitions must agree
  // with the columns the rows use.
  for (int c = 0; c < columns; ++c) markup += "<TBLCDEF>";
  markup += "</TBLCDEFS><TBLROWS>";
  for (const std::string& row : rows) markup += "<TBLROW>" + row + "</TBLROW>";
  return markup + "</TBLROWS></TBLBODY>";
}

std::string cell(char label, const std::string& attributes = "") {
  // The string operand on the left makes the label append as a character. With 'a' and ColSpan="2"
  // the result is <TBLCELL ColSpan="2"><P>a</P></TBLCELL>; without attributes no blank follows the
  // tag name.
  return "<TBLCELL" + (attributes.empty() ? "" : " " + attributes) + "><P>" + label + "</P></TBLCELL>";
}

// The failure's lines as one text.
std::string message_of(AppFail& failure) {
  std::string all;
  // The list ends at a null entry and may itself be null. Empty lines are skipped, and a single
  // blank goes between the kept ones, so the expected messages can be written as one sentence.
  for (const char* const* line = failure.messageLines(); line && *line; ++line)
    if (**line) all += (all.empty() ? "" : " ") + std::string(*line);
  return all;
}

class CellSpans : public tabletest::TablesTest {
 protected:
  // Loads first, because the walker is built from the new document and its TBLBODY. The assignment
  // destroys the previous walker, so a reference from an earlier call must not be used after this
  // one.
  TableWalker& table(const std::string& markup) {
    load(markup);
    walker_ = std::make_unique<TableWalker>(find("TBLBODY"), document_.get());
    return *walker_;
  }
  // The cell labelled so.
  DocNode* labelled(char label) {
    // Gives the first match in grid order, or null when no cell has the label. Cells are read
    // afresh from the document, so it also works after a change has moved a cell.
    for (const GridCell& c : tabletest::grid_cells(*document_, walker_->body()))
      if (tabletest::label_of(c.node) == label) return c.node;
    return nullptr;
  }
  // Draws one character per grid slot, with rows parted by a slash. A cell that spans repeats its
  // letter, a new cell without a label shows as a plus, and a slot no cell covers shows as a dot:
  // "aa+" is a two-column a beside a new cell.
  std::string picture() {
    return tabletest::grid_of(walker_->body(), tabletest::grid_cells(*document_, walker_->body())).picture;
  }
  // The message of the failure the body raised ("" for none).
  static std::string refusal(const std::function<void()>& body) {
    // The handler takes the failure over by detaching it, so it must copy the text before deleting
    // it, and a static failure must not be deleted. Silent failures get a word of their own, which
    // keeps them apart from the empty text of a body that raised nothing.
    std::string text;
    catch_frame(body, [&] {
      AppFail* failure = detach_pending_failure();
      text = failure->kind() == AppFail::Silent ? "silent" : message_of(*failure);
      if (!failure->isStatic()) delete failure;
    });
    return text;
  }

  // Null until table() has run; labelled() and picture() use it without a test.
  std::unique_ptr<TableWalker> walker_;
};

// The order carries meaning: the random test casts the numbers 0 to 3 to this type and adds one to
// get a contraction code, so kUp, which is 2, becomes code 3, the top.
enum Extend { kRight, kLeft, kUp, kDown };

// With raise false a refusal is just a null list; with raise true it is raised as a failure. The
// final return serves only values outside the four enumerators.
CellList check(TableWalker& walker, Extend direction, DocNode* node, bool requireEmpty, bool raise) {
  switch (direction) {
    case kRight: return walker.checkExtendRight(node, requireEmpty, raise);
    case kLeft: return walker.checkExtendLeft(node, requireEmpty, raise);
    case kUp: return walker.checkExtendUp(node, requireEmpty, raise);
    case kDown: return walker.checkExtendDown(node, requireEmpty, raise);
  }
  return nullptr;
}

TEST_F(CellSpans, RefusedExtensionsNameTheCellInTheWay) {
  const std::string abc = table_of({cell('a') + cell('b') + cell('c')}, 3);
  const std::string square = table_of({cell('a') + cell('b'), cell('c') + cell('d')}, 2);
  // An extension may not take part of a cell. In the fifth case d covers columns 1 and 2 while b
  // needs only column 2 below it, so d is in the way; in the seventh, l would need just the middle
  // row of j, which covers rows 1 to 3.
  struct Case {
    std::string table;
    char label;
    Extend direction;
    // Set only for the last case: there b is otherwise free to be taken, and its text alone causes
    // the refusal.
    bool requireEmpty;
    const char* message;
  } cases[] = {
      {square, 'a', kLeft, false,
       "Could not extend cell left because the cell in row 1, column 1 has no cell to the left of it."},
      {abc, 'c', kRight, false,
       "Could not extend cell right because the cell in row 1, column 4 has no cell to the right of it."},
      {square, 'b', kUp, false, "Could not extend cell up because the cell in row 1, column 2 has no cell above it."},
      {square, 'd', kDown, false,
       "Could not extend cell down because the cell in row 3, column 2 has no cell below it."},
      {table_of({cell('a') + cell('b') + cell('c'), cell('d', "ColSpan=\"2\"") + cell('e')}, 3), 'b', kDown, false,
       "Could not extend cell down because the cell in row 2, column 1 starts before column 2."},
      {table_of({cell('a') + cell('b', "ColSpan=\"2\""), cell('c') + cell('d') + cell('e')}, 3), 'a', kRight, false,
       "Could not extend cell right because the cell in row 1, column 2 spans past column 2."},
      {table_of({cell('j', "RowSpan=\"3\"") + cell('k'), cell('l', "ColStart=\"2\""), cell('m', "ColStart=\"2\"")}, 2),
       'l', kLeft, false,
       "Could not extend cell left because the cell which spans column 1 starts before row 2."},
      {table_of({cell('a', "RowSpan=\"2\"") + cell('b'), cell('c', "ColStart=\"2\"")}, 2), 'b', kLeft, false,
       "Could not extend cell left because the cell in row 1, column 1 spans past row 1."},
      {square, 'a', kRight, true, "Could not extend cell right because the cell in row 1, column 2 is not empty."},
  };
  for (const Case& c : cases) {
    TableWalker& walker = table(c.table);
    // A check must not touch the document, whether it refuses quietly or raises, so the markup is
    // compared after both calls.
    const std::string before = tabletest::markup_of(*document_);
    DocNode* node = labelled(c.label);
    ASSERT_NE(node, nullptr) << c.message;
    EXPECT_TRUE(check(walker, c.direction, node, c.requireEmpty, false) == nullptr) << c.message;
    EXPECT_FALSE(failure_pending()) << c.message;
    EXPECT_EQ(refusal([&] { check(walker, c.direction, node, c.requireEmpty, true); }), c.message);
    EXPECT_EQ(tabletest::markup_of(*document_), before) << c.message;
  }
}

TEST_F(CellSpans, AllowedChecksListTheCellsTheExtensionTakes) {
  // "abc/ddc": d spans two columns, c two rows.
  TableWalker& walker = table(table_of({cell('a') + cell('b') + cell('c', "RowSpan=\"2\""), cell('d', "ColSpan=\"2\"")}, 3));
  // An empty string means refused. Going up, d needs both columns it covers and so takes a and b;
  // going down, a meets d, which reaches past column 1; going right, b meets c, which reaches past
  // row 1.
  struct Case {
    char label;
    Extend direction;
    std::string taken;
  } cases[] = {{'a', kRight, "b"}, {'a', kDown, ""}, {'b', kLeft, "a"}, {'d', kUp, "ab"}, {'b', kRight, ""}};
  for (const Case& c : cases) {
    CellList list = check(walker, c.direction, labelled(c.label), false, false);
    std::string taken;
    for (NodeListEntry* e = list.get(); e; e = e->next) taken += tabletest::label_of(e->node);
    EXPECT_EQ(taken, c.taken) << c.label << " " << c.direction;
    // A refusal is a null list, not a list without entries.
    EXPECT_EQ(list != nullptr, !c.taken.empty()) << c.label << " " << c.direction;
  }
  // A cell of another table is refused silently.
  loadFixture("spans.sgm");
  // The walker is built on the first TBLBODY and the cell comes from the second, so the cell lies
  // outside the table the walker works on.
  TableWalker first(find("TBLBODY", 0), document_.get());
  DocNode* other = tabletest::element_child(tabletest::element_child(tabletest::element_child(find("TBLBODY", 1), 1), 0), 0);
  EXPECT_EQ(refusal([&] { first.checkExtendRight(other, false, true); }), "silent");
  EXPECT_FALSE(first.checkContract(other, false, 1));
}

TEST_F(CellSpans, ContractionRefusalsAndSpans) {
  TableWalker& walker = table(table_of({cell('a', "ColSpan=\"2\"") + cell('b', "RowSpan=\"2\""), cell('c') + cell('d')}, 3));
  // Codes 1 and 2 take a column away and need a column span above one; codes 3 and 4 take a row
  // away and need a row span above one. Thus b, one column wide and two rows high, allows 4 but
  // not 1.
  struct Case {
    char label;
    int code;
    const char* message;  // "" when allowed
  } cases[] = {
      {'a', 1, ""},
      {'a', 2, ""},
      {'a', 3, "Could not contract the table cell because it only spans a single row."},
      {'c', 2, "Could not contract the table cell because it only spans a single column."},
      {'b', 4, ""},
      {'b', 1, "Could not contract the table cell because it only spans a single column."},
  };
  for (const Case& c : cases) {
    DocNode* node = labelled(c.label);
    // Here the raise flag comes before the code. The expected result is true exactly when the
    // message is empty.
    EXPECT_EQ(walker.checkContract(node, false, c.code), !*c.message) << c.label << c.code;
    EXPECT_EQ(refusal([&] { walker.checkContract(node, true, c.code); }), c.message) << c.label << c.code;
  }
}

TEST_F(CellSpans, ExtensionsAndContractionsReshapeTheGrid) {
  // An extension replaces the neighbour's letter, while a contraction leaves a new cell in the
  // freed slots. For the contraction from the top, c covers rows 2 to 4; row 2 gets the new cell
  // and c keeps rows 3 and 4, giving "ab/+d/ce/cf".
  struct Case {
    const char* what;
    std::string table;
    char label;
    std::function<void(TableWalker&, DocNode*)> change;
    const char* picture;
  } cases[] = {
      {"right over one cell", table_of({cell('a') + cell('b') + cell('c')}, 3), 'a',
       [](TableWalker& w, DocNode* n) { w.extendRight(n); }, "aac"},
      {"left over one cell", table_of({cell('a') + cell('b') + cell('c')}, 3), 'c',
       [](TableWalker& w, DocNode* n) { w.extendLeft(n); }, "acc"},
      {"down over a row", table_of({cell('a') + cell('b'), cell('c') + cell('d')}, 2), 'b',
       [](TableWalker& w, DocNode* n) { w.extendDown(n); }, "ab/cb"},
      {"up into the row above", table_of({cell('a') + cell('b'), cell('c') + cell('d')}, 2), 'c',
       [](TableWalker& w, DocNode* n) { w.extendUp(n); }, "cb/cd"},
      {"contracted from the right", table_of({cell('a', "ColSpan=\"3\"")}, 3), 'a',
       [](TableWalker& w, DocNode* n) { w.contractFromRight(n); }, "aa+"},
      {"contracted from the left", table_of({cell('a', "ColSpan=\"3\"")}, 3), 'a',
       [](TableWalker& w, DocNode* n) { w.contractFromLeft(n); }, "+aa"},
      {"contracted from the bottom", table_of({cell('a', "RowSpan=\"2\"") + cell('b'), cell('c', "ColStart=\"2\"")}, 2),
       'a',
       [](TableWalker& w, DocNode* n) { w.contractFromBottom(n); }, "ab/+c"},
      // Rows 2 to 4: a one-row cell stays in row 2, the cell moves to row 3.
      {"contracted from the top",
       table_of({cell('a') + cell('b'), cell('c', "RowSpan=\"3\"") + cell('d'), cell('e', "ColStart=\"2\""),
                 cell('f', "ColStart=\"2\"")},
                2),
       'c', [](TableWalker& w, DocNode* n) { w.contractFromTop(n); }, "ab/+d/ce/cf"},
  };
  for (const Case& c : cases) {
    TableWalker& walker = table(c.table);
    DocNode* node = labelled(c.label);
    c.change(walker, node);
    // An empty text means the tree check found nothing to report. It covers the node links, which
    // the picture alone would not show.
    EXPECT_EQ(check_tree(document_->root()), "") << c.what;
    EXPECT_EQ(picture(), c.picture) << c.what;
    EXPECT_TRUE(tabletest::grid_of(walker.body(), tabletest::grid_cells(*document_, walker.body())).valid) << c.what;
  }
  // The contracted cell of the last case carries its content to row 3.
  EXPECT_EQ(labelled('c')->parent(), tabletest::element_children(walker_->rowsElement())[2]);
}

// Each extension and its restore, also through absorbRange with the flag
// (afterAbsorb changes nothing in the walker): the same markup again.
TEST_F(CellSpans, RestoringAbsorbedCellsGivesTheMarkupBack) {
  // Every start and span written, as an undo must give them back.
  auto at = [](char label, int column) {
    return cell(label, "ColStart=\"" + std::to_string(column) + "\" ColSpan=\"1\" RowSpan=\"1\"");
  };
  const std::string table3x3 =
      table_of({at('a', 1) + at('b', 2) + at('c', 3), at('d', 1) + at('e', 2) + at('f', 3), at('g', 1) + at('h', 2) + at('i', 3)},
               3);
  struct Case {
    char label;
    Extend direction;
    const char* extended;
  } cases[] = {{'e', kUp, "aec/def/ghi"}, {'e', kDown, "abc/def/gei"}, {'e', kLeft, "abc/eef/ghi"},
               {'e', kRight, "abc/dee/ghi"}, {'a', kRight, "aac/def/ghi"}, {'i', kUp, "abc/dei/ghi"}};
  // Each case loads the table anew, so none depends on the restore of the one before.
  for (const Case& c : cases) {
    TableWalker& walker = table(table3x3);
    const std::string before = tabletest::markup_of(*document_);
    DocNode* node = labelled(c.label);
    std::unique_ptr<AbsorbedCells> record;
    switch (c.direction) {
      case kRight: record = walker.extendRight(node); break;
      case kLeft: record = walker.extendLeft(node); break;
      case kUp: record = walker.extendUp(node); break;
      case kDown: record = walker.extendDown(node); break;
    }
    ASSERT_TRUE(record != nullptr) << c.label << c.direction;
    // All cells are one by one, so a single step takes exactly one neighbour.
    EXPECT_EQ(record->count(), 1u) << c.label << c.direction;
    // Proves the table really changed, as otherwise the comparison after the restore would show
    // nothing.
    EXPECT_EQ(picture(), c.extended) << c.label << c.direction;
    walker.restoreAbsorbedCells(*record);
    EXPECT_EQ(check_tree(document_->root()), "") << c.label << c.direction;
    EXPECT_EQ(tabletest::markup_of(*document_), before) << c.label << c.direction;
  }
  TableWalker& walker = table(table3x3);
  const std::string before = tabletest::markup_of(*document_);
  // Takes d, e, g and h, the first two columns of the last two rows. No cell grows into the space,
  // hence the dots in the picture below.
  std::unique_ptr<AbsorbedCells> record = walker.absorbRange(0, 1, 1, 2, true);
  ASSERT_TRUE(record != nullptr);
  EXPECT_EQ(record->count(), 4u);
  EXPECT_EQ(picture(), "abc/..f/..i");
  EXPECT_TRUE(walker.absorbRow(5, true, 0, 1) == nullptr);  // no such row
  walker.restoreAbsorbedCells(*record);
  EXPECT_EQ(tabletest::markup_of(*document_), before);
}

// A failing node creation while cells are absorbed leaves the table as it
// was and the failure reaches the caller.
TEST_F(CellSpans, FailingAbsorptionPutsTheCellsBack) {
  // The cell a lies over three cells, so extending it down has several to absorb, and a failure
  // can strike when some are already gone.
  const std::string markup = table_of(
      {cell('a', "ColSpan=\"3\""), cell('b', "ColStart=\"1\"") + cell('c', "ColStart=\"2\"") + cell('d', "ColStart=\"3\"")}, 3);
  table(markup);
  const std::string before = tabletest::markup_of(*document_);
  // Makes the first node creation fail, then the second, and so on, until the extension finishes
  // without reaching the chosen one. That way each creation it performs fails once.
  for (int n = 1;; ++n) {
    TableWalker& walker = table(markup);
    // Armed only after the table is built, so that the count starts with the extension.
    set_table_walker_creation_failure(n);
    std::string message = refusal([&] { walker.extendDown(labelled('a')); });
    // Read before the next call switches the injected failure off, which must happen before the
    // loop can end or load another table.
    bool fired = table_walker_creation_failure_fired();
    set_table_walker_creation_failure(0);
    if (!fired) break;
    EXPECT_FALSE(message.empty()) << n;
    EXPECT_EQ(check_tree(document_->root()), "") << n;
    EXPECT_EQ(tabletest::markup_of(*document_), before) << n;
  }
}

// Random valid tables whose cells carry every start and span: random
// extensions, contractions and restores keep the table valid, and each
// undo (a restore, or the extension that takes the new cell back) gives
// the markup back byte for byte.
TEST_F(CellSpans, RandomSpanChangesStayValidAndUndoExactly) {
  TableElementSet set(rules_.get());
  ASSERT_TRUE(set.lookupNames({"TBLBODY", "TBLCDEFS", "TBLCDEF", "TBLROWS", "TBLROW", "TBLCELL"}));
  // Counts the undos that were fully compared; refused and kept changes do not add to it.
  int undone = 0;
  for (uint32_t seed : tabletest::property_seeds()) {
    std::mt19937 random(seed);
    load("<P>x</P>");
    DocNode* body = tabletest::add_random_table(random, 2, *document_, find("DOC"), set);
    TableWalker walker(body, document_.get());
    // Spans and row starts are written out even where they are 1, so that an undo which writes
    // them yields the same bytes. Grid rows count from zero and RowStart from one, hence the
    // addition.
    for (const GridCell& c : tabletest::grid_cells(*document_, body)) {
      walker.setAttribute(c.node, "ColSpan", std::to_string(c.columnSpan).c_str(), true);
      walker.setAttribute(c.node, "RowSpan", std::to_string(c.rowSpan).c_str(), true);
      walker.setAttribute(c.node, "RowStart", std::to_string(c.row + 1).c_str(), true);
    }
    GraphicalTable validator(document_.get(), body);
    auto shape = [&] { return tabletest::grid_of(body, tabletest::grid_cells(*document_, body)).picture; };
    for (int step = 0; step < 16; ++step) {
      // Read again at each step, since the step before may have removed, added or moved cells.
      std::vector<GridCell> cells = tabletest::grid_cells(*document_, body);
      const GridCell& target = cells[random() % cells.size()];
      DocNode* node = target.node;
      auto direction = static_cast<Extend>(random() % 4);
      // Built before the change, so a failing assertion shows the seed, the step and the grid it
      // started from. The position in it counts from zero.
      std::string what = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " at " +
                         std::to_string(target.row) + "," + std::to_string(target.column) + " dir " +
                         std::to_string(direction) + " " + tabletest::grid_of(body, cells).picture;
      const std::string before = tabletest::markup_of(*document_);
      bool extend = random() % 2 == 0;
      if (extend) {
        if (!check(walker, direction, node, false, false)) continue;
        std::unique_ptr<AbsorbedCells> record;
        switch (direction) {
          case kRight: record = walker.extendRight(node); break;
          case kLeft: record = walker.extendLeft(node); break;
          case kUp: record = walker.extendUp(node); break;
          case kDown: record = walker.extendDown(node); break;
        }
        ASSERT_TRUE(record != nullptr) << what;
        ASSERT_TRUE(validator.validate(false)) << what << " extended " << shape();
        // A kept change becomes the starting table of the next step, so later steps also meet
        // shapes that only extensions and contractions produce.
        if (random() % 2 == 0) continue;  // kept
        walker.restoreAbsorbedCells(*record);
      } else {
        // Codes 1 right, 2 left, 3 top, 4 bottom; each undone by the
        // extension the same way.
        static const Extend inverse[] = {kRight, kLeft, kUp, kDown};
        int code = static_cast<int>(direction) + 1;
        if (!walker.checkContract(node, false, code)) continue;
        switch (code) {
          case 1: walker.contractFromRight(node); break;
          case 2: walker.contractFromLeft(node); break;
          case 3: walker.contractFromTop(node); break;
          default: walker.contractFromBottom(node); break;
        }
        ASSERT_TRUE(validator.validate(false)) << what << " contracted " << shape();
        if (random() % 2 == 0) continue;  // kept
        // Asking for empty neighbours also proves that the contraction left no content in the
        // cells it made. The same node is used again, so it must still be the contracted cell,
        // even after a contraction from the top.
        ASSERT_TRUE(check(walker, inverse[code - 1], node, true, false) != nullptr) << what;
        std::unique_ptr<AbsorbedCells> record;
        switch (inverse[code - 1]) {
          case kRight: record = walker.extendRight(node); break;
          case kLeft: record = walker.extendLeft(node); break;
          case kUp: record = walker.extendUp(node); break;
          case kDown: record = walker.extendDown(node); break;
        }
        ASSERT_TRUE(record != nullptr) << what;
      }
      // These are assertions that end the test, because further steps on a damaged table would
      // only report follow-on errors.
      ASSERT_EQ(check_tree(document_->root()), "") << what;
      ASSERT_TRUE(validator.validate(false)) << what << " undone " << shape();
      ASSERT_EQ(tabletest::markup_of(*document_), before) << what;
      ++undone;
    }
  }
  // Guards against a run in which nearly all steps were refused or kept and hardly any undo was
  // compared.
  EXPECT_GT(undone, 50);
}

}  // namespace
