// The structural operations of DocNode: the tree side of every edit.  The
// text-bearing override (TextNode) adds the text side around each.
#include "document/tree/doc_node.h"

#include <utility>

#include "document/tree/child_table.h"
#include "document/tree/text_node.h"
#include "libnvlocal/catch_frame.h"

// A null `after` puts the child at the front. Only links are set: the child's index and those of
// the siblings behind it are left to the caller, who must keep them rising along the chain. The
// child's old links are overwritten, so it has to be out of any other chain.
void DocNode::linkChildAfter(DocNode* after, DocNode* child) {
  child->parent_ = this;
  child->prev_ = after;
  child->next_ = after ? after->next_ : first_;
  if (child->next_) child->next_->prev_ = child;
  if (after)
    after->next_ = child;
  else
    first_ = child;
  tableLinked(after, child);
}

// The table is told first, while the index and links it searches by are still in place. The node
// keeps its index and children, and the siblings' indexes are not closed up here.
void DocNode::detachFromChain() {
  if (parent_) parent_->tableUnlinked(this);
  if (prev_)
    prev_->next_ = next_;
  else if (parent_)
    parent_->first_ = next_;
  if (next_) next_->prev_ = prev_;
  parent_ = next_ = prev_ = nullptr;
}

void DocNode::placeholderInto(DocNode* node, uint32_t position) {
  if (node && node->hasText()) static_cast<TextNode*>(node)->insertPlaceholder(position);
}

// Answers the first child at or after `last`, so that the caller can shift from there on.
DocNode* DocNode::destroyChildrenIn(uint32_t first, uint32_t last) {
  DocNode* c = childAtOrAfter(first);
  while (c && c->index_ < last) {
    // Read now, because detaching clears next_ and destroyTree deletes the node.
    DocNode* following = c->next_;
    c->detachFromChain();
    c->destroyTree();
    c = following;
  }
  return c;
}

// Moves the children from `c` on whose indexes lie below `last` to the
// front of this node's child list, in order, their indexes made relative
// to `first`; answers the first child not moved.
DocNode* DocNode::adoptChildren(DocNode* c, uint32_t first, uint32_t last) {
  DocNode* tail = nullptr;
  while (c && c->index_ < last) {
    DocNode* following = c->next_;
    c->detachFromChain();
    // Changed only after detaching, since the old parent's table looks the child up by its index.
    c->index_ -= first;
    c->markChanged();
    linkChildAfter(tail, c);
    tail = c;
    c = following;
  }
  return c;
}

// This node takes one position in place of the whole range, so later siblings move down by one
// less than its width: for the range 4 to 7, a child at 9 goes to 7. An empty range moves them up
// by one.
void DocNode::wrapRange(DocNode* parent, uint32_t first, uint32_t last) {
  DocNode* before = parent->childBefore(first);
  adoptChildren(before ? before->next_ : parent->first_, first, last);
  parent->linkChildAfter(before, this);
  index_ = first;
  shiftChain(next_, -(static_cast<int64_t>(last) - first - 1));
  markChanged();
  parent->markChanged();
}

void DocNode::copyRangeFrom(DocNode* source, uint32_t first, uint32_t last) {
  // Taken before any copying: the copies go behind this child, so on failure whatever follows it
  // is a copy to destroy.
  DocNode* const original_tail = lastChild();
  catch_frame(
      [&] {
        DocNode* tail = original_tail;
        for (DocNode* c = source->childAtOrAfter(first); c && c->index_ < last; c = c->next_) {
          DocNode* copy = c->deepCopy();
          if (!copy) return;
          copy->index_ = c->index_ - first;
          linkChildAfter(tail, copy);
          tail = copy;
        }
      },
      [&] {
        // Undo every copy made so far (the children that were there stay);
        // the failure travels on.
        while (DocNode* c = original_tail ? original_tail->next_ : first_) {
          c->detachFromChain();
          c->destroyTree();
        }
      });
  markChanged();
}

// Closes the gap in the source: after moving the range 2 to 5, its child at 6 stands at 3.
void DocNode::moveRangeFrom(DocNode* source, uint32_t first, uint32_t last) {
  DocNode* c = adoptChildren(source->childAtOrAfter(first), first, last);
  shiftChain(c, -(static_cast<int64_t>(last) - first));
  markChanged();
  source->markChanged();
}

// A child already at `position` ends up behind the new one: with children at 2 and 5, inserting at
// 5 moves the old one to 6.
void DocNode::insertChild(DocNode* child, uint32_t position) {
  linkChildAfter(childBefore(position), child);
  child->index_ = position;
  shiftChain(child->next_, 1);
  child->markChanged();
  markChanged();
}

// Nothing is shifted or checked, so `position` has to lie past the last child's index.
void DocNode::appendChild(DocNode* child, uint32_t position) {
  linkChildAfter(lastChild(), child);
  child->index_ = position;
  child->markChanged();
  markChanged();
}

// `gap` is the number of positions left between the two nodes: from index 4 a gap of 3 puts the
// new node at 8, and a next sibling at 10 moves to 11.
void DocNode::insertSiblingAfter(DocNode* node, uint32_t gap) {
  DocNode* parent = parent_;
  node->index_ = index_ + gap + 1;
  if (parent) {
    parent->linkChildAfter(this, node);
  } else {
    // Without a parent there is no linkChildAfter to call, so the chain is joined by hand.
    node->prev_ = this;
    node->next_ = next_;
    if (next_) next_->prev_ = node;
    next_ = node;
  }
  shiftChain(node->next_, 1);
  node->markChanged();
  placeholderInto(parent, node->index_);
}

// From index 7 a gap of 2 puts the new node at 5 and moves this one to 8. A gap larger than the
// index would wrap around.
void DocNode::insertSiblingBefore(DocNode* node, uint32_t gap) {
  DocNode* parent = parent_;
  node->index_ = index_ - gap;
  if (parent) {
    parent->linkChildAfter(prev_, node);
  } else {
    node->next_ = this;
    node->prev_ = prev_;
    if (prev_) prev_->next_ = node;
    prev_ = node;
  }
  shiftChain(this, 1);
  node->markChanged();
  placeholderInto(parent, node->index_);
}

// The wrapper takes over this node's place and index, so no sibling has to shift.
void DocNode::wrapSelf(DocNode* wrapper, uint32_t position) {
  transplantPlace(this, wrapper);
  wrapper->linkChildAfter(nullptr, this);
  index_ = position;
  markChanged();
  wrapper->markChanged();
  placeholderInto(wrapper, position);
}

void DocNode::insertContentsOf(DocNode* source, uint32_t position) {
  // Span and `later` are both taken before the move, which empties the source and puts its
  // children in front of `later`.
  uint32_t span = source->positionSpan();
  DocNode* before = childBefore(position);
  DocNode* later = before ? before->next_ : first_;
  if (source->first_) {
    DocNode* tail = before;
    while (DocNode* c = source->first_) {
      c->detachFromChain();
      c->index_ += position;
      c->markChanged();
      linkChildAfter(tail, c);
      tail = c;
    }
  }
  shiftChain(later, span);
  markChanged();
}

// The children go behind those of the previous sibling, raised by its span as it was before the
// move. This node ends up detached and childless, but is not deleted.
void DocNode::joinWithPrevious() {
  DocNode* p = prev_;
  if (!p) return;
  uint32_t base = p->positionSpan();
  DocNode* tail = p->lastChild();
  while (DocNode* c = first_) {
    c->detachFromChain();
    c->index_ += base;
    c->markChanged();
    p->linkChildAfter(tail, c);
    tail = c;
  }
  detachFromChain();
  p->markChanged();
  markChanged();
}

// The node's single position gives way to its span: with a span of 4, a sibling at 6 moves to 9.
// Siblings are shifted and parent, place and index saved first, because detaching clears the
// links.
void DocNode::unwrap() {
  DocNode* parent = parent_;
  if (!parent) return;
  uint32_t span = positionSpan();
  shiftChain(next_, static_cast<int64_t>(span) - 1);
  DocNode* tail = prev_;
  uint32_t base = index_;
  detachFromChain();
  while (DocNode* c = first_) {
    c->detachFromChain();
    c->index_ += base;
    c->markChanged();
    parent->linkChildAfter(tail, c);
    tail = c;
  }
  index_ = 0;
  parent->markChanged();
}

void DocNode::deleteRange(uint32_t first, uint32_t last) {
  if (first >= last) return;
  DocNode* later = destroyChildrenIn(first, last);
  shiftChain(later, -(static_cast<int64_t>(last) - first));
  markChanged();
}

// Clears its own links without mending the neighbours', so a node in a chain has to be detached
// first, as destroyChildrenIn does.
void DocNode::destroyTree() {
  if (parent_) parent_->markChanged();
  parent_ = next_ = prev_ = nullptr;
  // The children are unlinked below without their tables knowing.
  releaseChildTable();
  // Leaves first, each node after its children; no recursion, so any depth
  // is safe, and each sibling chain is walked once.
  DocNode* n = first_;
  while (n && n != this) {
    if (n->first_) {
      n->releaseChildTable();
      n = n->first_;
      continue;
    }
    // Parent and next sibling are read before the delete. Taking the leaf off the front of its
    // parent's list makes the parent a leaf in the end: for A holding B and D, with C in B, the
    // order is C, B, D, A.
    DocNode* up = n->parent_;
    DocNode* following = n->next_;
    up->first_ = following;
    if (following) following->prev_ = nullptr;
    if (NodeDestroyHook hook = node_destroy_hook()) hook(n);
    delete n;
    n = following ? following : up;
  }
  if (NodeDestroyHook hook = node_destroy_hook()) hook(this);
  delete this;
}

// The new node fills one position: replacing 3 to 8 moves a child at 10 to 6.
void DocNode::replaceRangeWith(uint32_t first, uint32_t last, DocNode* node) {
  DocNode* later = destroyChildrenIn(first, last);
  linkChildAfter(later ? later->prev_ : lastChild(), node);
  node->index_ = first;
  shiftChain(later, -(static_cast<int64_t>(last) - first - 1));
  node->markChanged();
  markChanged();
}

DocNode* DocNode::deepCopy() {
  auto* top = static_cast<DocNode*>(clone());
  raise_if_null(top);
  if (!top) return nullptr;
  catch_frame(
      [&] {
        // Walk the source in document order, keeping the copy's cursor in
        // step: descend to a first child, step to a next sibling, or climb.
        DocNode* copy = top;
        for (DocNode* s = this; s;) {
          if (s->first_) {
            auto* c = static_cast<DocNode*>(s->first_->clone());
            raise_if_null(c);
            // Each copy is linked as soon as it is made, so a failure later on can destroy them
            // all through `top`.
            copy->linkChildAfter(nullptr, c);
            s = s->first_;
            copy = c;
            continue;
          }
          // Both cursors climb together. Testing for this node first keeps its own siblings out of
          // the copy.
          while (s != this && !s->next_) {
            s = s->parent_;
            copy = copy->parent_;
          }
          if (s == this) break;
          auto* c = static_cast<DocNode*>(s->next_->clone());
          raise_if_null(c);
          copy->parent_->linkChildAfter(copy, c);
          s = s->next_;
          copy = c;
        }
      },
      [&] {
        top->destroyTree();
        top = nullptr;
      });
  return top;
}

// With length 10, a split at 6 turns a child at 7 into child 1 of the new node, and a child
// already there at 0 moves to 4. A position past the end moves nothing.
void DocNode::splitAt(uint32_t position, DocNode* new_node) {
  uint32_t moved = length() >= position ? length() - position : 0;
  DocNode* existing = new_node->first_;
  shiftChain(existing, moved);
  DocNode* c = childAtOrAfter(position);
  DocNode* tail = nullptr;
  while (c) {
    DocNode* following = c->next_;
    c->detachFromChain();
    c->index_ -= position;
    c->markChanged();
    new_node->linkChildAfter(tail, c);
    tail = c;
    c = following;
  }
  new_node->index_ = index_;
  if (parent_) {
    parent_->linkChildAfter(this, new_node);
    // Starts at the new node itself, which was given this node's index and so lands one past it.
    shiftChain(new_node, 1);
  }
  new_node->markChanged();
  markChanged();
}

// The parent's table is told before the index changes, since it finds `from` by it. The old links
// of `to` are overwritten, so it must not be in a chain; the children stay with `from`.
void DocNode::transplantPlace(DocNode* from, DocNode* to) {
  if (from->parent_) from->parent_->tableReplaced(from, to);
  to->parent_ = from->parent_;
  to->prev_ = from->prev_;
  to->next_ = from->next_;
  if (to->prev_)
    to->prev_->next_ = to;
  else if (to->parent_)
    to->parent_->first_ = to;
  if (to->next_) to->next_->prev_ = to;
  to->index_ = from->index_;
  from->parent_ = from->prev_ = from->next_ = nullptr;
  from->index_ = 0;
  from->markChanged();
}

// Children that `to` already had would be lost, so it has to come here without any.
void DocNode::transplantLinks(DocNode* from, DocNode* to) {
  transplantPlace(from, to);
  to->first_ = from->first_;
  from->first_ = nullptr;
  // The children's table goes with them.
  to->releaseChildTable();
  to->childTable_ = from->childTable_;
  from->childTable_ = 0;
  if (ChildTable* table = to->childTable()) table->parent = to;
  for (DocNode* c = to->first_; c; c = c->next_) c->parent_ = to;
}

void DocNode::replaceWith(DocNode* other) {
  transplantLinks(this, other);
  other->flags_ = flags_;
  other->markChanged();
  markChanged();
}

void DocNode::swapWith(DocNode* other) {
  if (other == this) return;
  DocNode hold_this;
  DocNode hold_other;
  transplantLinks(this, &hold_this);
  transplantLinks(other, &hold_other);
  transplantLinks(&hold_this, other);
  transplantLinks(&hold_other, this);
  std::swap(flags_, other->flags_);
}

// Shifting needs next_, so it comes before detaching. For a moment the next sibling may share this
// node's index, which tableSlotOf allows for.
void DocNode::unlink() {
  shiftChain(next_, -1);
  if (parent_) parent_->markChanged();
  detachFromChain();
  markChanged();
}
