/*
 * Lets one column definition inherit from its parent: group() supplies the value and node that the
 * base class's resolvers climb to.
 */
#include "styles/table_column_item_value.h"

#include "document/tree/doc_node.h"

TableColumnItemValue::TableColumnItemValue(uint16_t style_id) : TableColumnValue(style_id) {
  // Replaces the base constructor's packed default, which would count as set and hide the group's
  // width.
  column_width_ = -1;
}

DocNode* TableColumnItemValue::columnGroup(const DocNode* node) const {
  return node ? node->parent() : nullptr;
}

DocNode* TableColumnItemValue::tableBody(const DocNode* node) const {
  DocNode* group_node = columnGroup(node);
  return group_node ? group_node->parent() : nullptr;
}

const TableColumnValue* TableColumnItemValue::group(const DocNode* node,
                                                    const DocNode*& group_node) const {
  group_node = columnGroup(node);
  // Only a group climbs no further, so resolution stops there.
  return static_cast<const TableColumnValue*>(TableFormatValue::ofKind(group_node, 3));
}
