// TableCellFormatValue: the format value of one table cell (kind 7).
//
// Own fields, 0 when unset: horizontal rule (1-8 HSingle..HNone), vertical
// alignment (1 Top, 2 Middle, 3 Bottom), vertical rule (1-8 VSingle..VNone),
// justification (1 Left, 2 Justify, 3 Center, 4 Right, 5 Char), alignment
// character; the character position (a packed length, -1 unset); the
// cell's place (start column from 0, start row) and spans (1 each); a
// display object the layout owns through the value (never copied); two
// integers for the layout.
//
// Resolution answers an own field when set, else what the row and the
// column definitions say (see each below).  The cell lies in a row (its
// parent), whose value finds the column definitions.
#pragma once

#include <cstdint>
#include <memory>

#include "styles/table_part_format_value.h"

class TableRowValue;

class TableCellFormatValue : public TablePartFormatValue {
 public:
  using TablePartFormatValue::TablePartFormatValue;
  TableCellFormatValue(const TableCellFormatValue& other);
  ~TableCellFormatValue() override;
  ObjectBase* clone() override { return new TableCellFormatValue(*this); }
  int kind() const override { return 7; }

  // Through the row (the parent).
  DocNode* columnGroup(const DocNode* node) const override;
  DocNode* columnAt(const DocNode* node, int index) const override;
  DocNode* tableBody(const DocNode* node) const override;

  // The row separator of the last row the cell spans, for its start
  // column; 1 without a row.
  int32_t horizontalRule(const DocNode* node) const;
  // The parent row's; 1 without one.
  int32_t verticalAlign(const DocNode* node) const;
  // The table's padding of its cells (pixels; 0 outside a table body).
  int32_t padding(const DocNode* node) const;
  // The column separator of the cell's last column; 1 without one.
  int32_t verticalRule(const DocNode* node) const;
  // The alignment the start column gives, else the row's horizontal
  // alignment, else 1.
  int32_t justification(const DocNode* node) const;
  // The start column's alignment character; '.' without one.
  uint8_t alignmentChar(const DocNode* node) const;
  // Internal units: a percent position is that share of the start
  // column's width; unset, the column's position; 0 without one.
  int32_t charPosition(const DocNode* node) const;
  // 8 below the first row; else the start column's; 8 without one.
  int32_t topSeparator(const DocNode* node) const;
  // Internal units: the widths of the columns before the cell, and of the
  // columns from the first through the cell's last.
  int32_t columnOffset(const DocNode* node) const;
  int32_t columnEndOffset(const DocNode* node) const;

  uint8_t ownHorizontalRule() const { return horizontal_rule_; }
  uint8_t ownVerticalAlign() const { return vertical_align_; }
  uint8_t ownVerticalRule() const { return vertical_rule_; }
  uint8_t ownJustification() const { return justification_; }
  uint8_t ownAlignmentChar() const { return alignment_char_; }
  int32_t ownCharPosition() const { return char_position_; }

  // Names; a name outside the list stores 0, unset.
  void setHorizontalRule(const char* name);
  void setVerticalAlign(const char* name);
  void setVerticalRule(const char* name);
  void setJustification(const char* name);
  void setAlignmentChar(uint8_t c) { alignment_char_ = c; }
  void setCharPosition(int32_t packed) { char_position_ = packed; }
  // Internal units (horizontal); 0 or less stores -1.
  void setCharPosition(double number, int unit_kind);
  void setCharPositionText(const char* number, const char* unit);

  int32_t startColumn() const { return start_column_; }
  int32_t startRow() const { return start_row_; }
  int16_t columnSpan() const { return column_span_; }
  int16_t rowSpan() const { return row_span_; }
  void setStartColumn(int32_t column) { start_column_ = column; }
  void setStartRow(int32_t row) { start_row_ = row; }
  // At least 1.
  void setColumnSpan(int span);
  // The span from the start row through the end row, at least 1.
  void setRowSpanToRow(int32_t end_row);

  ObjectBase* displayObject() const { return display_.get(); }
  void setDisplayObject(ObjectBase* object) { display_.reset(object); }
  int32_t layoutValue(int i) const { return layout_[i]; }
  void setLayoutValue(int i, int32_t value) { layout_[i] = value; }

 private:
  const TableRowValue* row(const DocNode* node, const DocNode*& row_node) const;
  int32_t widthsThrough(const DocNode* node, int last_column) const;

  uint8_t horizontal_rule_ = 0;
  uint8_t vertical_align_ = 0;
  uint8_t vertical_rule_ = 0;
  uint8_t justification_ = 0;
  uint8_t alignment_char_ = 0;
  int32_t char_position_ = -1;
  int32_t start_column_ = 0;
  int32_t start_row_ = 0;
  int16_t column_span_ = 1;
  int16_t row_span_ = 1;
  std::unique_ptr<ObjectBase> display_;
  int32_t layout_[2] = {0, 0};
};
