/*
 * Allocates, links, walks and frees the nodes of a tree held together by parent, child and sibling
 * pointers. The walks need no stack, since the parent links lead back up. Freeing uses the same
 * links and takes leaves from the front.
 */
#include "views/source/token_node.h"

#include <cassert>
#include <new>

#include "libnvlocal/memory.h"

TokenNode* TokenNode::make(TokenNodeType type, std::uint32_t length) {
  void* block = local_alloc(sizeof(TokenNode));
  if (!block) return nullptr;
  TokenNode* node = new (block) TokenNode;
  node->type = type;
  node->length = length;
  return node;
}

void TokenNode::deleteChildren() {
  // Free leaves from the front; a parent whose children are gone is a leaf.
  TokenNode* node = first_child;
  while (node && node != this) {
    if (node->first_child) {
      node = node->first_child;
      continue;
    }
    TokenNode* parent_node = node->parent;
    // Unlinking before freeing turns the parent into a leaf once its last child is gone, so the
    // loop climbs to it and ends on reaching this node.
    parent_node->first_child = node->next_sibling;
    if (node->next_sibling)
      node->next_sibling->previous_sibling = nullptr;
    else
      parent_node->last_child = nullptr;
    TokenNode* after = node->next_sibling ? node->next_sibling : parent_node;
    // The node was built by placement new in local_alloc memory, so destructor and release are
    // separate steps.
    node->~TokenNode();
    local_free(node);
    node = after;
  }
}

void TokenNode::appendChild(TokenNode* child) {
  assert(child && !child->parent && "appending a missing or attached node");
  child->parent = this;
  child->previous_sibling = last_child;
  if (last_child)
    last_child->next_sibling = child;
  else
    first_child = child;
  last_child = child;
}

TokenNode* TokenNode::next() const {
  if (first_child) return first_child;
  for (const TokenNode* node = this; node; node = node->parent)
    if (node->next_sibling) return node->next_sibling;
  return nullptr;
}

TokenNode* TokenNode::previous() const {
  if (!previous_sibling) return parent;
  TokenNode* node = previous_sibling;
  while (node->last_child) node = node->last_child;
  return node;
}
