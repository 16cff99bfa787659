// TableFormatValue: the base of the format values of graphical-table
// parts.  Only a cell shows its content as text.
//
// The navigation operations find, from the part's own node, the nodes the
// value resolves through: the column-definitions group, the column
// definition at an index (the index-th visible child of that group), the
// table body and the rows group.  A part that has no such relative answers
// null.  Every resolution climbs only a fixed number of levels, never the
// whole tree.
#pragma once

#include "styles/format_value.h"

class TableFormatValue : public FormatValue {
 public:
  using FormatValue::FormatValue;
  TableFormatValue(const TableFormatValue&) = default;
  ObjectBase* clone() override { return new TableFormatValue(*this); }
  bool showsContent() const override { return kind() == 7; }
  TableFormatValue* asTablePart() override { return this; }

  virtual DocNode* columnGroup(const DocNode* node) const;
  virtual DocNode* columnAt(const DocNode* node, int index) const;
  virtual DocNode* tableBody(const DocNode* node) const;
  virtual DocNode* rowsGroup(const DocNode* node) const;

  // The node's value when it is a table value (of that kind), else null.
  static TableFormatValue* partOf(const DocNode* node);
  static TableFormatValue* ofKind(const DocNode* node, int kind);
  // The index-th visible child (null for a negative index or past the end).
  static DocNode* visibleChildAt(const DocNode* parent, int index);
};
