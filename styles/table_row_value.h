// TableRowValue: the format value of a table's rows group (kind 5), and
// through TableRowItemValue of each row (kind 6).
//
// Fields after the base's: horizontal alignment (0 unset, else 1 Left, 2
// Justify, 3 Center, 4 Right: the fallback of the row's cells when their
// column gives none), vertical alignment (1 Top), row separator (a horizontal rule, 1 HSingle), left
// separator (a vertical rule, 1 VSingle) and row height (a packed length,
// the row's minimum height; 0 on the group, -1 unset).
//
// Resolution answers a field when it is set; a row climbs to its group
// for the rest, and the group (or a row without one) answers 1.  Row
// heights resolve to internal units.
#pragma once

#include <cstdint>

#include "styles/table_part_format_value.h"

class TableRowValue : public TablePartFormatValue {
 public:
  using TablePartFormatValue::TablePartFormatValue;
  TableRowValue(const TableRowValue& other);
  ObjectBase* clone() override { return new TableRowValue(*this); }
  int kind() const override { return 5; }

  // The rows group: the column-definitions group is its previous visible
  // sibling, the body its parent.
  DocNode* columnGroup(const DocNode* node) const override;
  DocNode* tableBody(const DocNode* node) const override;

  int32_t verticalAlign(const DocNode* node) const;
  int32_t leftSeparator(const DocNode* node) const;
  // For a column index (negative for none): a row asks the column
  // definition at that index for its frame rule first, then its group.
  int32_t rowSeparator(const DocNode* node, int column) const;
  // Internal units: unset gives 0 (a row its group's); a percent height is
  // that share of the body's height, 0 while the body has none.
  int32_t rowHeight(const DocNode* node) const;

  int32_t horizontalAlign() const { return horizontal_align_; }
  // A page's rows (HTML) place their cells as browsers do where nothing
  // is given: in the middle of the row, each cell justified as its own
  // style says (a header cell centred).
  bool browserDefaults() const { return browser_defaults_; }
  void setBrowserDefaults(bool on) { browser_defaults_ = on; }
  int32_t ownVerticalAlign() const { return vertical_align_; }
  int32_t ownRowSeparator() const { return row_separator_; }
  int32_t ownLeftSeparator() const { return left_separator_; }
  int32_t ownRowHeight() const { return row_height_; }

  // Names ("Top", "HSingle", "VSingle" ...); a name outside the list
  // stores 0, unset.
  void setVerticalAlign(const char* name);
  // A justification code (1 to 4); any other code stores 0, unset.
  void setHorizontalAlign(int32_t code);
  void setRowSeparator(const char* name);
  void setLeftSeparator(const char* name);
  void setRowHeight(int32_t packed) { row_height_ = packed; }
  // An empty number unsets the height on a row and gives 0 on the group.
  void setRowHeightText(const char* number, const char* unit);

 protected:
  // The group's value and node a row climbs to; null for the group.
  virtual const TableRowValue* group(const DocNode* node, const DocNode*& group_node) const;
  bool isItem() const { return kind() == 6; }

  int32_t row_height_ = 0;

 private:
  int32_t horizontal_align_ = 0;
  bool browser_defaults_ = false;
  int32_t vertical_align_ = 1;
  int32_t row_separator_ = 1;
  int32_t left_separator_ = 1;
};
