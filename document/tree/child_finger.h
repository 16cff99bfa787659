// The child the last DocNode::childAtOrAfter found and its parent, where
// the next look-up in that parent starts, and the last children the last
// few DocNode::lastChild calls found, where the next walk to the end of
// that parent's children starts (a search climbing from a node to the root
// asks each ancestor in turn); one thread.  A node being destroyed clears
// every entry that names it.  Only the node's own sources use it.
#pragma once

class DocNode;

struct ChildFinger {
  const DocNode* parent = nullptr;
  DocNode* child = nullptr;
  struct Last {
    const DocNode* parent = nullptr;
    DocNode* child = nullptr;
  };
  static constexpr unsigned kLasts = 8;
  Last lasts[kLasts];
  unsigned nextLast = 0;
};

ChildFinger& child_finger();
