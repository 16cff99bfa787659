/*
 * Finds a row's relatives through its parent node and shares cell heights out over rows.
 * distributeCellHeights sets this row from its one-row cells, then lets spanning cells raise it
 * and the rows after it. It overwrites this row's computed height, so a later call on a row drops
 * shares that a cell above gave it.
 */
#include "styles/table_row_item_value.h"

#include <algorithm>
#include <vector>

#include "document/tree/doc_node.h"
#include "styles/lengths.h"
#include "styles/table_cell_format_value.h"

namespace {

struct SpanningCell {
  const DocNode* node;
  int span;
};

}  // namespace

// With -1 rowHeight climbs to the group; the inherited 0 would count as a height that is set.
TableRowItemValue::TableRowItemValue(uint16_t style_id) : TableRowValue(style_id) { row_height_ = -1; }

DocNode* TableRowItemValue::columnGroup(const DocNode* node) const {
  DocNode* rows = node ? node->parent() : nullptr;
  return rows ? rows->previousVisibleSibling() : nullptr;
}

DocNode* TableRowItemValue::tableBody(const DocNode* node) const {
  DocNode* rows = node ? node->parent() : nullptr;
  return rows ? rows->parent() : nullptr;
}

const TableRowValue* TableRowItemValue::group(const DocNode* node, const DocNode*& group_node) const {
  group_node = node ? node->parent() : nullptr;
  return static_cast<const TableRowValue*>(TableFormatValue::ofKind(group_node, 5));
}

int32_t TableRowItemValue::rowHeightAtLeast(int32_t minimum) {
  setComputedHeight(std::max(computedHeight(), minimum));
  return computedHeight();
}

void TableRowItemValue::distributeCellHeights(
    const DocNode* node, const std::function<int32_t(const DocNode* cell)>& content_height) {
  // A row span below 1 counts as 1, so each cell belongs to one of the two passes.
  std::vector<SpanningCell> cells;
  for (DocNode* c = node->firstVisibleChild(); c; c = c->nextVisibleSibling())
    if (auto* cell = static_cast<TableCellFormatValue*>(TableFormatValue::ofKind(c, 7)))
      cells.push_back({c, std::max<int>(cell->rowSpan(), 1)});
  // Short spans go first, so a longer one measures rows the shorter ones have already raised.
  std::stable_sort(cells.begin(), cells.end(),
                   [](const SpanningCell& a, const SpanningCell& b) { return a.span < b.span; });

  int32_t height = to_device_pixels(rowHeight(node), StyleKind::MachineUnits, true);
  for (const SpanningCell& cell : cells)
    if (cell.span == 1) height = std::max(height, content_height(cell.node));
  // Stored before the spanning pass, which reads it back as the first covered row.
  setComputedHeight(height);

  for (const SpanningCell& cell : cells) {
    if (cell.span == 1) continue;
    std::vector<TableRowItemValue*> rows;
    // Siblings of another kind are skipped without counting, and a span past the last row takes
    // just the rows there are.
    for (const DocNode* r = node; r && static_cast<int>(rows.size()) < cell.span; r = r->nextVisibleSibling())
      if (auto* row = static_cast<TableRowItemValue*>(TableFormatValue::ofKind(r, 6))) rows.push_back(row);
    int64_t covered = 0;
    for (TableRowItemValue* row : rows) covered += row->computedHeight();
    int64_t excess = content_height(cell.node) - covered;
    if (excess <= 0) continue;
    auto n = static_cast<int64_t>(rows.size());
    // Two rows of 10 under a cell of 25 leave an excess of 5: they become 10+2+1=13 and 10+2=12.
    for (int64_t i = 0; i < n; ++i)
      rows[i]->setComputedHeight(static_cast<int32_t>(rows[i]->computedHeight() + excess / n + (i < excess % n ? 1 : 0)));
  }
}

int TableRowItemValue::visibleCellCount(const DocNode* node) const {
  int count = 0;
  for (DocNode* c = node->firstVisibleChild(); c; c = c->nextVisibleSibling())
    if (TableFormatValue::ofKind(c, 7)) ++count;
  return count;
}

int TableRowItemValue::columnSpanSum(const DocNode* node) const {
  int sum = 0;
  for (DocNode* c = node->firstVisibleChild(); c; c = c->nextVisibleSibling())
    if (auto* cell = static_cast<TableCellFormatValue*>(TableFormatValue::ofKind(c, 7))) sum += cell->columnSpan();
  return sum;
}
