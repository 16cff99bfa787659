/*
 * Gives table parts null relatives by default; columnAt calls the virtual columnGroup, so a
 * subclass that overrides only that one gets column lookup as well.
 */
#include "styles/table_format_value.h"

#include "document/tree/doc_node.h"

DocNode* TableFormatValue::columnGroup(const DocNode*) const { return nullptr; }

DocNode* TableFormatValue::columnAt(const DocNode* node, int index) const {
  return visibleChildAt(columnGroup(node), index);
}

DocNode* TableFormatValue::tableBody(const DocNode*) const { return nullptr; }

DocNode* TableFormatValue::rowsGroup(const DocNode*) const { return nullptr; }

TableFormatValue* TableFormatValue::partOf(const DocNode* node) {
  FormatValue* value = FormatValue::of(node);
  return value ? value->asTablePart() : nullptr;
}

TableFormatValue* TableFormatValue::ofKind(const DocNode* node, int kind) {
  TableFormatValue* part = partOf(node);
  return part && part->kind() == kind ? part : nullptr;
}

DocNode* TableFormatValue::visibleChildAt(const DocNode* parent, int index) {
  if (!parent || index < 0) return nullptr;
  DocNode* child = parent->firstVisibleChild();
  // Index 2 takes two sibling steps; running out of siblings ends the loop early with child null,
  // the answer for past the end.
  for (; child && index > 0; --index) child = child->nextVisibleSibling();
  return child;
}
