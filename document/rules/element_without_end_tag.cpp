/*
 * Decides whether a node has an end tag: a content reference counts on a node of any kind and is
 * tested first, while declared EMPTY content counts for elements only.
 */
#include "document/rules/element_without_end_tag.h"

#include "document/tree/doc_node.h"
#include "sgml/editable_rules.h"
#include "sgml/element_section.h"

bool has_no_end_tag(const DocNode* node, int declaredContent) {
  if (node->hasFlag(node_flag::kContentRef)) return true;
  return node->isElement() && declaredContent == static_cast<int>(DeclaredContent::Empty);
}

bool has_no_end_tag(const DocNode* node, const EditableRules* rules) {
  if (node->hasFlag(node_flag::kContentRef)) return true;
  if (!rules || !node->isElement()) return false;
  return has_no_end_tag(node, rules->contentType(node->elementId()));
}
