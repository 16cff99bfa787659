// Table cells: how a table box lays its cells out.  Every visible cell of
// a graphical table keeps its own nested StructuredLayout in its format
// value's display object; its content is placed inside the rows it spans
// by the cell's vertical alignment, and the rows' heights follow the
// cells' needed heights (the content height plus the fixed inset).
//
// The table body's layout mark is negative while the row heights must be
// computed again.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/qt/win_types.h"

class DocNode;
class ElementRangeBox;
class LayoutEngine;
struct LayoutContext;

// The height a cell asks of its rows: its layout's height (16 without a
// layout or content) plus the inset.
int32_t cell_needed_height(const DocNode* cell);
// The cell's content offset by its vertical alignment inside its rows;
// stores the rows' height as the cell's computed height.
void place_cell_content(DocNode* cell);
// After a cell's needed height changed: marks the body as needing row
// heights when the cell no longer fits its rows (or filled them exactly and
// shrank), else places the content again.
void cell_height_changed(DocNode* cell, int32_t oldNeeded, int32_t newNeeded);
// A new nested layout for the cell, laid out whole; none when laying it
// out failed.
void make_cell_layout(LayoutContext* context, DocNode* cell);
// The row heights of the rows from first to last computed from their
// cells (last row first), then every cell of them placed; the body's mark
// becomes non-negative.
void propagate_table_formats(DocNode* firstRow, DocNode* lastRow);
// Whether the body of the table holding the node needs its row heights.
bool table_needs_row_heights(const DocNode* node);
// The table box of the rows that start within `length` positions of the
// first row, each visible cell with a fresh nested layout.
std::unique_ptr<ElementRangeBox> build_table_rows_box(LayoutContext* context, DocNode* firstRow,
                                                      DocNode* lastRow);
// The cell's layout rebuilt whole; repaints the cell where it was last
// painted when the rows kept their heights (the whole view when it was
// never painted).
void relayout_cell(LayoutContext* context, DocNode* cell);

// A memory drawing surface kept for drawing embedded controls.
class OffscreenBitmap {
 public:
  OffscreenBitmap() = default;
  ~OffscreenBitmap() { release(); }
  OffscreenBitmap(const OffscreenBitmap&) = delete;
  OffscreenBitmap& operator=(const OffscreenBitmap&) = delete;

  // A bitmap of at least the size, selected into a memory context
  // compatible with the context; none when making it failed.
  win::HBITMAP ensure(win::HDC dc, int32_t height, int32_t width);
  void release();
  win::HDC memoryDc() const { return memory_; }

 private:
  int32_t height_ = 0;
  int32_t width_ = 0;
  win::HDC memory_{};
  win::HDC like_{};
  win::HBITMAP bitmap_{};
};

// The program's one offscreen bitmap.
OffscreenBitmap& offscreen_bitmap();
