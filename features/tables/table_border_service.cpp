/*
 * Finds the column or row border under a document point and describes it to the caller. Both
 * queries first find the rows box under the point by adding up the heights of the laid-out boxes,
 * then compare the point with a thin strip at each column's or row's far edge. A column border
 * runs the height of the whole table, even across several boxes, while rows are searched in the
 * box that was hit. The output is filled only when the answer is true.
 */
#include "features/tables/table_border_service.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "document/tree/doc_node.h"
#include "features/tables/table_tree.h"
#include "styles/lengths.h"
#include "styles/node_format.h"
#include "styles/style_kinds.h"
#include "styles/table_column_value.h"
#include "styles/table_part_format_value.h"
#include "views/docwindow/edit_canvas.h"
#include "views/layout/element_range_box.h"
#include "views/layout/structured_layout.h"
#include "views/window/table_border_hooks.h"

namespace {

// A border is the inset between two columns or rows, never thinner than
// the layout draws it.
int32_t border_width() { return std::max<int32_t>(NodeFormat::fixedInset(), ElementRangeBox::kMinimumBorder); }

int32_t pixels_of(int64_t units) {
  return to_device_pixels(static_cast<double>(units), StyleKind::MachineUnits, false);
}

// The table a rows box lays out, or null.
DocNode* table_of(const ElementRangeBox* box) {
  // Climbs from a row to its rows container and on to the table body; null when the row has no
  // container.
  DocNode* group = box->firstRow()->parent();
  return group ? group->parent() : nullptr;
}

// The rows box under a document point, with its top, and the top and
// bottom of the whole table around it: a table is laid out as several
// rows boxes one after another when its rows fall in several segments.
struct TableAt {
  // Row positions are relative to boxTop, the top of the box that was hit, while top and bottom
  // leave out the table's outer margins.
  ElementRangeBox* box = nullptr;
  int32_t boxTop = 0;
  int32_t top = 0;
  int32_t bottom = 0;
};

TableAt table_at(ViewWindow* view, const win::POINT& point) {
  TableAt found;
  auto* canvas = dynamic_cast<EditCanvas*>(view);
  auto* layout = canvas ? dynamic_cast<StructuredLayout*>(canvas->layout()) : nullptr;
  if (!layout) return found;
  struct Laid {
    ElementRangeBox* box;
    int32_t top;
  };
  std::vector<Laid> laid;
  int32_t top = 0;
  size_t hit = SIZE_MAX;
  for (const BoxEntry& entry : layout->boxes()) {
    const int32_t height = entry.box->totalHeight();
    auto* rows = entry.table ? static_cast<ElementRangeBox*>(entry.box.get()) : nullptr;
    // The upper bound is exclusive, so a point on a seam belongs to the lower box: with heights 40
    // and 60, y = 40 hits the second and y = 100 hits none.
    if (point.y >= top && point.y < top + height) hit = laid.size();
    // Boxes that are not tables are kept as null entries, so that they end a run of boxes when the
    // table's extent is sought.
    laid.push_back({rows, top});
    top += height;
  }
  if (hit == SIZE_MAX || !laid[hit].box || !laid[hit].box->firstRow()->parent()) return found;
  DocNode* table = table_of(laid[hit].box);
  // Boxes belong together when their rows lead to the same body, so two tables directly after one
  // another stay apart.
  auto same_table = [&](size_t i) { return laid[i].box && table_of(laid[i].box) == table; };
  size_t first = hit, last = hit;
  while (first > 0 && same_table(first - 1)) --first;
  while (last + 1 < laid.size() && same_table(last + 1)) ++last;
  found.box = laid[hit].box;
  found.boxTop = laid[hit].top;
  found.top = laid[first].top + laid[first].box->topMargin;
  found.bottom = laid[last].top + laid[last].box->totalHeight() - laid[last].box->bottomMargin;
  return found;
}

// The right edge of each column from the table's left, in pixels.
std::vector<int32_t> column_ends(DocNode* body) {
  std::vector<int32_t> ends;
  int64_t units = 0;
  // The column definitions are read from the body's first element child, so that container must
  // come first.
  for (DocNode* def = first_element_child(first_element_child(body)); def; def = next_element_sibling(def)) {
    auto* value = dynamic_cast<TableColumnValue*>(def->formatValue());
    units += value ? value->columnWidth(def) : TableColumnValue::defaultWidth();
    // Converted from the running total rather than column by column, so that rounding errors do
    // not add up across a wide table.
    ends.push_back(pixels_of(units));
  }
  return ends;
}

int32_t row_height(const DocNode* row) {
  auto* value = dynamic_cast<TablePartFormatValue*>(row->formatValue());
  return value ? value->computedHeight() : 0;
}

}  // namespace

bool table_column_border(ViewWindow* view, win::POINT point, TableColumnBorder* border) {
  const TableAt table = table_at(view, point);
  ElementRangeBox* box = table.box;
  if (!box) return false;
  DocNode* body = table_of(box);
  std::vector<int32_t> ends = column_ends(body);
  const int32_t left = box->tableLeft();
  const int32_t width = border_width();
  for (size_t i = 0; i < ends.size(); ++i) {
    // The strip starts one inset before the column's right edge: with left 10, an end of 100 and
    // an inset of 2, x is 108.
    const int32_t x = left + ends[i] - NodeFormat::fixedInset();
    if (point.x < x || point.x >= x + width) continue;
    const bool last = i + 1 == ends.size();
    border->body = body;
    border->column = static_cast<int32_t>(i);
    border->x = x;
    border->width = width;
    border->top = table.top;
    border->bottom = table.bottom;
    border->columnLeft = left + (i ? ends[i - 1] : 0);
    // For an inner column this is where the next column's border starts; the last column has no
    // neighbour, so its own border's right side stands in.
    border->nextRight = last ? x + width : left + ends[i + 1] - NodeFormat::fixedInset();
    border->last = last;
    return true;
  }
  return false;
}

bool table_row_border(ViewWindow* view, win::POINT point, TableRowBorder* border) {
  const TableAt table = table_at(view, point);
  ElementRangeBox* box = table.box;
  if (!box) return false;
  const int32_t top = table.boxTop;
  std::vector<int32_t> ends = column_ends(table_of(box));
  const int32_t left = box->tableLeft();
  // Without column definitions right equals left, and the test below then rejects every point.
  const int32_t right = left + (ends.empty() ? 0 : ends.back());
  if (point.x < left || point.x >= right) return false;
  const int32_t height = border_width();
  for (DocNode* row = box->firstRow(); row; row = row->nextVisibleSibling()) {
    const int32_t rowTop = top + box->rowTop(row);
    const int32_t y = rowTop + row_height(row) - NodeFormat::fixedInset();
    if (point.y >= y && point.y < y + height) {
      border->row = row;
      border->y = y;
      border->height = height;
      border->rowTop = rowTop;
      border->left = left;
      border->right = right;
      return true;
    }
    // The sibling chain can run on into rows laid out by the next box, whose tops this box does
    // not have, so the walk ends at the box's own last row.
    if (row == box->lastRow()) break;
  }
  return false;
}
