#include "views/window/caret_position_steps.h"

#include "document/tree/doc_node.h"

namespace {

// The positions a node's content takes up: its text, or its children.
uint32_t content_end(const DocNode* node) {
  if (node->hasText()) return node->length();
  DocNode* last = node->lastChild();
  return last ? last->index() + 1 : 0;
}

}  // namespace

bool step_caret_forward(DocNode*& node, uint32_t& offset) {
  if (offset < content_end(node)) {
    DocNode* child = node->childAtOrAfter(offset);
    if (child && child->index() == offset && child->isVisible()) {
      node = child;
      offset = 0;
    } else {
      ++offset;
    }
    return true;
  }
  DocNode* parent = node->parent();
  if (!parent) return false;
  offset = node->index() + 1;
  node = parent;
  return true;
}

bool step_caret_backward(DocNode*& node, uint32_t& offset) {
  if (offset > 0) {
    DocNode* child = node->childBefore(offset);
    if (child && child->index() + 1 == offset && child->isVisible()) {
      node = child;
      offset = content_end(child);
    } else {
      --offset;
    }
    return true;
  }
  DocNode* parent = node->parent();
  if (!parent) return false;
  offset = node->index();
  node = parent;
  return true;
}
