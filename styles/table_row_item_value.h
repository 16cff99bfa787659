// TableRowItemValue: the format value of one row (kind 6): a TableRowValue
// whose height starts unset, with three more integers (0) for the layout;
// what it leaves unset resolves through its rows group (the parent).
//
// Row heights: the computed height (device pixels) is the row's own
// minimum raised by the cells that lie in this row alone; a cell spanning
// several rows that is higher than the rows it covers spreads the excess
// over them in equal shares, the remainder one pixel at a time to the
// first rows.
#pragma once

#include <cstdint>
#include <functional>

#include "styles/table_row_value.h"

class TableRowItemValue : public TableRowValue {
 public:
  explicit TableRowItemValue(uint16_t style_id = kNoStyle);
  TableRowItemValue(const TableRowItemValue&) = default;
  ObjectBase* clone() override { return new TableRowItemValue(*this); }
  int kind() const override { return 6; }

  // The column-definitions group is the previous visible sibling of the
  // parent; the body is the parent's parent.
  DocNode* columnGroup(const DocNode* node) const override;
  DocNode* tableBody(const DocNode* node) const override;

  // The larger of the computed height and the minimum, stored.
  int32_t rowHeightAtLeast(int32_t minimum);
  // Recomputes the row's height from its visible cells (in order of their
  // row spans) and spreads the excess of its spanning cells over the rows
  // below; content_height answers a cell's content height in pixels.
  void distributeCellHeights(const DocNode* node,
                             const std::function<int32_t(const DocNode* cell)>& content_height);
  int visibleCellCount(const DocNode* node) const;
  // The sum of the column spans of the visible cells.
  int columnSpanSum(const DocNode* node) const;

  int32_t layoutValue(int i) const { return layout_[i]; }
  void setLayoutValue(int i, int32_t value) { layout_[i] = value; }

 protected:
  const TableRowValue* group(const DocNode* node, const DocNode*& group_node) const override;

 private:
  int32_t layout_[3] = {0, 0, 0};
};
