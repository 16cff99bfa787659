// Table boxes: the cell under a point through the column widths and row
// heights, border hits, and the caret answered through a cell's layout.
// Each cell's nested layout is a stand-in that answers fixed records.
#include "views/layout/element_range_box.h"

#include "tests/views/layout/layout_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "platform/qt/update_area.h"
#include "styles/lengths.h"
#include "styles/table_body_value.h"
#include "styles/table_cell_format_value.h"
#include "styles/table_column_item_value.h"
#include "styles/table_row_item_value.h"
#include "styles/table_units.h"
#include "styles/node_format.h"
#include "views/layout/table_cells.h"
#include "views/layout/segment_list.h"
#include "views/layout/structured_layout.h"
#include "document/tree/text_node.h"
#include "sgml/editable_rules.h"

namespace {

// A cell layout that answers a hit with the point's y as the offset and a
// caret at (7, 11) of height 9.
class CellLayout : public LayoutEngine {
 public:
  CellLayout(DocPaneWindow* view, DocNode* cell) : LayoutEngine(view), cell_(cell) {}
  void rebuild() override {}
  void moveToIndex(int32_t) override {}
  void moveToLocation(DocNode*, int32_t) override {}
  int32_t indexAtY(int32_t) override { return 0; }
  bool yOfIndex(int32_t, int32_t&) override { return false; }
  void scrollSteps(int32_t&, int32_t&) override {}
  int32_t extent() override { return 0; }
  void rangeRemoving(const DocLocation&) override {}
  void rangeInserted(const DocLocation&) override {}
  void nodeReplaced(DocNode*, DocNode*) override {}
  void formatChanged(DocNode*, FormatValue*) override {}
  void styleChanged(DocNode*, StyleRecord*) override {}
  int32_t extendDown(int32_t) override { return 0; }
  int32_t extendUp(int32_t) override { return 0; }
  int32_t dropTop(int32_t) override { return 0; }
  int32_t dropBottom(int32_t) override { return 0; }
  void restart(int32_t) override {}
  // Reads the mutable contentHeight, not a constant, so growth made by charInserted shows up the
  // next time the box measures its rows.
  int32_t height() override { return contentHeight; }
  void paint(int32_t, int32_t, const win::RECT&) override {}
  void caretBox(DocNode*, int32_t, bool, int32_t& x, int32_t& y, int32_t& h) override {
    x = 7;
    y = 11;
    h = 9;
  }
  void lineTop(DocNode*, int32_t, bool, int32_t& x, int32_t& y, bool&) override { x = y = 0; }
  // Reporting atEnd as true says that the position lies in the cell's last line. The caret test
  // relies on this: the box then answers with a row bottom or its own bottom, and the 20 given
  // here does not appear in the result.
  void lineBottom(DocNode*, int32_t, bool, int32_t& x, int32_t& y, bool& atEnd) override {
    x = 0;
    y = 20;
    atEnd = true;
  }
  // The point arrives already moved into the cell's content. Handing y back as the offset lets a
  // test read the box's shift directly: with the first row's top at 6 and a content offset of 2, a
  // box y of 16 comes back as offset 8.
  LayoutHit hitTest(int32_t x, int32_t y, DocNode*& node, int32_t& offset, bool&) override {
    node = cell_;
    offset = y;
    return LayoutHit{x, y, 10, 10, code};
  }
  int compareWithWindow(DocNode*, int32_t, bool) override { return 0; }
  void typingStarted() override {}
  void refreshText() override {}
  // Imitates typing that makes the cell taller. With growOnInsert at 0 the height stays at 20, and
  // with 30 it becomes 50. The growth adds up over calls, because contentHeight is never set back.
  bool charInserted(DocNode*, int32_t, int) override {
    contentHeight += growOnInsert;
    return true;
  }
  bool charDeleted(DocNode*, int32_t, int) override { return true; }
  void shiftAfterInsert(DocNode*, int32_t, int32_t) override {}
  void shiftAfterDelete(DocNode*, int32_t, int32_t) override {}
  int32_t snapY(int32_t v, int32_t, int32_t&) override { return v; }
  int32_t snapX(int32_t v, int32_t, int32_t&) override { return v; }

  // Public so that a test can choose the hit code the cell answers before it asks the box.
  int32_t code = kHitText;
  int32_t contentHeight = 20;
  int32_t growOnInsert = 0;

 private:
  DocNode* cell_;
};

// Builds the table tree by hand instead of loading it from markup, so every height and span is
// known in advance. The second row has a single cell, so cell_[1][1] stays null: that place
// belongs to cell (0, 1).
class ElementRangeBoxTest : public layouttest::LayoutTest {
 protected:
  // A table of two 100-pixel columns and rows 30 and 40 high under a top
  // inset of 5; cell (0, 1) spans both rows.
  void SetUp() override {
    layouttest::LayoutTest::SetUp();
    // A fatal failure in the base SetUp only leaves that function, so it has to be checked here
    // before options_ is used. On this early return root_ stays null, which TearDown allows for.
    if (HasFatalFailure()) return;
    uint16_t style = options_->styleId("DOC");
    root_ = new DocRootNode;
    body_ = add(root_, TablePartNode::Body, new TableBodyValue(style));
    DocNode* columns = add(body_, TablePartNode::ColumnDefs, new TableColumnValue(style));
    for (int c = 0; c < 2; ++c) {
      auto* value = new TableColumnItemValue(style);
      // Column widths are stored packed and in internal units, so the 100 pixels are converted
      // before they are set. The tests then expect the second column to start 100 pixels right of
      // tableLeft().
      value->setColumnWidth(packUnitValue(to_internal_units(100, StyleKind::Pixels, false), 0));
      add(columns, TablePartNode::ColumnDef, value);
    }
    auto* rowsValue = new TableRowValue(style);
    // The computed height of the Rows node acts as the inset above the first row, not as the sum
    // of the rows. The content height is therefore 5 + 30 + 40 = 75.
    rowsValue->setComputedHeight(5);
    rows_ = add(body_, TablePartNode::Rows, rowsValue);
    const int32_t heights[2] = {30, 40};
    for (int r = 0; r < 2; ++r) {
      auto* value = new TableRowItemValue(style);
      value->setComputedHeight(heights[r]);
      row_[r] = add(rows_, TablePartNode::Row, value);
    }
    // The last argument is the height of all the rows a cell covers, so the spanning cell gets 30
    // + 40 = 70.
    cell_[0][0] = addCell(row_[0], 0, 0, 1, 30);
    cell_[0][1] = addCell(row_[0], 0, 1, 2, 70);
    cell_[1][0] = addCell(row_[1], 1, 0, 1, 40);
  }
  void TearDown() override {
    // The tree goes first, before the base fixture is taken down, because the cells in it carry
    // layouts that were created on the pane.
    if (root_) root_->destroyTree();
    layouttest::LayoutTest::TearDown();
  }
  // Appends at the parent's current length, so children end up in the order of the calls. Rows and
  // cells must therefore be added from first to last.
  static DocNode* add(DocNode* parent, uint8_t role, FormatValue* value) {
    auto* node = new TablePartNode(1, role);
    node->setFormatValue(value);
    parent->appendChild(node, parent->length());
    return node;
  }
  DocNode* addCell(DocNode* row, int r, int c, int rowSpan, int32_t height) {
    auto* value = new TableCellFormatValue(options_->styleId("DOC"));
    value->setStartRow(r);
    value->setStartColumn(c);
    // The span is stored as the index of the last row covered, inclusive. A cell starting at row 0
    // with a span of 2 stores 1, and a cell of one row stores its own row.
    value->setRowSpanToRow(r + rowSpan - 1);
    value->setComputedHeight(height);
    value->setLayoutValue(0, 2);  // content offset
    DocNode* cell = add(row, TablePartNode::Cell, value);
    // Done after the node exists, because the layout keeps a pointer to its cell and returns it
    // from hitTest.
    value->setDisplayObject(new CellLayout(pane_.get(), cell));
    return cell;
  }
  // The cast is unchecked and holds only while the cell still has the layout given by addCell.
  // Once build_table_rows_box has run, the cell has a StructuredLayout instead, so the tests that
  // call it use dynamic_cast on cellLayout.
  CellLayout* layoutOf(DocNode* cell) { return static_cast<CellLayout*>(ElementRangeBox::cellLayout(cell)); }

  DocRootNode* root_ = nullptr;
  DocNode* body_ = nullptr;
  DocNode* rows_ = nullptr;
  DocNode* row_[2] = {};
  DocNode* cell_[2][2] = {};
};

TEST_F(ElementRangeBoxTest, CellsUnderPointsAndBorderHits) {
  ElementRangeBox box(&context_, row_[0], row_[1]);
  EXPECT_EQ(box.topMargin, 1) << "the box starts at the table's first row";
  EXPECT_EQ(box.bottomMargin, 1);
  EXPECT_EQ(box.contentHeight(), 5 + 30 + 40);
  // The box covers all the rows, so its length is the distance from just before the Rows node to
  // just after it, as the document counts positions.
  EXPECT_EQ(box.length, comparePositions(body_, rows_->index(), body_, rows_->index() + 1));
  const int32_t left = box.tableLeft();
  // Row tops in box coordinates: the top margin of 1 and the inset of 5 put the first row at 6,
  // and its height of 30 puts the second at 36.
  const int32_t row0 = 1 + 5;
  const int32_t row1 = row0 + 30;
  // The third case has y = 46, inside the second row, but its column is held by the cell from the
  // first row, so the answer is that cell with row top 6. In the fourth, y = 136 is past the last
  // row's end at 76 and still answers the last row.
  struct Case {
    const char* what;
    int32_t x;
    int32_t y;
    DocNode* cell;
    int32_t rowTop;
  } cells[] = {
      {"first cell", left + 10, row0 + 3, cell_[0][0], row0},
      {"second row", left + 10, row1 + 3, cell_[1][0], row1},
      {"under the cell spanning down from above", left + 150, row1 + 10, cell_[0][1], row0},
      {"below the last row", left + 10, row1 + 100, cell_[1][0], row1},
  };
  for (const Case& c : cells) {
    int32_t top = -1;
    EXPECT_EQ(box.cellAt(c.x, c.y, top), c.cell) << c.what;
    EXPECT_EQ(top, c.rowTop) << c.what;
  }

  // The borders lie inside the 100 by 30 area of cell (0, 0): x offsets 96 and 99 are still short
  // of the next column, and y offset 28 is short of the next row. A border replaces the cell's
  // answer when that is plain text, but a tag code is kept.
  struct Hit {
    const char* what;
    int32_t x;
    int32_t y;
    int32_t cellCode;  // what the cell's layout answers
    int32_t code;
    DocNode* node;
  } hits[] = {
      {"inside the cell: its layout answers", left + 10, row0 + 10, kHitText, kHitText, cell_[0][0]},
      {"the right border", left + 96, row0 + 10, kHitText, kHitColumnBorder, cell_[0][0]},
      {"right of the edge up to the next column", left + 99, row0 + 10, kHitText, kHitColumnBorder, cell_[0][0]},
      {"the row border", left + 10, row0 + 28, kHitText, kHitRowBorder, cell_[0][0]},
      {"a tag at the border stays a tag", left + 96, row0 + 10, kHitElementStart, kHitElementStart, cell_[0][0]},
  };
  for (const Hit& h : hits) {
    // Set for every case, since the code stays in the layout from one case to the next.
    layoutOf(h.node)->code = h.cellCode;
    DocNode* node = nullptr;
    int32_t offset = -1;
    bool atStart = false;
    LayoutHit hit;
    box.hitTest(h.x, h.y, node, offset, atStart, hit);
    EXPECT_EQ(hit.code, h.code) << h.what;
    EXPECT_EQ(node, h.node) << h.what;
    // A column border is reported with its own strip, 4 wide and as high as the 30-pixel row, and
    // with offset 0 in place of the offset the cell's layout gave.
    if (h.code == kHitColumnBorder) {
      EXPECT_EQ(offset, 0) << h.what;
      EXPECT_EQ(hit.width, 4) << h.what;
      EXPECT_EQ(hit.height, 30) << h.what;
    } else {
      // A row border changes the code alone, so the cell's own offset is still expected: 28 - 2 =
      // 26 for that case, and 10 - 2 = 8 for the point inside the cell.
      EXPECT_EQ(offset, h.y - row0 - 2) << h.what << ": the point moved into the cell's content";
    }
  }
}

TEST_F(ElementRangeBoxTest, CaretAndLinesThroughTheCell) {
  ElementRangeBox box(&context_, row_[0], row_[1]);
  int32_t x = 0, y = 0, height = 0;
  // The cell's layout answers in its own coordinates, and the box adds only the vertical part: 1 +
  // 5 + 30 + 2 + 11 = 49. The x of 7 is passed on unchanged.
  box.caretBox(cell_[1][0], 0, false, x, y, height);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 1 + 5 + 30 + 2 + 11) << "moved down by the row top and the content offset";
  EXPECT_EQ(height, 9);
  // Unlike the caret, the line top leaves out the content offset of 2, so the space above the
  // content counts as part of the first line.
  box.lineTop(cell_[1][0], 0, false, x, y);
  EXPECT_EQ(y, 1 + 5 + 30) << "a cell's first line starts at its row's top";
  // The first row's bottom and the second row's top are the same y, 36. For a cell in the last row
  // the bottom margin is included too, which gives 1 + 75 + 1 = 77.
  box.lineBottom(cell_[0][0], 0, false, x, y);
  EXPECT_EQ(y, 1 + 5 + 30) << "the end of a cell above the last row: its row's bottom";
  box.lineBottom(cell_[1][0], 0, false, x, y);
  EXPECT_EQ(y, box.totalHeight()) << "the end of a cell in the last row: the box's bottom";
  // A position in no cell of the box: before the table it is the top.
  box.caretBox(body_, 0, false, x, y, height);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(height, box.tableLineHeight());
}
}  // namespace

namespace {

TEST_F(ElementRangeBoxTest, TypingThatGrowsACellRemeasuresItsRowsAndRepaintsTheBox) {
  ElementRangeBox box(&context_, row_[0], row_[1]);
  // The row heights are current.
  static_cast<TableBodyValue*>(FormatValue::of(body_))->setMark(4);
  const int32_t boxY = 20;
  // The case without growth has to come first: it needs the heights from SetUp untouched, while
  // the growing case measures the rows again. No text enters the tree; the cell's layout only
  // reports a new height.
  for (int32_t grow : {0, 30}) {
    layoutOf(cell_[1][0])->growOnInsert = grow;
    // Pending paints are handled and the update area is emptied before the edit, so whatever
    // get_update_rect finds afterwards was invalidated by afterCharInserted.
    win::test::pump();
    win::validate_rect(pane_->drawWindow(), nullptr);
    box.afterCharInserted(cell_[1][0], 0, 0, boxY);
    win::RECT r{};
    bool damaged = win::get_update_rect(pane_->drawWindow(), &r, false);
    if (grow == 0) {
      EXPECT_FALSE(damaged) << "the cell kept its height";
      continue;
    }
    // Every row of the box is measured again from its cells: the first
    // row's cells need 20 + the inset, the grown one 50 + the inset.
    EXPECT_EQ(box.contentHeight(), 5 + 24 + 50 + 4) << "the rows take the cells' content and inset";
    EXPECT_EQ(r.top, boxY) << "from the box's top";
    EXPECT_EQ(r.bottom, boxY + box.totalHeight());
  }
}

// The rows give the cell 20 + 40 = 60 pixels, and the content of 20 and the inset of 4 leave 36
// free. Middle takes half of that, 18, and Bottom all of it. The cell's computed height was 70
// from SetUp, so the expected 60 also shows that it is worked out anew from the rows.
TEST_F(ElementRangeBoxTest, ContentPlacedInItsRowsByVerticalAlignment) {
  // Cell (0, 1) spans rows 20 and 40 high; its content is 20 high.
  static_cast<TablePartFormatValue*>(FormatValue::of(row_[0]))->setComputedHeight(20);
  auto* value = static_cast<TableCellFormatValue*>(FormatValue::of(cell_[0][1]));
  const struct {
    const char* align;
    int32_t offset;
  } cases[] = {{"Top", 0}, {"Middle", 18}, {"Bottom", 36}};
  for (const auto& c : cases) {
    value->setVerticalAlign(c.align);
    // Layout value 0 receives the top of the content within the cell and layout value 1 its
    // bottom, so the two differ by the content height of 20.
    place_cell_content(cell_[0][1]);
    EXPECT_EQ(value->layoutValue(0), c.offset) << c.align;
    EXPECT_EQ(value->layoutValue(1), c.offset + 20) << c.align;
    EXPECT_EQ(value->computedHeight(), 60) << c.align;
  }
}

TEST_F(ElementRangeBoxTest, BorderlessTablesShowDottedGridLinesOnlyWhenSet) {
  ElementRangeBox box(&context_, row_[0], row_[1]);
  auto* body = static_cast<TableBodyValue*>(FormatValue::of(body_));
  body->setBorders(false);
  // Cell (1, 0) has no content: it shows the view's background.
  const int32_t x = box.tableLeft() + 100 - NodeFormat::fixedInset();  // cell (0, 0)'s right edge
  const int32_t top = box.topMargin + 5;
  for (bool grid : {false, true}) {
    setrc("draw_grid_on_borderless_tables", grid ? "true" : "false");
    // The pane keeps a plain pointer to this local box, so it is set back to null before the box
    // goes out of scope.
    pane_->box = &box;
    // The box is the same in both rounds, so the change of setting alone would not cause a
    // repaint; the whole area is invalidated to force one.
    pane_->invalidateDocRect(nullptr);
    win::test::pump();
    QImage image = win::test::picture(pane_->drawWindow());
    image.save((std::filesystem::temp_directory_path() / (grid ? "qv_table_grid.png" : "qv_table_nogrid.png")).c_str());
    int lined = 0;
    // Samples one pixel column over the first 20 of the row's 30 pixels. A dotted line differs
    // from the background in some of them but not all, hence the bounds of more than 3 and fewer
    // than 20. The cells' layouts paint nothing, so any mark comes from the box.
    for (int y = top; y < top + 20; ++y)
      if (viewtest::pixel(image, x, y) != pane_->fillColor()) ++lined;
    if (grid) {
      EXPECT_GT(lined, 3) << "a dotted line right of the cell";
      EXPECT_LT(lined, 20) << "dotted, not solid";
    } else {
      EXPECT_EQ(lined, 0) << "no line between the cells";
    }
    // This point is 50 pixels below the first row's top, which is 20 pixels into the second row
    // and in the middle of the first column.
    EXPECT_EQ(viewtest::pixel(image, box.tableLeft() + 50, top + 30 + 20), pane_->fillColor())
        << "the empty cell shows the view's background";
  }
  pane_->box = nullptr;
}

TEST_F(ElementRangeBoxTest, NestedCellLayoutsSizeTheRowsAndPaintTheirText) {
  // The text has to be in place before the box is built, because building lays out the cells and
  // takes the row heights from them.
  static_cast<TextNode*>(cell_[0][0])->setText(CountedString("ab"));
  std::unique_ptr<ElementRangeBox> box = build_table_rows_box(&context_, row_[0], row_[1]);
  // The cast gives null for the CellLayout set up by the fixture, so the assertion below proves
  // that the box installed a layout of its own.
  auto* layout = dynamic_cast<StructuredLayout*>(ElementRangeBox::cellLayout(cell_[0][0]));
  ASSERT_NE(layout, nullptr) << "a fresh nested layout replaced the cell's one";
  ASSERT_GT(layout->height(), 0);
  auto* value = static_cast<TableCellFormatValue*>(FormatValue::of(cell_[0][0]));
  EXPECT_GE(value->computedHeight(), layout->height() + NodeFormat::fixedInset()) << "the row holds the cell";
  EXPECT_FALSE(table_needs_row_heights(cell_[0][0]));
  // An empty cell measures 16 pixels and the inset.
  EXPECT_EQ(cell_needed_height(cell_[1][0]), 16 + NodeFormat::fixedInset());
  pane_->box = box.get();
  pane_->invalidateDocRect(nullptr);
  win::test::pump();
  QImage image = win::test::picture(pane_->drawWindow());
  image.save((std::filesystem::temp_directory_path() / "qv_table_cells.png").c_str());
  // The content starts at the row's top plus the cell's content offset. The scan for dark pixels
  // covers the layout's height and three character widths, enough for the two letters.
  const int32_t top = box->rowTop(row_[0]) + value->layoutValue(0);
  int inked = 0;
  for (int y = top; y < top + layout->height(); ++y)
    for (int x = box->tableLeft(); x < box->tableLeft() + 3 * a_; ++x)
      if (qGray(image.pixel(x, y)) < 128) ++inked;
  EXPECT_GT(inked, 0) << "the cell's text";
  pane_->box = nullptr;
}

}  // namespace

namespace {

// Cells with their own nested layouts, painted once so that each knows
// where it lies: typing that keeps a cell's height repaints its line, and
// a cell laid out again whose rows keep their heights repaints the cell
// alone, never the whole view.
TEST_F(ElementRangeBoxTest, TypingAndRelayingOutACellRepaintOnlyThatCell) {
  static_cast<TextNode*>(cell_[0][0])->setText(CountedString("ab"));
  std::unique_ptr<ElementRangeBox> box = build_table_rows_box(&context_, row_[0], row_[1]);
  auto* layout = dynamic_cast<StructuredLayout*>(ElementRangeBox::cellLayout(cell_[0][0]));
  ASSERT_NE(layout, nullptr);
  pane_->box = box.get();
  pane_->invalidateDocRect(nullptr);
  win::test::pump();
  // Read only after the pump, since it is painting that fills in the area. The copy serves as the
  // reference for all the later update rectangles.
  const win::RECT cell = layout->cellArea();
  ASSERT_LT(cell.left, cell.right) << "painting told the cell where it lies";
  ASSERT_LT(cell.top, cell.bottom);
  const int32_t height = layout->height();

  win::validate_rect(pane_->drawWindow(), nullptr);
  // The character goes into the tree first and the box is told afterwards, with the offset at
  // which it was inserted. The final 0 is the box's y in the view.
  DocLocation(cell_[0][0], 2, 2).insertText("c", 1);
  box->afterCharInserted(cell_[0][0], 2, 0, 0);
  ASSERT_EQ(layout->height(), height) << "one more character keeps the line";
  win::RECT r{};
  ASSERT_TRUE(win::get_update_rect(pane_->drawWindow(), &r, false));
  EXPECT_GE(r.left, cell.left) << "the typed line, inside the cell";
  EXPECT_LE(r.right, cell.right);
  EXPECT_GE(r.top, cell.top);
  EXPECT_LE(r.bottom - r.top, height);

  // Both texts fit on one line, so the rows keep their heights although the content changes.
  for (const char* text : {"xyz", "abcd"}) {
    win::test::pump();
    win::validate_rect(pane_->drawWindow(), nullptr);
    static_cast<TextNode*>(cell_[0][0])->setText(CountedString(text));
    // setText changes only the node, so the cell has to be laid out again explicitly. Here the
    // expected damage is the cell's exact area, whereas typing needed only to stay within it.
    relayout_cell(&context_, cell_[0][0]);
    // A precondition for the checks below: if the rows had to be measured again, a repaint of this
    // cell alone would not be enough.
    ASSERT_FALSE(table_needs_row_heights(cell_[0][0])) << text;
    ASSERT_TRUE(win::get_update_rect(pane_->drawWindow(), &r, false)) << text;
    EXPECT_EQ(r.left, cell.left) << text;
    EXPECT_EQ(r.right, cell.right) << text;
    EXPECT_EQ(r.top, cell.top) << text;
    EXPECT_EQ(r.bottom, cell.bottom) << text;
  }
  pane_->box = nullptr;
}

}  // namespace

namespace {

// A paragraph with a top space inside a coloured cell: the space shows the
// cell's colour, not the view's background.
TEST_F(ElementRangeBoxTest, ACellsNestedMarginsShowTheCellsColour) {
  style("DOC", {StyleValue::withString("slate grey", StyleProperty::BackgroundColor)});
  auto* p = new ElementNode(element_index_by_name(rules_->elementRules(), "P"));
  p->setText(CountedString("ab"));
  cell_[0][0]->appendChild(p, 0);
  // setFormatValue hands back the value it replaces, and the caller owns it, hence the delete. The
  // new value is made after the paragraph has been put into the cell.
  delete p->setFormatValue(make_format_value(*p, *options_));
  std::unique_ptr<ElementRangeBox> box = build_table_rows_box(&context_, row_[0], row_[1]);
  auto* layout = dynamic_cast<StructuredLayout*>(ElementRangeBox::cellLayout(cell_[0][0]));
  ASSERT_NE(layout, nullptr);
  ASSERT_FALSE(layout->boxes().empty());
  const int32_t margin = layout->boxes().front().box->topMargin;
  // Anything above 2 makes margin / 2 at least 1, so the sampled pixel lies strictly inside the
  // space above the text.
  ASSERT_GT(margin, 2) << "the paragraph's top space";
  pane_->box = box.get();
  pane_->invalidateDocRect(nullptr);
  win::test::pump();
  QImage image = win::test::picture(pane_->drawWindow());
  image.save((std::filesystem::temp_directory_path() / "qv_table_cell_margin.png").c_str());
  auto* value = static_cast<TableCellFormatValue*>(FormatValue::of(cell_[0][0]));
  const int32_t y = box->rowTop(row_[0]) + value->layoutValue(0) + margin / 2;
  const int32_t x = box->tableLeft() + 20;
  EXPECT_NE(viewtest::pixel(image, x, y), pane_->fillColor()) << "the margin is not the view's background";
  EXPECT_EQ(viewtest::pixel(image, x, y), win::rgb(112, 128, 144)) << "the margin has the cell's colour";
  pane_->box = nullptr;
}

}  // namespace

namespace {

// Whole rows deleted together take out of the layout's division every
// row group they covered, rows put back come in as groups of their own,
// and content put into a cell grows its group by all of it, as a fresh
// division of the table has it; the places after the table keep their
// indexes.
TEST_F(ElementRangeBoxTest, RowsDeletedAndPutBackKeepTheTablesDivision) {
  // The row gets its cell before it is inserted, so it enters the tree complete. The first
  // argument is the row number stored in the cell and the second the child index, and the two must
  // agree for the table to be consistent.
  auto addRow = [&](int r, uint32_t at) {
    auto* value = new TableRowItemValue(options_->styleId("DOC"));
    value->setComputedHeight(20);
    auto* row = new TablePartNode(1, TablePartNode::Row);
    row->setFormatValue(value);
    addCell(row, r, 0, 1, 20);
    DocLocation(rows_, at, at).insertNode(row);
  };
  for (int r = 2; r < 5; ++r) addRow(r, rows_->length());
  // Divides the current tree from scratch. This is the reference that the layout's step-by-step
  // updates are compared with.
  auto fresh = [&] {
    SegmentList list(root_, options_.get());
    list.build();
    return list.lengths();
  };
  StructuredLayout layout(&context_, root_);
  layout.rebuild();
  const std::vector<int32_t> before = layout.segments().lengths();
  ASSERT_EQ(before, fresh());
  // Rows 0 and 1 are held together by the spanning cell and form one group. With the three added
  // rows that makes four, and the division has at least one more segment besides.
  ASSERT_GE(before.size(), 5u) << "the spanned pair and each later row are groups of their own";
  // Rows 2 and 3: two groups.
  DocLocation range(rows_, 2, 4);
  // The layout is told before the deletion, while the rows are still in the tree and their groups
  // can be found. Insertions work the other way round: rangeInserted is called once the new
  // content is in place.
  layout.rangeRemoving(range);
  range.deleteRange();
  EXPECT_EQ(layout.segments().lengths(), fresh()) << "after the deletion";
  // The extent must equal the index of the document's end. If a removed group were still counted,
  // the two would differ.
  EXPECT_EQ(layout.extent(), layout.indexOf(root_, static_cast<int32_t>(root_->length())));
  // The two rows put back where they were.
  for (int r = 2; r < 4; ++r) addRow(r, static_cast<uint32_t>(r));
  layout.rangeInserted(DocLocation(rows_, 2, 4));
  EXPECT_EQ(layout.segments().lengths(), before) << "after putting the rows back";
  EXPECT_EQ(layout.extent(), layout.indexOf(root_, static_cast<int32_t>(root_->length())));
  // Text put into the last cell, longer than what follows it up to the
  // end: its group grows by all of it.
  DocNode* last = rows_->lastChild()->firstChild();
  const std::string text(40, 'x');
  DocLocation(last, 0, 0).insertText(text.data(), static_cast<uint32_t>(text.size()));
  layout.rangeInserted(DocLocation(last, 0, static_cast<uint32_t>(text.size())));
  EXPECT_EQ(layout.segments().lengths(), fresh()) << "after text put into the last cell";
  EXPECT_EQ(layout.extent(), layout.indexOf(root_, static_cast<int32_t>(root_->length())));
}

}  // namespace
