/*
 * Gives table cells their nested layouts and settles row heights against what the cells need.
 * build_table_rows_box marks the body as pending, makes the cell layouts, then has
 * propagate_table_formats compute the row heights and place the contents. Later changes go through
 * relayout_cell and cell_height_changed, which either place one cell again or set the body's mark
 * negative so that the caller lays the table out anew. That mark is the state these functions
 * share. The offscreen bitmap at the end is a separate, reusable drawing surface.
 */
#include "views/layout/table_cells.h"

#include <climits>

#include "document/tree/doc_node.h"
#include "libnvlocal/catch_frame.h"
#include "platform/qt/bitmaps.h"
#include "platform/qt/device_context.h"
#include "platform/qt/gdi_objects.h"
#include "styles/node_format.h"
#include "styles/table_body_value.h"
#include "styles/table_cell_format_value.h"
#include "styles/table_row_item_value.h"
#include "views/layout/element_range_box.h"
#include "views/layout/layout_context.h"
#include "views/layout/structured_layout.h"

namespace {

TableCellFormatValue* cell_value(const DocNode* cell) {
  return static_cast<TableCellFormatValue*>(TableFormatValue::ofKind(cell, 7));
}

// Goes from any part of a table, here a row or a cell, to the body node and then to that node's
// value; null when either step finds nothing.
TableBodyValue* body_of(const DocNode* node) {
  auto* value = TableFormatValue::partOf(node);
  DocNode* body = value ? value->tableBody(node) : nullptr;
  return body ? static_cast<TableBodyValue*>(TableFormatValue::ofKind(body, 2)) : nullptr;
}

// The height of the rows a cell spans.
int32_t spanned_height(const DocNode* cell, const TableCellFormatValue* value) {
  int32_t h = 0;
  const DocNode* row = cell->parent();
  // A span below 1 still counts the cell's own row, and a span running past the last visible row
  // stops there: a span of 3 over remaining rows of 20 and 30 gives 50.
  for (int16_t i = 0; row && i < std::max<int16_t>(value->rowSpan(), 1); ++i, row = row->nextVisibleSibling()) {
    auto* rowValue = dynamic_cast<TablePartFormatValue*>(FormatValue::of(row));
    h += rowValue ? rowValue->computedHeight() : 0;
  }
  return h;
}

}  // namespace

int32_t cell_needed_height(const DocNode* cell) {
  LayoutEngine* layout = ElementRangeBox::cellLayout(cell);
  const int32_t h = layout ? layout->height() : 0;
  TableCellFormatValue* value = cell_value(cell);
  const int32_t padding = value ? value->padding(cell) : 0;
  // With a layout height of 52, a padding of 3 and an inset taken as 2, the need is 52 + 2 + 6 =
  // 60; an empty cell would need 16 + 2 + 6 = 24.
  return (h > 0 ? h : 16) + NodeFormat::fixedInset() + 2 * padding;
}

void place_cell_content(DocNode* cell) {
  TableCellFormatValue* value = cell_value(cell);
  if (!value) return;
  const int32_t h = spanned_height(cell, value);
  const int32_t padding = value->padding(cell);
  // The content with the padding above and below it.
  const int32_t content = cell_needed_height(cell) - NodeFormat::fixedInset();
  int32_t offset = 0;
  // Continuing with a need of 60 and an inset of 2, content is 58; in rows of 100, case 2 gives an
  // offset of (100 - 58 - 2) / 2 = 20 and case 3 gives 40.
  switch (value->verticalAlign(cell)) {
    case 2:
      offset = (h - content - NodeFormat::fixedInset()) / 2;
      break;
    case 3:
      offset = h - content - NodeFormat::fixedInset();
      break;
    default:
      offset = 0;
  }
  value->setComputedHeight(h);
  // The two values bound the content without its padding: for offset 20 and padding 3 they are 23
  // and 58 + 20 - 3 = 75, which are 52 apart, the layout's height.
  value->setLayoutValue(0, offset + padding);
  value->setLayoutValue(1, content + offset - padding);
}

bool table_needs_row_heights(const DocNode* node) {
  TableBodyValue* body = body_of(node);
  return body && body->mark() < 0;
}

void cell_height_changed(DocNode* cell, int32_t oldNeeded, int32_t newNeeded) {
  TableBodyValue* body = body_of(cell);
  TableCellFormatValue* value = cell_value(cell);
  // While the mark is negative all rows are due to be computed again, so placing one cell now
  // would be wasted work.
  if (!body || !value || body->mark() < 0 || oldNeeded == newNeeded) return;
  const int32_t h = spanned_height(cell, value);
  // In rows of 50, a need going from 30 to 45 only places the cell again. From 30 to 60 it no
  // longer fits, and from 50 to 40 the rows may have been that high because of this cell, so both
  // mark the body.
  if (h < newNeeded || (oldNeeded == h && newNeeded < oldNeeded))
    body->setMark(-1);
  else
    place_cell_content(cell);
}

void make_cell_layout(LayoutContext* context, DocNode* cell) {
  TableCellFormatValue* value = cell_value(cell);
  if (!value) return;
  auto layout = std::make_unique<StructuredLayout>(context, cell);
  bool failed = false;
  catch_frame(
      [&] {
        layout->rebuild();
        // Laid out to the very end because the row heights depend on the full content height.
        layout->extendDown(INT32_MAX);
      },
      [&] {
        failed = true;
        hold_failure();
      });
  // A half-built layout is dropped, so the cell then measures as one without content.
  if (failed) layout.reset();
  // Must be read before the new layout is stored, as the need is taken from the layout the cell
  // currently holds.
  const int32_t oldNeeded = cell_needed_height(cell);
  value->setDisplayObject(layout.release());
  cell_height_changed(cell, oldNeeded, cell_needed_height(cell));
}

void propagate_table_formats(DocNode* firstRow, DocNode* lastRow) {
  for (DocNode* row = lastRow; row; row = row->previousVisibleSibling()) {
    if (auto* value = dynamic_cast<TableRowItemValue*>(FormatValue::of(row)))
      value->distributeCellHeights(row, [](const DocNode* cell) { return cell_needed_height(cell); });
    if (row == firstRow) break;
  }
  // Placing waits until the rows above have their heights, since a spanning cell sums the heights
  // of rows below its own.
  for (DocNode* row = firstRow; row; row = row->nextVisibleSibling()) {
    for (DocNode* cell = row->firstVisibleChild(); cell; cell = cell->nextVisibleSibling()) place_cell_content(cell);
    if (row == lastRow) break;
  }
  // Set last: from here on cell_height_changed reacts to single cells again.
  if (TableBodyValue* body = body_of(firstRow)) body->setMark(4);
}

std::unique_ptr<ElementRangeBox> build_table_rows_box(LayoutContext* context, DocNode* firstRow, DocNode* lastRow) {
  // Keeps make_cell_layout from placing cells one by one while the rows have no valid heights yet.
  if (TableBodyValue* body = body_of(firstRow)) body->setMark(-1);
  for (DocNode* row = firstRow; row; row = row->nextVisibleSibling()) {
    for (DocNode* cell = row->firstVisibleChild(); cell; cell = cell->nextVisibleSibling())
      make_cell_layout(context, cell);
    if (row == lastRow) break;
  }
  propagate_table_formats(firstRow, lastRow);
  return std::make_unique<ElementRangeBox>(context, firstRow, lastRow);
}

void relayout_cell(LayoutContext* context, DocNode* cell) {
  LayoutEngine* layout = ElementRangeBox::cellLayout(cell);
  if (!layout) return;
  // The same layout object is rebuilt in place below, so its old height would be lost afterwards.
  const int32_t oldNeeded = cell_needed_height(cell);
  catch_frame(
      [&] {
        layout->rebuild();
        layout->extendDown(INT32_MAX);
      },
      [] { hold_failure(); });
  cell_height_changed(cell, oldNeeded, cell_needed_height(cell));
  // Rows that kept their heights: only the cell changed.  Otherwise the
  // table is laid out again by its caller.
  if (table_needs_row_heights(cell) || !context->view) return;
  // Another kind of engine has no cell area; the empty rectangle leads to repainting the whole
  // view.
  auto* nested = dynamic_cast<StructuredLayout*>(layout);
  const win::RECT area = nested ? nested->cellArea() : win::RECT{0, 0, 0, 0};
  if (area.left < area.right && area.top < area.bottom)
    context->view->invalidateDocRect(&area);
  else
    context->view->invalidateDocRect(nullptr);
}

win::HBITMAP OffscreenBitmap::ensure(win::HDC dc, int32_t height, int32_t width) {
  if (!(dc == like_)) {
    release();
    like_ = dc;
    height_ = width_ = 0;
  }
  // Reused only if both dimensions suffice. Otherwise it takes exactly the requested size: 100
  // high by 50 wide, asked for 60 by 80, becomes 60 by 80. A missing handle after an earlier
  // failure also leads here, so the next call tries again.
  if (height_ < height || width_ < width || !memory_ || !bitmap_) {
    release();
    height_ = height;
    width_ = width;
    memory_ = win::create_compatible_dc(dc);
    if (!memory_) return {};
    win::set_text_align(memory_, win::TA_BASELINE);
    bitmap_ = win::create_compatible_bitmap(dc, width, height);
    if (!bitmap_) return {};
    win::select_object(memory_, bitmap_);
  }
  return bitmap_;
}

void OffscreenBitmap::release() {
  // The context goes first, because GDI does not delete a bitmap that is still selected into one.
  if (memory_) win::delete_dc(memory_);
  if (bitmap_) win::delete_object(bitmap_);
  memory_ = {};
  bitmap_ = {};
}

OffscreenBitmap& offscreen_bitmap() {
  static OffscreenBitmap bitmap;
  return bitmap;
}
