/*
 * Presents a run of sibling table rows to the text layout as one box and passes hit tests, caret
 * queries, painting and edits on to the cells' own layout engines. Vertical places come from
 * adding up row heights, horizontal ones from column offsets; cellAt leads from a point to a cell,
 * cellHolding from a document position to a cell. A cell's layout counts y from its own content
 * top but shares the box's x, so the methods convert y alone. Of the methods here, typedInCell
 * alone redistributes row heights.
 */
#include "views/element_range_box.h"

#include <algorithm>

#include "document/text_node.h"
#include "libnvlocal/catch_frame.h"
#include "styles/format_stack.h"
#include "styles/lengths.h"
#include "styles/node_format.h"
#include "styles/table_cell_format_value.h"
#include "styles/table_column_value.h"
#include "styles/table_row_item_value.h"
#include "views/layout_context.h"
#include "views/text_run.h"

namespace {

int32_t pixels_of(int32_t units) { return to_device_pixels(units, StyleKind::MachineUnits, false); }

TableCellFormatValue* cell_value(const DocNode* node) {
  return static_cast<TableCellFormatValue*>(TableFormatValue::ofKind(node, 7));
}

TablePartFormatValue* part_value(const DocNode* node) {
  return dynamic_cast<TablePartFormatValue*>(FormatValue::of(node));
}

// The cell inset widened to the least border width.
int32_t border_width() { return std::max<int32_t>(NodeFormat::fixedInset(), ElementRangeBox::kMinimumBorder); }

}  // namespace

// Both rows must be children of the same parent, with lastRow reachable from firstRow through
// visible siblings. A failure while the format is rebuilt is held, so construction still finishes,
// and the format fields not yet set keep their initial values.
ElementRangeBox::ElementRangeBox(LayoutContext* layoutContext, DocNode* firstRow, DocNode* lastRow)
    : LayoutBox(layoutContext), firstRow_(firstRow), lastRow_(lastRow) {
  DocNode* rows = firstRow->parent();
  catch_frame(
      [&] {
        FormatState* format = context_->formats->rebuild(rows);
        if (!format) return;
        insideTable = format->inTableCell();
        // Clamped at 0 first, since a negative column edge would wrap to a large number in 16
        // bits.
        leftX = static_cast<uint16_t>(std::max(format->columnStart(), 0));
        rightX = static_cast<uint16_t>(std::max(format->columnEnd(), 0));
        tableLeft_ = format->leftEdge();
        lineHeight_ = format->lineHeight();
      },
      [] { hold_failure(); });
  DocNode* endNode = nullptr;
  uint32_t endOffset = 0;
  // A box that begins with the first visible row starts in front of the rows' parent element, so
  // that element belongs to the box; a later box starts between two rows. The end is chosen the
  // same way. If the parent has index 2 and all its rows are in the box, the box runs from offset
  // 2 to offset 3 one level up.
  if (firstRow->previousVisibleSibling()) {
    node = rows;
    offset = static_cast<int32_t>(firstRow->index());
    topMargin = 0;
  } else {
    node = rows->parent();
    offset = static_cast<int32_t>(rows->index());
    topMargin = 1;
    startsAtFirstRow_ = true;
  }
  if (lastRow->nextVisibleSibling()) {
    endNode = rows;
    endOffset = lastRow->index() + 1;
    bottomMargin = 0;
  } else {
    endNode = rows->parent();
    endOffset = rows->index() + 1;
    bottomMargin = 1;
  }
  if (node && endNode)
    length = static_cast<int32_t>(comparePositions(node, static_cast<uint32_t>(offset), endNode, endOffset));
}

// Null when the node is no cell or its display object is not a layout engine; callers have to test
// for it.
LayoutEngine* ElementRangeBox::cellLayout(const DocNode* cell) {
  TableCellFormatValue* value = cell_value(cell);
  return value ? dynamic_cast<LayoutEngine*>(value->displayObject()) : nullptr;
}

int32_t ElementRangeBox::rowHeight(const DocNode* row) {
  TablePartFormatValue* value = part_value(row);
  return value ? value->computedHeight() : 0;
}

// The extra space above the rows belongs to the box with the first visible row, so a table split
// over several boxes counts it once.
int32_t ElementRangeBox::contentTop() const {
  if (!startsAtFirstRow_) return 0;
  TablePartFormatValue* rows = part_value(firstRow_->parent());
  return rows ? rows->computedHeight() : 0;
}

int32_t ElementRangeBox::contentHeight() const {
  int32_t height = contentTop();
  for (DocNode* row = firstRow_; row; row = row->nextVisibleSibling()) {
    height += rowHeight(row);
    if (row == lastRow_) break;
  }
  return height;
}

// The row must lie in the box or above it. Above the box the result is negative: margin and
// content top are then 0, so a row of height 30 directly above starts at -30, and one of height 20
// above that at -50.
int32_t ElementRangeBox::rowTop(const DocNode* row) const {
  int32_t top = topMargin + contentTop();
  for (DocNode* r = firstRow_; r; r = r->nextVisibleSibling()) {
    if (r == row) return top;
    top += rowHeight(r);
    if (r == lastRow_) break;
  }
  // A row above the box (a cell spanning down into it starts there).
  top = topMargin + contentTop();
  for (DocNode* r = firstRow_->previousVisibleSibling(); r; r = r->previousVisibleSibling()) {
    top -= rowHeight(r);
    if (r == row) return top;
  }
  return top;
}

// Measured from the same origin as tableLeft_, which is also the origin of the x that callers pass
// to cellAt.
int32_t ElementRangeBox::cellLeft(const DocNode* cell) const {
  TableCellFormatValue* value = cell_value(cell);
  return tableLeft_ + (value ? pixels_of(value->columnOffset(cell)) : 0);
}

int32_t ElementRangeBox::cellRight(const DocNode* cell) const {
  TableCellFormatValue* value = cell_value(cell);
  // A column ends one inset before the next column starts.
  return tableLeft_ + (value ? pixels_of(value->columnEndOffset(cell)) : 0) - NodeFormat::fixedInset();
}

// Points outside the table are drawn to the nearest column and row, because both walks stop at the
// last one. Null comes back when no cell covers the column in the row found or in a row above it.
// On success top is the top of the cell's own row, which may lie above the row under the point.
DocNode* ElementRangeBox::cellAt(int32_t x, int32_t y, int32_t& top) const {
  // The column: the column widths added up from the table's left edge.
  auto* rowValue = dynamic_cast<TableFormatValue*>(FormatValue::of(firstRow_));
  DocNode* columns = rowValue ? rowValue->columnGroup(firstRow_) : nullptr;
  int column = 0;
  int32_t passed = tableLeft_;
  for (DocNode* c = columns ? columns->firstVisibleChild() : nullptr; c; c = c->nextVisibleSibling()) {
    auto* value = static_cast<TableColumnValue*>(TableFormatValue::ofKind(c, 4));
    passed += value ? pixels_of(value->columnWidth(c)) : 0;
    // With a left edge of 10 and widths of 50 and 40, x = 75 is past 60 but short of 100, which
    // gives column 1; x = 500 gives column 1 as well.
    if (x < passed || !c->nextVisibleSibling()) break;
    ++column;
  }
  // The row: the row heights added up from the content top.
  DocNode* row = firstRow_;
  top = topMargin + contentTop();
  for (; row != lastRow_ && y >= top + rowHeight(row); row = row->nextVisibleSibling()) top += rowHeight(row);
  // A row that no cell of its own covers at the column lies under a cell
  // spanning down from a row above.
  for (DocNode* r = row; r; r = r->previousVisibleSibling()) {
    for (DocNode* cell = r->firstVisibleChild(); cell; cell = cell->nextVisibleSibling()) {
      TableCellFormatValue* value = cell_value(cell);
      // Columns count from 0 and the span includes its first one: start 1 with span 2 covers
      // columns 1 and 2.
      if (value && value->startColumn() <= column && column <= value->startColumn() + value->columnSpan() - 1) {
        top = rowTop(r);
        return cell;
      }
    }
  }
  return nullptr;
}

// Climbs from the node until it meets a cell whose row shares the parent of this box's rows. Cells
// of a table nested inside are passed over on the way, so the answer is the outer cell. A position
// on a row itself, or in a row that another box shows, gives null.
DocNode* ElementRangeBox::cellHolding(const DocNode* n) const {
  for (; n && n->parent(); n = n->parent()) {
    DocNode* row = n->parent();
    if (!cell_value(n) || row->parent() != firstRow_->parent()) continue;
    for (DocNode* r = firstRow_; r; r = r->nextVisibleSibling()) {
      if (r == row) return const_cast<DocNode*>(n);
      if (r == lastRow_) break;
    }
  }
  return nullptr;
}

bool ElementRangeBox::before(const DocNode* n, int32_t at) const {
  return comparePositions(n, static_cast<uint32_t>(at), node, static_cast<uint32_t>(offset)) > 0;
}

void ElementRangeBox::hitTest(int32_t x, int32_t y, DocNode*& n, int32_t& at, bool& atLineStart, LayoutHit& hit) {
  hit = LayoutHit{};
  atLineStart = false;
  int32_t top = 0;
  DocNode* cell = cellAt(x, y, top);
  if (!cell) {
    // With no cell under the point, the start of the box serves as the location.
    n = node;
    at = offset;
    return;
  }
  TableCellFormatValue* value = cell_value(cell);
  // The cell's content starts this far below the top of its row; each conversion between cell and
  // box coordinates has to include it.
  const int32_t contentOffset = value->layoutValue(0);
  if (LayoutEngine* layout = cellLayout(cell)) {
    hit = layout->hitTest(x, y - top - contentOffset, n, at, atLineStart);
  } else {
    n = cell;
    at = 0;
  }
  // A more specific hit inside the cell, such as an element marker or the border of a nested
  // table, wins over this table's own borders.
  if ((hit.code >= kHitElementStart && hit.code <= kHitMarkedEnd) || hit.code == kHitColumnBorder ||
      hit.code == kHitRowBorder)
    return;
  const int32_t border = border_width();
  // The inset subtracted by cellRight cancels out here, which centres the grip on the column's
  // end: with the end at 100 and a border of 4, right is 96 and x from 96 to 103 counts as the
  // border.
  const int32_t right = cellRight(cell) - (border - NodeFormat::fixedInset());
  if (x >= right && x < right + 2 * border) {
    // The right border: the column can be resized.
    hit = LayoutHit{x - right, y - top, border, value->computedHeight(), kHitColumnBorder};
    n = cell;
    at = 0;
    return;
  }
  // Just the code changes, so the location found by the cell's layout stays valid.
  if (y > top + value->computedHeight() - border) hit.code = kHitRowBorder;
}

void ElementRangeBox::caretBox(DocNode* n, int32_t at, bool bias, int32_t& x, int32_t& bottom, int32_t& height) {
  DocNode* cell = cellHolding(n);
  LayoutEngine* layout = cell ? cellLayout(cell) : nullptr;
  // A position outside the box's cells gets a caret at the table's left edge, at the top of the
  // box when it lies before the box and at the bottom otherwise.
  if (!layout) {
    x = tableLeft_;
    bottom = before(n, at) ? 0 : totalHeight();
    height = lineHeight_;
    return;
  }
  layout->caretBox(n, at, bias, x, bottom, height);
  // The layout answers relative to the cell's content; x needs no change.
  bottom += rowTop(cell->parent()) + cell_value(cell)->layoutValue(0);
}

void ElementRangeBox::lineTop(DocNode* n, int32_t at, bool bias, int32_t& x, int32_t& y) {
  DocNode* cell = cellHolding(n);
  LayoutEngine* layout = cell ? cellLayout(cell) : nullptr;
  if (!layout) {
    x = tableLeft_;
    y = before(n, at) ? 0 : totalHeight();
    return;
  }
  bool atStart = false;
  layout->lineTop(n, at, bias, x, y, atStart);
  const int32_t top = rowTop(cell->parent());
  // A y below 1 means the cell's first line, whose top is taken to be the top of the row, leaving
  // out the content offset.
  y = y < 1 ? top : y + top + cell_value(cell)->layoutValue(0);
}

void ElementRangeBox::lineBottom(DocNode* n, int32_t at, bool bias, int32_t& x, int32_t& y) {
  DocNode* cell = cellHolding(n);
  LayoutEngine* layout = cell ? cellLayout(cell) : nullptr;
  if (!layout) {
    x = tableLeft_;
    y = before(n, at) ? 0 : totalHeight();
    return;
  }
  bool atEnd = false;
  layout->lineBottom(n, at, bias, x, y, atEnd);
  DocNode* row = cell->parent();
  if (!atEnd) {
    y += rowTop(row) + cell_value(cell)->layoutValue(0);
    return;
  }
  // At the end of the cell: the bottom of its row, or of the box when the
  // cell reaches the table's last row.
  DocNode* last = row;
  // Walks to the last row the cell reaches: a cell in the second of four rows with a row span of 3
  // moves two rows on, finds no row after that, and so gets the bottom of the box.
  for (int16_t i = 1; i < cell_value(cell)->rowSpan() && last->nextVisibleSibling(); ++i)
    last = last->nextVisibleSibling();
  y = last->nextVisibleSibling() ? rowTop(row) + rowHeight(row) : totalHeight();
}

void ElementRangeBox::paintContent(int32_t x, int32_t y, const win::RECT& update) {
  int32_t top = y + contentTop();
  for (DocNode* row = firstRow_; row; row = row->nextVisibleSibling()) {
    for (DocNode* cell = row->firstVisibleChild(); cell; cell = cell->nextVisibleSibling()) {
      TableCellFormatValue* value = cell_value(cell);
      LayoutEngine* layout = cellLayout(cell);
      // The test uses the cell's height and not the row's, because a cell spanning several rows
      // can reach into the update area after its own row has ended above it.
      if (!value || !layout || top + value->computedHeight() < update.top) continue;
      // The clip is the part of the cell inside the update area: a cell from 80 to 140 with an
      // update starting at 100 is painted from 100 to 140.
      win::RECT clip{std::max<int32_t>(update.left, x + cellLeft(cell)), std::max<int32_t>(update.top, top),
                     std::min<int32_t>(update.right, x + cellRight(cell)),
                     std::min<int32_t>(update.bottom, top + value->computedHeight())};
      if (clip.left < clip.right && clip.top < clip.bottom) layout->paint(x, top + value->layoutValue(0), clip);
    }
    top += rowHeight(row);
    // Rows further down start below the update area, so the walk can end here.
    if (row == lastRow_ || top > update.bottom) break;
  }
}

void ElementRangeBox::shiftInserted(DocNode* n, int32_t at, int32_t count) {
  // An edit outside this box's cells leaves their layouts untouched.
  if (DocNode* cell = cellHolding(n))
    if (LayoutEngine* layout = cellLayout(cell)) layout->shiftAfterInsert(n, at, count);
}

void ElementRangeBox::shiftDeleted(DocNode* n, int32_t at, int32_t count) {
  if (DocNode* cell = cellHolding(n))
    if (LayoutEngine* layout = cellLayout(cell)) layout->shiftAfterDelete(n, at, count);
}

void ElementRangeBox::afterCharInserted(DocNode* n, int32_t at, int32_t index, int32_t boxY) {
  typedInCell(n, at, index, boxY, true);
}

void ElementRangeBox::afterCharDeleted(DocNode* n, int32_t at, int32_t index, int32_t boxY) {
  typedInCell(n, at, index, boxY, false);
}

// Lets the cell's layout take up the typed or deleted character, and goes on to the rows and the
// rest of the box when the cell's height has changed. The index that both callers pass is not
// used.
void ElementRangeBox::typedInCell(DocNode* n, int32_t at, int32_t, int32_t boxY, bool inserted) {
  DocNode* cell = cellHolding(n);
  LayoutEngine* layout = cell ? cellLayout(cell) : nullptr;
  if (!layout) return;
  const int32_t before = layout->height();
  if (inserted) {
    // The character is read back from the tree, so it must already be in the text. The unsigned
    // cast keeps bytes above 127 positive, and a node without text or an offset past its end gives
    // 0.
    int character = n->hasText() && static_cast<uint32_t>(at) < n->length()
                        ? static_cast<unsigned char>(static_cast<TextNode*>(n)->text().data()[at])
                        : 0;
    layout->charInserted(n, at, character);
  } else {
    layout->charDeleted(n, at, 0);
  }
  // With the height unchanged no row moves, and redrawing inside the cell is left to its own
  // layout.
  if (layout->height() == before) return;
  DocNode* row = cell->parent();
  if (auto* rowValue = dynamic_cast<TableRowItemValue*>(FormatValue::of(row))) {
    rowValue->distributeCellHeights(row, [](const DocNode* c) {
      LayoutEngine* l = cellLayout(c);
      int32_t h = l ? l->height() : 0;
      // A cell without a layout, or with an empty one, counts as 16 high so that its row does not
      // collapse.
      return (h > 0 ? h : 16) + NodeFormat::fixedInset();
    });
  }
  DocPaneWindow* pane = view();
  if (!pane) return;
  win::RECT damage = pane->clientDocRect();
  // A table that itself sits in a table cell damages the width of that column alone; otherwise the
  // full client width is redrawn.
  if (insideTable) {
    damage.left = leftX;
    damage.right = rightX;
  }
  // Rows above the edited one keep their places, so the damage begins at its top and runs to the
  // bottom of the box, measured after the heights were redistributed.
  damage.top = boxY + rowTop(row);
  damage.bottom = boxY + totalHeight();
  pane->invalidateDocRect(&damage);
}
