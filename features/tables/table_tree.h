// Element steps over a table's parts: the nodes that are not elements
// (interstitial comments and processing instructions, the window's
// affixes) are passed over.  Of the element kinds, only element and
// table-part nodes hold attributes.
#pragma once

#include "document/tree/doc_node.h"

inline DocNode* element_from(DocNode* node) {
  while (node && !node->isElement()) node = node->next();
  return node;
}
inline DocNode* first_element_child(const DocNode* node) { return node ? element_from(node->firstChild()) : nullptr; }
inline DocNode* next_element_sibling(const DocNode* node) { return node ? element_from(node->next()) : nullptr; }
inline bool holds_attributes(const DocNode* node) {
  return node->nodeKind() == NodeKind::Element || node->nodeKind() == NodeKind::TablePart;
}
