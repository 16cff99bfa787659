// TableColumnItemValue: the format value of one column definition (kind 4):
// a TableColumnValue whose width starts unset, resolving what it leaves
// unset through its group (the node's parent).
#pragma once

#include "styles/table_column_value.h"

class TableColumnItemValue : public TableColumnValue {
 public:
  explicit TableColumnItemValue(uint16_t style_id = kNoStyle);
  TableColumnItemValue(const TableColumnItemValue&) = default;
  ObjectBase* clone() override { return new TableColumnItemValue(*this); }
  int kind() const override { return 4; }

  // The group is the parent; the body the group's parent.
  DocNode* columnGroup(const DocNode* node) const override;
  DocNode* tableBody(const DocNode* node) const override;

 protected:
  const TableColumnValue* group(const DocNode* node, const DocNode*& group_node) const override;
};
