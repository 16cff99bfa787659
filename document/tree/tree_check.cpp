/*
 * Checks a subtree node by node and returns a description of the first structural fault, or an
 * empty string. check_tree runs the walk and check_children tests one node together with the links
 * and indexes of its direct children, so each node below the top is tested through its parent. The
 * links of the top node itself to its own parent and siblings are not tested.
 */
#include "document/tree/tree_check.h"

#include <string>

#include "document/tree/doc_node.h"
#include "document/tree/text_node.h"

namespace {
bool must_be_leaf(const DocNode* n) {
  int k = n->kind();
  return k == 4 || k == 5 || k == 13 || k == 14;
}

std::string where(const DocNode* n) {
  return "node of kind " + std::to_string(n->kind()) + " at depth " + std::to_string(n->depth());
}

std::string check_children(const DocNode* n) {
  if (must_be_leaf(n) && n->firstChild()) return where(n) + " must have no children";
  if (!n->childTableAgrees()) return where(n) + ": its child table disagrees with its children";
  const TextNode* text = n->hasText() ? static_cast<const TextNode*>(n) : nullptr;
  uint32_t count = 0;
  const DocNode* before = nullptr;
  for (const DocNode* c = n->firstChild(); c; before = c, c = c->next()) {
    ++count;
    if (c->parent() != n) return where(c) + ": parent link is wrong";
    if (c->previous() != before) return where(c) + ": previous link is wrong";
    // The comparison is strict, so two siblings both at index 3 are a fault.
    if (before && c->index() <= before->index()) return where(c) + ": index out of order";
    if (!text) continue;
    if (c->index() >= text->length()) return where(c) + ": index beyond the parent's text";
    if (text->text().at(c->index()) != '\0') return where(c) + ": no placeholder at its index";
  }
  // The loop has shown that the children stand on distinct NULs, so a mismatch here means NULs
  // without a child, such as 3 for 2 children.
  if (text && text->text().countNuls() != count)
    return where(n) + ": " + std::to_string(text->text().countNuls()) + " placeholders for " +
           std::to_string(count) + " children";
  return "";
}
}  // namespace

std::string check_tree(const DocNode* top) {
  for (const DocNode* n = top; n; n = n->nextInTreeWithin(top)) {
    std::string fault = check_children(n);
    if (!fault.empty()) return fault;
  }
  return "";
}
