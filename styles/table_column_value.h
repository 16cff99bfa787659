// TableColumnValue: the format value of a table's column-definitions group
// (kind 3), and through TableColumnItemValue of each column definition
// (kind 4).
//
// Fields: column separator (a vertical rule, 1 VSingle), alignment (a
// justification, 1 Left), alignment character (0), character position (a
// packed length, -1 unset; percent of the column width), top separator (a
// horizontal rule, 1 HSingle), row separator (a frame rule, 0) and column
// width (a packed length, 100 pixels; percent of the body's width).
//
// Resolution answers a field when it is set (non-zero, or for packed
// lengths not -1); a column definition climbs to its group's value for
// the rest, the group falls back to the defaults below.  Lengths resolve
// to internal units.
#pragma once

#include <cstdint>

#include "styles/table_format_value.h"

class TableColumnValue : public TableFormatValue {
 public:
  explicit TableColumnValue(uint16_t style_id = kNoStyle);
  TableColumnValue(const TableColumnValue&) = default;
  ObjectBase* clone() override { return new TableColumnValue(*this); }
  int kind() const override { return 3; }

  // The group answers itself and the body (its parent).
  DocNode* columnGroup(const DocNode* node) const override;
  DocNode* tableBody(const DocNode* node) const override;

  // 100 pixels in internal units, the width of a column nobody sized.
  static int32_t defaultWidth();

  // Resolved values; 1 when unset everywhere (0 for the alignment
  // character and the row separator).
  int32_t columnSeparator(const DocNode* node) const;
  int32_t alignment(const DocNode* node) const;
  // The alignment a definition or its group sets; 0 when neither does (a
  // cell then takes its row's).
  int32_t givenAlignment(const DocNode* node) const;
  uint8_t alignmentChar(const DocNode* node) const;
  int32_t topSeparator(const DocNode* node) const;
  int32_t rowSeparator(const DocNode* node) const;
  // Internal units: unset gives 0 (a definition its group's); a percent
  // position is that share of the resolved column width.
  int32_t charPosition(const DocNode* node) const;
  // Internal units: unset gives defaultWidth (a definition its group's);
  // a percent width is that share of the body's width, or defaultWidth
  // while the body has none.
  int32_t columnWidth(const DocNode* node) const;

  // Own fields.
  int32_t ownColumnSeparator() const { return column_separator_; }
  int32_t ownAlignment() const { return alignment_; }
  uint8_t ownAlignmentChar() const { return alignment_char_; }
  int32_t ownCharPosition() const { return char_position_; }
  int32_t ownTopSeparator() const { return top_separator_; }
  int32_t ownRowSeparator() const { return row_separator_; }
  int32_t ownColumnWidth() const { return column_width_; }

  // Setters from names ("VSingle", "Left", "HSingle", "RSingle" ...; a
  // name outside the list stores 0, unset) and from values.
  void setColumnSeparator(const char* name);
  void setAlignment(const char* name);
  void setTopSeparator(const char* name);
  void setRowSeparator(const char* name);
  void setAlignmentChar(uint8_t c) { alignment_char_ = c; }
  void setCharPosition(int32_t packed) { char_position_ = packed; }
  void setColumnWidth(int32_t packed) { column_width_ = packed; }
  // A number text and a unit name; an empty number unsets the field on a
  // definition and restores the default (0, defaultWidth) on the group.
  void setCharPositionText(const char* number, const char* unit);
  void setColumnWidthText(const char* number, const char* unit);

 protected:
  // The group's value and node a definition climbs to; null for the group.
  virtual const TableColumnValue* group(const DocNode* node, const DocNode*& group_node) const;
  bool isItem() const { return kind() == 4; }
  template <class T>
  T climb(T own, const DocNode* node, T (TableColumnValue::*resolve)(const DocNode*) const, T fallback) const;

 private:
  int32_t column_separator_ = 1;
  int32_t alignment_ = 1;
  uint8_t alignment_char_ = 0;
  int32_t char_position_ = -1;
  int32_t top_separator_ = 1;
  int32_t row_separator_ = 0;

 protected:
  int32_t column_width_;
};
