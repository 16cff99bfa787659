// The child the last DocNode::childAtOrAfter found and its parent, where
// the next look-up in that parent starts (one thread); a node being
// destroyed clears it.  Only the node's own sources use it.
#pragma once

class DocNode;

struct ChildFinger {
  const DocNode* parent = nullptr;
  DocNode* child = nullptr;
};

ChildFinger& child_finger();
