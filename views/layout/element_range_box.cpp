/*
 * Lays a run of neighbouring rows of one table row group into a page as a single box. Each cell's
 * content belongs to a layout engine of its own; the box finds the cell for a point or a document
 * position, hands the question to that engine and shifts the answer between cell and box
 * coordinates. Row and cell heights are read from the format values, so they must be up to date
 * before the box is measured, asked or painted. Painting walks rows, then cells, and draws the
 * borders around the content. Typing goes through the cell's engine first, and row heights are
 * spread again when the table asks for it.
 */
#include "views/layout/element_range_box.h"

#include <algorithm>
#include <cstdint>

#include "document/tree/text_node.h"
#include "libnvlocal/catch_frame.h"
#include "styles/format_stack.h"
#include "styles/lengths.h"
#include "styles/node_format.h"
#include "styles/table_cell_format_value.h"
#include "styles/table_column_value.h"
#include "styles/table_row_item_value.h"
#include "gui/toolkit/ui_drawing.h"
#include "libnvlocal/rc_readers.h"
#include "platform/qt/device_context.h"
#include "platform/qt/drawing.h"
#include "platform/qt/gdi_objects.h"
#include "styles/color_map.h"
#include "styles/table_body_value.h"
#include "views/layout/layout_context.h"
#include "views/layout/structured_layout.h"
#include "views/layout/table_cells.h"
#include "views/layout/table_groups.h"
#include "views/layout/text_run.h"

namespace {

int32_t pixels_of(int32_t units) { return to_device_pixels(units, StyleKind::MachineUnits, false); }

// Null when the node has no value of kind 7, which makes this the test for "is a cell" throughout.
// The cast is unchecked, so kind 7 has to stay bound to TableCellFormatValue.
TableCellFormatValue* cell_value(const DocNode* node) {
  return static_cast<TableCellFormatValue*>(TableFormatValue::ofKind(node, 7));
}

DocNode* own_body_node(const DocNode* cell) {
  auto* own = TableFormatValue::partOf(cell);
  return own ? own->tableBody(cell) : nullptr;
}

TablePartFormatValue* part_value(const DocNode* node) {
  return dynamic_cast<TablePartFormatValue*>(FormatValue::of(node));
}

// The cell inset widened to the least border width.
int32_t border_width() { return std::max<int32_t>(NodeFormat::fixedInset(), ElementRangeBox::kMinimumBorder); }

}  // namespace

// Both rows must be visible siblings under the same parent, with firstRow not after lastRow: the
// walks in this class step from one to the other by nextVisibleSibling.
ElementRangeBox::ElementRangeBox(LayoutContext* layoutContext, DocNode* firstRow, DocNode* lastRow)
    : LayoutBox(layoutContext), firstRow_(firstRow), lastRow_(lastRow) {
  DocNode* rows = firstRow->parent();
  // Rebuilding the format can fail. The failure is held and the box goes on with the members'
  // initial values, so the code below must not depend on anything read here.
  catch_frame(
      [&] {
        FormatState* format = context_->formats->rebuild(rows);
        if (!format) return;
        insideTable = format->inTableCell();
        // Negative column edges are raised to 0 first, as the cast to an unsigned 16-bit value
        // would turn -1 into 65535.
        leftX = static_cast<uint16_t>(std::max(format->columnStart(), 0));
        rightX = static_cast<uint16_t>(std::max(format->columnEnd(), 0));
        tableLeft_ = format->leftEdge();
        lineHeight_ = format->lineHeight();
      },
      [] { hold_failure(); });
  DocNode* endNode = nullptr;
  uint32_t endOffset = 0;
  // Of a table's row groups drawn as one grid, only the first drawn keeps
  // the table's top inset and the last its bottom margin: the rows of the
  // others meet theirs.
  DocNode* body = rows->parent();
  firstGroup_ = !body || first_drawn_group(body);
  lastGroup_ = !body || last_drawn_group(body);
  // The document range starts before the row when rows of the group precede it, and before the
  // whole group otherwise, so that the group node itself belongs to the box that opens it. With
  // the group as child 2 of its parent and all its rows in the box, the range runs from (parent,
  // 2) to (parent, 3).
  if (firstRow->previousVisibleSibling()) {
    node = rows;
    offset = static_cast<int32_t>(firstRow->index());
    topMargin = 0;
  } else {
    node = rows->parent();
    offset = static_cast<int32_t>(rows->index());
    topMargin = firstGroup_ ? 1 : 0;
    startsAtFirstRow_ = firstGroup_;
  }
  // The end is exclusive, hence index + 1, and mirrors the start: after the row if more rows
  // follow, after the group if not.
  if (lastRow->nextVisibleSibling()) {
    endNode = rows;
    endOffset = lastRow->index() + 1;
    bottomMargin = 0;
  } else {
    endNode = rows->parent();
    endOffset = rows->index() + 1;
    bottomMargin = lastGroup_ ? 1 : 0;
  }
  if (node && endNode)
    length = static_cast<int32_t>(comparePositions(node, static_cast<uint32_t>(offset), endNode, endOffset));
}

// Null for a node that is no cell and for a cell whose display object is missing or is no layout
// engine; callers treat both as a cell without content.
LayoutEngine* ElementRangeBox::cellLayout(const DocNode* cell) {
  TableCellFormatValue* value = cell_value(cell);
  return value ? dynamic_cast<LayoutEngine*>(value->displayObject()) : nullptr;
}

int32_t ElementRangeBox::rowHeight(const DocNode* row) {
  TablePartFormatValue* value = part_value(row);
  return value ? value->computedHeight() : 0;
}

// The row group's own computed height is the space above its first row. It counts in the box that
// opens the table's first drawn group and is 0 in the others.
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

// Measured from the top of the box, top margin included. With a margin of 1, a content top of 2
// and rows of 20 and 30, the second row is at 1 + 2 + 20 = 23.
int32_t ElementRangeBox::rowTop(const DocNode* row) const {
  int32_t top = topMargin + contentTop();
  for (DocNode* r = firstRow_; r; r = r->nextVisibleSibling()) {
    if (r == row) return top;
    top += rowHeight(r);
    if (r == lastRow_) break;
  }
  // A row above the box (a cell spanning down into it starts there).
  top = topMargin + contentTop();
  // Walking upwards takes heights away, so the result can be negative: a row of 20 directly above
  // a box with no margin is at -20. A row found in neither direction gets the top of the uppermost
  // visible row.
  for (DocNode* r = firstRow_->previousVisibleSibling(); r; r = r->previousVisibleSibling()) {
    top -= rowHeight(r);
    if (r == row) return top;
  }
  return top;
}

int32_t ElementRangeBox::cellLeft(const DocNode* cell) const {
  TableCellFormatValue* value = cell_value(cell);
  return tableLeft_ + (value ? pixels_of(value->columnOffset(cell)) : 0);
}

// The end offset is converted to pixels as a whole and the inset taken off afterwards, which
// leaves the gap that the border lines are drawn in.
int32_t ElementRangeBox::cellRight(const DocNode* cell) const {
  TableCellFormatValue* value = cell_value(cell);
  // A column ends one inset before the next column starts.
  return tableLeft_ + (value ? pixels_of(value->columnEndOffset(cell)) : 0) - NodeFormat::fixedInset();
}

// Points outside the grid are drawn to the nearest column and row, so a click beside the table
// still finds a cell. On return top is the top of the cell's own row, which may lie above the box;
// when no cell is found it is the top of the row under the point.
DocNode* ElementRangeBox::cellAt(int32_t x, int32_t y, int32_t& top) const {
  // The column: the column widths added up from the table's left edge.
  auto* rowValue = TableFormatValue::partOf(firstRow_);
  DocNode* columns = rowValue ? rowValue->columnGroup(firstRow_) : nullptr;
  int column = 0;
  int32_t passed = tableLeft_;
  for (DocNode* c = columns ? columns->firstVisibleChild() : nullptr; c; c = c->nextVisibleSibling()) {
    auto* value = static_cast<TableColumnValue*>(TableFormatValue::ofKind(c, 4));
    passed += value ? pixels_of(value->columnWidth(c)) : 0;
    // With a left edge of 10 and widths of 50 and 60, x = 65 passes the first column (ends at 60)
    // and stops in the second. The last column also takes whatever lies to its right.
    if (x < passed || !c->nextVisibleSibling()) break;
    ++column;
  }
  // The row: the row heights added up from the content top.
  DocNode* row = firstRow_;
  top = topMargin + contentTop();
  // The last row is excluded from the test, so it takes every y below it.
  for (; row != lastRow_ && y >= top + rowHeight(row); row = row->nextVisibleSibling()) top += rowHeight(row);
  // A row that no cell of its own covers at the column lies under a cell
  // spanning down from a row above.
  for (DocNode* r = row; r; r = r->previousVisibleSibling()) {
    for (DocNode* cell = r->firstVisibleChild(); cell; cell = cell->nextVisibleSibling()) {
      TableCellFormatValue* value = cell_value(cell);
      // The span is inclusive at both ends: a cell starting at column 1 with a span of 2 covers
      // columns 1 and 2.
      if (value && value->startColumn() <= column && column <= value->startColumn() + value->columnSpan() - 1) {
        top = rowTop(r);
        return cell;
      }
    }
  }
  return nullptr;
}

// Climbs from the position to a cell whose row belongs to this very row group. Cells of a table
// nested inside are passed over, because their rows have another parent. The row must also lie
// between the first and last row of the box, as one group may be split over several boxes. A
// non-null answer therefore has a cell value, which callers use without testing it.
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

// comparePositions is positive when its first position comes first, as the length computed in the
// constructor shows. A position equal to the start of the box does not count as before it.
bool ElementRangeBox::before(const DocNode* n, int32_t at) const {
  return comparePositions(n, static_cast<uint32_t>(at), node, static_cast<uint32_t>(offset)) > 0;
}

void ElementRangeBox::hitTest(int32_t x, int32_t y, DocNode*& n, int32_t& at, bool& atLineStart, LayoutHit& hit) {
  hit = LayoutHit{};
  atLineStart = false;
  int32_t top = 0;
  DocNode* cell = cellAt(x, y, top);
  if (!cell) {
    n = node;
    at = offset;
    return;
  }
  TableCellFormatValue* value = cell_value(cell);
  const int32_t contentOffset = value->layoutValue(0);
  if (LayoutEngine* layout = cellLayout(cell)) {
    // The engine counts y from the top of the cell's content, so both the row's top and the
    // content offset are taken off.
    hit = layout->hitTest(x, y - top - contentOffset, n, at, atLineStart);
  } else {
    n = cell;
    at = 0;
  }
  // A hit on an element, or on a border of a table nested in the cell, wins over this table's own
  // borders; without this return the inner one could not be grabbed near the cell's edge.
  if ((hit.code >= kHitElementStart && hit.code <= kHitMarkedEnd) || hit.code == kHitColumnBorder ||
      hit.code == kHitRowBorder)
    return;
  const int32_t border = border_width();
  // Takes the strip back to where the next column starts, less one border width. If that start is
  // 100, the inset 1 and the border 3, cellRight is 99, right is 97 and the strip covers 97 to
  // 102.
  const int32_t right = cellRight(cell) - (border - NodeFormat::fixedInset());
  if (x >= right && x < right + 2 * border) {
    // The right border: the column can be resized.
    hit = LayoutHit{x - right, y - top, border, value->computedHeight(), kHitColumnBorder};
    n = cell;
    at = 0;
    return;
  }
  // Just the code changes here: the node and offset found by the cell's engine stay, so a row
  // border hit still names a place in the text.
  if (y > top + value->computedHeight() - border) hit.code = kHitRowBorder;
}

LayoutEngine* ElementRangeBox::layoutHolding(const DocNode* n, DocNode*& cell) const {
  cell = cellHolding(n);
  return cell ? cellLayout(cell) : nullptr;
}

// The cell must come from cellHolding, since its value is used without a test.
int32_t ElementRangeBox::contentTop(const DocNode* cell) const {
  return rowTop(cell->parent()) + cell_value(cell)->layoutValue(0);
}

// Serves positions between cells and cells without an engine. They collapse to the left edge of
// the table, at the top of the box if they precede it and at the bottom otherwise.
void ElementRangeBox::placeOutsideCells(DocNode* n, int32_t at, int32_t& x, int32_t& y) const {
  x = tableLeft_;
  y = before(n, at) ? 0 : totalHeight();
}

void ElementRangeBox::caretBox(DocNode* n, int32_t at, bool bias, int32_t& x, int32_t& bottom, int32_t& height) {
  DocNode* cell = nullptr;
  LayoutEngine* layout = layoutHolding(n, cell);
  if (!layout) {
    placeOutsideCells(n, at, x, bottom);
    height = lineHeight_;
    return;
  }
  layout->caretBox(n, at, bias, x, bottom, height);
  bottom += contentTop(cell);
}

void ElementRangeBox::lineTop(DocNode* n, int32_t at, bool bias, int32_t& x, int32_t& y) {
  DocNode* cell = nullptr;
  LayoutEngine* layout = layoutHolding(n, cell);
  if (!layout) {
    placeOutsideCells(n, at, x, y);
    return;
  }
  bool atStart = false;
  layout->lineTop(n, at, bias, x, y, atStart);
  // A line at the very top of the cell is stretched up to the row's top, so that the space above
  // the content belongs to the first line.
  y = y < 1 ? rowTop(cell->parent()) : y + contentTop(cell);
}

void ElementRangeBox::lineBottom(DocNode* n, int32_t at, bool bias, int32_t& x, int32_t& y) {
  DocNode* cell = nullptr;
  LayoutEngine* layout = layoutHolding(n, cell);
  if (!layout) {
    placeOutsideCells(n, at, x, y);
    return;
  }
  bool atEnd = false;
  layout->lineBottom(n, at, bias, x, y, atEnd);
  DocNode* row = cell->parent();
  if (!atEnd) {
    y += contentTop(cell);
    return;
  }
  // At the end of the cell: the bottom of its row, or of the box when the
  // cell reaches the table's last row.
  DocNode* last = row;
  // A span of 3 moves two rows on, and a span reaching past the last row stops there.
  for (int16_t i = 1; i < cell_value(cell)->rowSpan() && last->nextVisibleSibling(); ++i)
    last = last->nextVisibleSibling();
  y = last->nextVisibleSibling() ? rowTop(row) + rowHeight(row) : totalHeight();
}

// How far the outer frame stands out from the cells: the lines start at a fixed distance and take
// one more pixel for each unit of frame width.
int32_t ElementRangeBox::frameReach() const {
  auto* own = TableFormatValue::partOf(firstRow_);
  DocNode* body = own ? own->tableBody(firstRow_) : nullptr;
  auto* value = body ? static_cast<TableBodyValue*>(TableFormatValue::ofKind(body, 2)) : nullptr;
  return kMinimumBorder + 1 + (value ? value->frameWidth() : 1);
}

// The top margin is not added here, unlike in rowTop, so y must already lie below it.
void ElementRangeBox::paintContent(int32_t x, int32_t y, const win::RECT& update) {
  int32_t top = y + contentTop();
  for (DocNode* row = firstRow_; row; row = row->nextVisibleSibling()) {
    for (DocNode* cell = row->firstVisibleChild(); cell; cell = cell->nextVisibleSibling()) {
      TableCellFormatValue* value = cell_value(cell);
      // The cell's own height is compared, not the row's: a cell spanning several rows can reach
      // into the update area although its row ends above it.
      if (!value || top + value->computedHeight() < update.top) continue;
      paintCell(cell, x, top, update);
    }
    top += rowHeight(row);
    if (row == lastRow_ || top > update.bottom) break;
  }
}

void ElementRangeBox::paintCell(DocNode* cell, int32_t x0, int32_t y, const win::RECT& update) {
  LayoutSurface* pane = view();
  TableCellFormatValue* value = cell_value(cell);
  if (!pane || !value || !pane->dc()) return;
  const win::HDC dc = pane->dc();
  const int32_t inset = NodeFormat::fixedInset();
  const int32_t x = x0 + cellLeft(cell);
  const int32_t right = x0 + cellRight(cell);
  // Held to the largest signed 16-bit value, 32767, so a very tall cell cannot exceed that
  // coordinate.
  const int32_t bottom = std::min<int32_t>(y + value->computedHeight() - inset, 32767);
  win::RECT outer{update.left, update.top, update.right, update.bottom};
  win::RECT cellRect{std::max<int32_t>(x, update.left), std::max<int32_t>(y, update.top),
                     std::min<int32_t>(right, update.right), std::min<int32_t>(bottom, update.bottom)};
  const bool visible = cellRect.left < cellRect.right && cellRect.top < cellRect.bottom;
  // Background and content.
  win::COLORREF background = pane->fillColor();
  LayoutEngine* layout = cellLayout(cell);
  FormatState* format = context_->formats ? context_->formats->rebuild(cell) : nullptr;
  if (format) {
    ColorMap* map = color_map();
    if (map) background = map->colorRef(format->backgroundColor()) & 0xFFFFFF;
  }
  const bool empty = !layout || cell->length() == 0;
  if (auto* nested = dynamic_cast<StructuredLayout*>(layout)) {
    // Where the cell lies in the pane's document, for repainting it alone.
    const int32_t ox = pane->originX();
    const int32_t oy = pane->originY();
    // Done before the visibility test, so the nested layout knows its place even when nothing of
    // the cell is painted now. The extra pixel on each side takes in the border lines at x - 1, y
    // - 1, right and bottom.
    nested->setCellArea(win::RECT{x - 1 + ox, y - 1 + oy, right + 1 + ox, bottom + 1 + oy});
    nested->setDocumentTop(y + value->layoutValue(0) + oy);
  }
  if (visible) {
    if (empty) {
      pane->fillBackgroundRect(cellRect);
    } else {
      // A cell of a colour of its own (its BGCOLOR, or a style's colour
      // other than the page's) is filled with it over its whole
      // rectangle, its lines' fills too; any other shows the page's
      // background (its picture too) as a browser shows it.
      const int16_t outerCell = pane->cellBackground();
      // The pane's cell background is read and put back around the content, so that a cell nested
      // in a coloured cell leaves the outer colour in force for what is painted next.
      const bool own = format && (format->ownBackground() || background != pane->fillColor());
      if (own) {
        pane->useCellBackground(static_cast<int16_t>(format->backgroundColor()));
        pane->fillSolidRect(cellRect, background);
      } else {
        pane->fillBackgroundRect(cellRect);
      }
      // The clip keeps content that is too wide inside the cell. It has to be lifted before the
      // borders are drawn, because they lie outside cellRect.
      const int saved = win::save_dc(dc);
      win::intersect_clip_rect(dc, cellRect.left, cellRect.top, cellRect.right, cellRect.bottom);
      // The content stands where its lines say, its padding inside the cell.
      const int32_t padding = value->padding(cell);
      // The lines carry their left edge in themselves, so it is taken off the origin. With a cell
      // left of 100, a left edge of 104 and a padding of 3 the origin is x0 - 1, and a line at 104
      // lands on x0 + 103, which is the cell's left plus its padding.
      layout->paint(x0 + cellLeft(cell) - (format ? format->leftEdge() - padding : 0), y + value->layoutValue(0),
                    cellRect);
      win::restore_dc(dc, saved);
      pane->useCellBackground(outerCell);
    }
  }
  // The frame and the bands between cells.
  TableBodyValue* body = nullptr;
  if (auto* own = TableFormatValue::partOf(cell))
    if (DocNode* b = own->tableBody(cell)) body = static_cast<TableBodyValue*>(TableFormatValue::ofKind(b, 2));
  const bool borders = body ? body->borders() : true;
  // The table's outer frame widens outwards, a pixel a line.
  const int32_t frame = body ? body->frameWidth() : 1;
  const bool grid = !borders && getrc_bool("draw_grid_on_borderless_tables", true);
  const win::COLORREF light = ui_color((!empty ? background : pane->fillColor()) == 0xFFFFFF ? 2 : 0);
  const win::COLORREF shadow = ui_color(3);
  // Transparent mode leaves the gaps of the dotted pen unpainted; the old mode is restored at the
  // end.
  const int old = win::set_bk_mode(dc, win::TRANSPARENT);
  // GDI leaves out the end point of a line, hence the + 1 in the calls: a line from y - 1 to
  // bottom + 1 colours y - 1 to bottom. The pen must be deselected before it is deleted.
  auto line = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2, win::COLORREF color, bool dotted) {
    win::HPEN pen = win::create_pen(dotted ? win::PS_DOT : 0, 1, color);
    win::HPEN before = win::select_object(dc, pen);
    win::move_to_ex(dc, x1, y1);
    win::line_to(dc, x2, y2);
    win::select_object(dc, before);
    win::delete_object(pen);
  };
  auto band = [&](int32_t l, int32_t t, int32_t r, int32_t b) {
    win::RECT area{std::max<int32_t>(l, outer.left), std::max<int32_t>(t, outer.top),
                   std::min<int32_t>(r, outer.right), std::min<int32_t>(b, outer.bottom)};
    if (area.left < area.right && area.top < area.bottom) pane->fillBackgroundRect(area);
  };
  // Dark above and left with light below and right makes the cell look sunken; the outer frame
  // further down swaps the two and looks raised.
  if (borders) {
    line(x - 1, y - 1, x - 1, bottom + 1, shadow, false);
    line(x - 1, y - 1, right + 1, y - 1, shadow, false);
    line(right, y - 1, right, bottom + 1, light, false);
    line(x - 1, bottom, right + 1, bottom, light, false);
  } else {
    // The same four strips the border lines would take are filled with background, which wipes
    // lines drawn there earlier. The dotted grid then needs just the right and bottom edges, as
    // the first row and column add the table's top and left.
    band(x - 1, y - 1, x, bottom + 1);
    band(x - 1, y - 1, right + 1, y);
    band(right, y - 1, right + 1, bottom + 1);
    band(x - 1, bottom, right + 1, bottom + 1);
    if (grid) {
      line(right, y - 1, right, bottom + 1, shadow, true);
      line(x - 1, bottom, right + 1, bottom, shadow, true);
    }
  }
  DocNode* row = cell->parent();
  // The outer frame's top and bottom only where the grid starts and ends.
  const bool firstRow = !row->previousVisibleSibling() && firstGroup_;
  const bool firstColumn = value->startColumn() == 0;
  const int columns = body ? body->columnCount(own_body_node(cell)) : 0;
  // With 3 columns, a cell starting at column 1 with a span of 2 gives 3 >= 3 and is last. Without
  // a table body the count is 0 and no cell is taken as last.
  const bool lastColumn = columns > 0 && value->startColumn() + value->columnSpan() >= columns;
  DocNode* lastSpanned = row;
  for (int16_t i = 1; i < value->rowSpan() && lastSpanned->nextVisibleSibling(); ++i)
    lastSpanned = lastSpanned->nextVisibleSibling();
  const bool lastRow = !lastSpanned->nextVisibleSibling() && lastGroup_;
  const int32_t viewRight = std::max<int32_t>(pane->clientDocRect().right, right + 3);
  const int32_t bandRight = lastColumn ? viewRight : right + 3;
  // The bands around the table reach past its frame lines, so that a
  // repaint leaves nothing of a wider table's frame beside it.
  const int32_t below = lastRow ? bottom + 3 + frame : bottom + 3;
  if (firstRow) {
    band(firstColumn ? 0 : x - 1, y - 2 - frame, bandRight, y - 1);
    if (borders)
      for (int32_t k = 0; k < frame; ++k) line(x - 3 - k, y - 3 - k, right + 3 + k, y - 3 - k, light, false);
    else if (grid)
      line(x - 3, y - 3, right + 3, y - 3, shadow, true);
  }
  if (firstColumn) {
    band(0, y - 2 - frame, x - 1, below);
    if (borders)
      for (int32_t k = 0; k < frame; ++k) line(x - 3 - k, y - 3 - k, x - 3 - k, bottom + 3 + k, light, false);
    else if (grid)
      line(x - 3, y - 3, x - 3, bottom + 3, shadow, true);
  }
  band(right + 1, y - 1, bandRight, below);
  band(x - 1, bottom + 1, right + 3, below);
  // The right and bottom frame lines fall inside the two bands filled just above, so they must
  // come after them.
  for (int32_t k = 0; borders && k < frame; ++k) {
    if (lastColumn) line(right + 3 + k, y - 3 - k, right + 3 + k, bottom + 4 + k, shadow, false);
    if (lastRow) line(x - 3 - k, bottom + 3 + k, right + 4 + k, bottom + 3 + k, shadow, false);
  }
  win::set_bk_mode(dc, old);
}

// An edit at a position in none of the box's cells changes nothing here.
void ElementRangeBox::shiftInserted(DocNode* n, int32_t at, int32_t count) {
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

void ElementRangeBox::typedInCell(DocNode* n, int32_t at, int32_t, int32_t boxY, bool inserted) {
  DocNode* cell = nullptr;
  LayoutEngine* layout = layoutHolding(n, cell);
  if (!layout) return;
  // Must be read before the engine handles the edit: the needed height afterwards is compared with
  // it to tell how the cell grew or shrank.
  const int32_t oldNeeded = cell_needed_height(cell);
  // A nested layout needs its place in the document before it handles the character, as the box
  // may have moved since it was last painted.
  if (auto* nested = dynamic_cast<StructuredLayout*>(layout))
    nested->setDocumentTop(boxY + contentTop(cell));
  if (inserted) {
    int character = n->hasText() && static_cast<uint32_t>(at) < n->length()
                        ? static_cast<unsigned char>(static_cast<TextNode*>(n)->text().data()[at])
                        : 0;
    layout->charInserted(n, at, character);
  } else {
    layout->charDeleted(n, at, 0);
  }
  // A cell shows all its content: an edit that laid the cell out again
  // from its start (a new segment) filled only the height it had.
  layout->extendDown(INT32_MAX);
  cell_height_changed(cell, oldNeeded, cell_needed_height(cell));
  // If the table's row heights can stay as they are, the cell's engine has done all that is needed
  // and the other rows are left alone.
  if (!table_needs_row_heights(cell)) return;
  propagate_table_formats(firstRow_, lastRow_);
  LayoutSurface* pane = view();
  if (!pane) return;
  win::RECT damage = pane->clientDocRect();
  // A table inside another table's cell repaints just the width of its column; otherwise the whole
  // width of the pane is repainted.
  if (insideTable) {
    damage.left = leftX;
    damage.right = rightX;
  }
  damage.top = boxY;
  // The height is read after the row heights were spread, so the damage reaches down to the new
  // bottom of the box.
  damage.bottom = boxY + totalHeight();
  pane->invalidateDocRect(&damage);
}
