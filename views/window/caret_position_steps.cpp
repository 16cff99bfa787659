/*
 * Moves a node and offset pair by one caret place, changing both together when a step enters a
 * child or leaves for the parent.
 */
#include "views/window/caret_position_steps.h"

#include "document/tree/doc_node.h"

bool step_caret_forward(DocNode*& node, uint32_t& offset) {
  if (offset < content_span(node)) {
    DocNode* child = node->childAtOrAfter(offset);
    // The child found may lie further on, hence the index test.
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
  // Leaving child 3 gives offset 4 in its parent; backward gives 3.
  offset = node->index() + 1;
  node = parent;
  return true;
}

bool step_caret_backward(DocNode*& node, uint32_t& offset) {
  if (offset > 0) {
    DocNode* child = node->childBefore(offset);
    if (child && child->index() + 1 == offset && child->isVisible()) {
      node = child;
      offset = content_span(child);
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
