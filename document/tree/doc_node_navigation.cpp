// Navigation, tests and document order of DocNode.
#include "document/tree/doc_node.h"

#include "document/tree/child_table.h"
#include "document/tree/generated_nodes.h"
#include "document/tree/marked_section_node.h"
#include "document/tree/text_node.h"

namespace {
// A walk along a chain this long makes its parent a child table.
constexpr uint32_t kLongWalk = 32;
}  // namespace

// With a child table the n-th child is read from it, after the table has been filled as far as n.
// Without one, an n of 32 or more makes the table; a smaller n, or a table that could not be made,
// walks the chain. Null when there are n children or fewer.
DocNode* DocNode::childAt(uint32_t n) const {
  if (ChildTable* table = childTable()) return tableChildAt(*table, n);
  if (n >= kLongWalk)
    if (ChildTable* table = makeChildTable()) return tableChildAt(*table, n);
  DocNode* c = first_;
  tree_steps += n;
  for (; c && n > 0; --n) c = c->next_;
  return c;
}

uint32_t DocNode::childCount() const {
  // tableLastChild first takes the rest of the chain into the table, so `valid` is the full count
  // only after that call.
  if (ChildTable* table = childTable()) return tableLastChild(*table) ? table->valid : 0;
  uint32_t n = 0;
  for (DocNode* c = first_; c; c = c->next_) ++n;
  tree_steps += n;
  return n;
}

uint32_t DocNode::depth() const {
  uint32_t d = 0;
  for (DocNode* p = parent_; p; p = p->parent_) ++d;
  return d;
}

// The number of siblings before this node, 0 for the first. The parent's table answers if it finds
// the node. Otherwise the walk back counts, and a parent still without a table gets one at the
// 32nd step and is asked at once; if that fails too, the walk goes on to the front.
uint32_t DocNode::siblingIndex() const {
  uint32_t slot = 0;
  if (ChildTable* table = parent_ ? parent_->childTable() : nullptr)
    if (parent_->tableSlotOf(*table, this, &slot)) return slot;
  uint32_t n = 0;
  for (DocNode* s = prev_; s; s = s->prev_) {
    if (++n < kLongWalk || !parent_ || parent_->childTable()) continue;
    ChildTable* table = parent_->makeChildTable();
    if (table && parent_->tableSlotOf(*table, this, &slot)) return slot;
  }
  tree_steps += n;
  return n;
}

uint32_t DocNode::followingSiblingCount() const {
  uint32_t n = 0;
  for (DocNode* s = next_; s; s = s->next_) ++n;
  tree_steps += n;
  return n;
}

// Counts only the unbroken run of earlier siblings at `position` or later: with siblings at 1, 4
// and 6 before this node, position 4 gives 2.
uint32_t DocNode::precedingSiblingsFrom(uint32_t position) const {
  uint32_t n = 0;
  for (DocNode* s = prev_; s && s->index_ >= position; s = s->prev_) ++n;
  tree_steps += n;
  return n;
}

// A search climbing through a long parent asks for its last child at every
// step: after a long walk the parent keeps a child table, which then walks
// only the children appended since.
DocNode* DocNode::lastChild() const {
  if (!first_) return nullptr;
  if (ChildTable* table = childTable()) return tableLastChild(*table);
  DocNode* s = first_;
  uint32_t steps = 0;
  for (; s->next_; s = s->next_) ++steps;
  tree_steps += steps;
  // This call already has its answer; the table serves the look-ups that follow.
  if (steps >= kLongWalk) makeChildTable();
  return s;
}

DocNode* DocNode::lastSibling() const {
  const DocNode* s = this;
  while (s->next_) s = s->next_;
  return const_cast<DocNode*>(s);
}

// A parent leads straight to the first child. The chain is walked back only for nodes without a
// parent, which can still have siblings (see insertSiblingAfter).
DocNode* DocNode::firstSibling() const {
  if (parent_) return parent_->first_;
  const DocNode* s = this;
  while (s->prev_) s = s->prev_;
  return const_cast<DocNode*>(s);
}

DocNode* DocNode::root() const {
  const DocNode* n = this;
  while (n->parent_) n = n->parent_;
  return const_cast<DocNode*>(n);
}

DocNode* DocNode::firstVisibleChild() const {
  DocNode* c = first_;
  while (c && !c->isVisible()) c = c->next_;
  return c;
}

DocNode* DocNode::lastVisibleChild() const {
  DocNode* c = lastChild();
  while (c && !c->isVisible()) c = c->prev_;
  return c;
}

DocNode* DocNode::nextVisibleSibling() const {
  DocNode* s = next_;
  while (s && !s->isVisible()) s = s->next_;
  return s;
}

DocNode* DocNode::previousVisibleSibling() const {
  DocNode* s = prev_;
  while (s && !s->isVisible()) s = s->prev_;
  return s;
}

// Follows last children down to a node that has none. Without children the answer is null, not
// this node; previousInTree handles that case itself.
DocNode* DocNode::deepestLastDescendant() const {
  DocNode* n = lastChild();
  if (!n) return nullptr;
  while (DocNode* last = n->lastChild()) n = last;
  return n;
}

// The next node in document order that is not inside this one: the next sibling of this node or of
// its nearest ancestor that has one, null at the end of the tree.
DocNode* DocNode::nextAfterSubtree() const {
  for (const DocNode* n = this; n; n = n->parent_)
    if (n->next_) return n->next_;
  return nullptr;
}

// Tries each later sibling and, if it is invisible, its subtree in document order before going on;
// when a level has nothing, it climbs to the parent's later siblings. The inner walk ends at the
// node nextAfterSubtree gives, the first one outside that sibling.
DocNode* DocNode::nextVisibleAfterSubtree() const {
  for (const DocNode* n = this; n; n = n->parent_) {
    for (DocNode* s = n->next_; s; s = s->next_) {
      if (s->isVisible()) return s;
      // An invisible sibling may still hold visible descendants.
      for (DocNode* d = s->first_; d && d != s->nextAfterSubtree(); d = d->nextInTree())
        if (d->isVisible()) return d;
    }
  }
  return nullptr;
}

// Answers the nearest earlier sibling itself, of this node or of an ancestor, unlike
// previousInTree, which goes down into it.
DocNode* DocNode::previousBeforeSubtree() const {
  for (const DocNode* n = this; n; n = n->parent_)
    if (n->prev_) return n->prev_;
  return nullptr;
}

DocNode* DocNode::nextInTree() const { return first_ ? first_ : nextAfterSubtree(); }

DocNode* DocNode::nextVisibleInTree() const {
  DocNode* n = nextInTree();
  while (n && !n->isVisible()) n = n->nextInTree();
  return n;
}

// Children come first, even when this node is `top`. The climb stops at `top` before looking at
// its siblings, so a walk begun there covers its subtree and nothing else. A null `top` lets the
// walk run to the end of the tree.
DocNode* DocNode::nextInTreeWithin(const DocNode* top) const {
  if (first_) return first_;
  for (const DocNode* n = this; n && n != top; n = n->parent_)
    if (n->next_) return n->next_;
  return nullptr;
}

// Undoes nextInTree: the node just before is the deepest last descendant of the previous sibling,
// that sibling itself if it is childless, or else the parent.
DocNode* DocNode::previousInTree() const {
  if (prev_) {
    DocNode* deepest = prev_->deepestLastDescendant();
    return deepest ? deepest : prev_;
  }
  return parent_;
}

// A direct child answers itself; null when `descendant` is this node, lies outside it or is null.
DocNode* DocNode::childOnPathTo(const DocNode* descendant) const {
  for (const DocNode* n = descendant; n; n = n->parent_)
    if (n->parent_ == this) return const_cast<DocNode*>(n);
  return nullptr;
}

// The last child whose index is below `position`, or null. With children at 2 and 5, position 5
// gives the one at 2, and position 6 the one at 5.
DocNode* DocNode::childBefore(uint32_t position) const {
  if (ChildTable* table = childTable()) {
    DocNode* at = tableChildAtOrAfter(*table, position);
    // With no child at or after `position`, all of them lie before it, so the last child is the
    // answer.
    return at ? at->prev_ : tableLastChild(*table);
  }
  DocNode* found = nullptr;
  uint32_t steps = 0;
  for (DocNode* c = first_; c && c->index_ < position; c = c->next_, ++steps) found = c;
  tree_steps += steps;
  if (steps >= kLongWalk) makeChildTable();
  return found;
}

DocNode* DocNode::visibleChildBefore(uint32_t position) const {
  DocNode* c = childBefore(position);
  uint32_t steps = 0;
  for (; c && !c->isVisible(); c = c->prev_) ++steps;
  tree_steps += steps;
  return c;
}

DocNode* DocNode::childExactlyAt(uint32_t position) const {
  DocNode* child = childAtOrAfter(position);
  return child && child->index_ == position ? child : nullptr;
}

// Answers '\0' for a node without text and for an offset at or past the end. The hasText test also
// has to come before the cast to TextNode.
char DocNode::characterAt(uint32_t offset) const {
  if (!hasText() || offset >= length()) return '\0';
  return static_cast<const TextNode*>(this)->text().data()[offset];
}

// Table and walk both rely on indexes rising along the chain: the first child not below `position`
// is the answer, null if there is none.
DocNode* DocNode::childAtOrAfter(uint32_t position) const {
  if (ChildTable* table = childTable()) return tableChildAtOrAfter(*table, position);
  DocNode* c = first_;
  uint32_t steps = 0;
  for (; c && c->index_ < position; c = c->next_) ++steps;
  tree_steps += steps;
  if (steps >= kLongWalk) makeChildTable();
  return c;
}

DocNode* DocNode::visibleChildAtOrAfter(uint32_t position) const {
  DocNode* c = childAtOrAfter(position);
  while (c && !c->isVisible()) c = c->next_;
  return c;
}

// Covers indexes from `first` up to but not including `last`. With children at 0, 2, 5 and 9, the
// range 2 to 6 gives the children at 2 and 5, with one before and one after. The range 3 to 5
// holds none, so `any` is not set and the answer names the neighbours instead, the children at 2
// and 5.
ChildRange DocNode::childRangeBetween(uint32_t first, uint32_t last) const {
  ChildRange r;
  DocNode* c = first_;
  for (; c && c->index_ < first; c = c->next_) {
    r.first = c;
    ++r.before;
  }
  DocNode* inside_first = nullptr;
  DocNode* inside_last = nullptr;
  for (; c && c->index_ < last; c = c->next_) {
    if (!inside_first) inside_first = c;
    inside_last = c;
  }
  r.last = c;
  for (; c; c = c->next_) ++r.after;
  tree_steps += r.before + r.after;
  if (inside_first) {
    r.any = true;
    r.first = inside_first;
    r.last = inside_last;
  }
  return r;
}

DocNode* DocNode::firstElementFrom() {
  DocNode* s = this;
  while (s && !s->isElement()) s = s->next_;
  return s;
}

// Repeats this node's path from its root downward from `other_root`, by recursion, taking at each
// level the child with the same sibling number. Null as soon as the other tree has no such child.
DocNode* DocNode::correspondingNode(DocNode* other_root) const {
  if (!parent_) return other_root;
  DocNode* up = parent_->correspondingNode(other_root);
  return up ? up->childAt(siblingIndex()) : nullptr;
}

// Counts from 1 for this node itself, so that 0 can mean that `node` is not in this subtree.
uint32_t DocNode::preorderPosition(const DocNode* node) const {
  uint32_t n = 1;
  for (const DocNode* d = this; d; d = d->nextInTreeWithin(this), ++n)
    if (d == node) return n;
  return 0;
}

bool DocNode::isDescendantOf(const DocNode* ancestor) const {
  for (const DocNode* n = parent_; n; n = n->parent_)
    if (n == ancestor) return true;
  return false;
}

bool DocNode::isFollowingSibling(const DocNode* other) const {
  for (DocNode* s = other->next_; s; s = s->next_)
    if (s == this) return true;
  return false;
}

bool DocNode::isPrecedingSibling(const DocNode* other) const {
  for (DocNode* s = other->prev_; s; s = s->prev_)
    if (s == this) return true;
  return false;
}

bool DocNode::hasOnlyText() const {
  for (DocNode* c = first_; c; c = c->next_)
    if (c->isMarkupNode() || c->isReference()) return false;
  return true;
}

bool DocNode::hasNoMarkupChildren() const {
  for (DocNode* c = first_; c; c = c->next_)
    if (c->isMarkupNode()) return false;
  return true;
}

// A child fills one position, so children with no text around them have the indexes 0, 1, 2 and so
// on. A jump in the indexes, or a length beyond the last child, therefore shows text: children at
// 0 and 2 leave a character at 1.
bool DocNode::hasContent() const {
  uint32_t expected = 0;
  for (DocNode* c = first_; c; c = c->next_) {
    if (c->isMarkupNode() || c->isReference()) return true;
    if (c->index_ != expected) return true;
    expected = c->index_ + 1;
  }
  return length() > expected;
}

bool DocNode::containsEntityRefs() const {
  for (DocNode* d = first_; d; d = d->nextInTreeWithin(this)) {
    if (d->nodeKind() == NodeKind::EntityRef) return true;
    // Parameters of a marked section count like an entity reference, with no look at what they
    // are.
    if (d->nodeKind() == NodeKind::MarkedSection && static_cast<MarkedSectionNode*>(d)->parameterCount() > 0) return true;
  }
  return false;
}

bool DocNode::hasOpeningAffix() const { return node_has_opening_affix(this); }

uint32_t DocNode::lengthWithoutClosingAffix() const {
  DocNode* last = lastChild();
  // Only an affix that is not a prefix is taken off, for the one position it fills; an opening
  // affix standing last leaves the length as it is.
  bool suffix = last && last->nodeKind() == NodeKind::Affix && !static_cast<AffixNode*>(last)->isPrefix();
  return length() - (suffix ? 1 : 0);
}

namespace {
bool section_has(const DocNode* n, uint16_t bit) {
  return n->nodeKind() == NodeKind::MarkedSection && (static_cast<const MarkedSectionNode*>(n)->effectiveStatus() & bit);
}
}  // namespace

bool DocNode::isIncludeSection() const { return section_has(this, ms_status::kInclude); }
bool DocNode::isIgnoredSection() const { return section_has(this, ms_status::kIgnore); }
bool DocNode::isRcdataSection() const { return section_has(this, ms_status::kRcdata); }
bool DocNode::isCdataSection() const { return section_has(this, ms_status::kCdata); }

// Moves `from` and the siblings after it by a signed distance; a null `from` does nothing. The
// child table needs no notice, since it holds node pointers and not indexes.
void DocNode::shiftChain(DocNode* from, int64_t delta) {
  if (delta == 0) return;
  for (DocNode* s = from; s; s = s->next_) {
    ++tree_steps;
    s->index_ = static_cast<uint32_t>(s->index_ + delta);
    s->markChanged();
  }
}

void DocNode::shiftFollowingUp(uint32_t n) { shiftChain(next_, n); }
// Widened before the minus sign, because negating a uint32_t would give a large positive number.
void DocNode::shiftFollowingDown(uint32_t n) { shiftChain(next_, -static_cast<int64_t>(n)); }

namespace {
DocNode* child_exactly_at(const DocNode* node, uint32_t position) {
  DocNode* c = node->childAtOrAfter(position);
  return c && c->index() == position ? c : nullptr;
}
bool is_typing(const DocNode* n) { return n && n->nodeKind() == NodeKind::Typing; }
}  // namespace

// Steps back over invisible children that end right at `offset`. Text found between them allows
// the caret; otherwise the place reached must lie past the start, or past the opening affix if
// there is one. Invisible children at 0 and 1 with offset 2 lead back to 0, so the answer is
// false.
bool DocNode::caretAllowedAt(uint32_t offset) const {
  uint32_t pos = offset;
  for (DocNode* c = childBefore(pos); c && !c->isVisible(); c = c->prev_) {
    if (c->index_ + 1 != pos) return true;  // text stands between
    pos = c->index_;
  }
  return pos > (hasOpeningAffix() ? 1u : 0u);
}

// Skips what gives the caret no stop, then asks whether anything is left before the end. Adjacent
// Typing children go in pairs, invisible children and affixes one by one; text or any other child
// ends the skipping. With length 4 and Typing children at 2 and 3, offset 2 leads to 4 and the
// answer is false.
bool DocNode::canMoveForwardFrom(uint32_t offset) const {
  uint32_t pos = offset;
  DocNode* c = child_exactly_at(this, pos);
  // An offset between the two nodes of a pair first steps over the second one.
  if (is_typing(c) && is_typing(c->prev_) && c->prev_->index_ + 1 == pos) ++pos;
  while ((c = child_exactly_at(this, pos))) {
    if (is_typing(c) && is_typing(c->next_) && c->next_->index_ == pos + 1) {
      pos += 2;
    } else if (!c->isVisible() || c->nodeKind() == NodeKind::Affix) {
      ++pos;
    } else {
      break;
    }
  }
  return pos < length();
}

// Asks `node` and then its ancestors, up to and including `top`. On the way up the offset becomes
// the index of the node just left, the place in front of it, and must be read before n moves on.
bool DocNode::caretAllowedUpTo(const DocNode* top, const DocNode* node, uint32_t offset) {
  for (const DocNode* n = node; n; offset = n->index_, n = n->parent_) {
    if (n->caretAllowedAt(offset)) return true;
    if (n == top) break;
  }
  return false;
}

// Climbs like caretAllowedUpTo, but carries the place behind the node just left, its index plus
// one.
bool DocNode::canMoveForwardUpTo(const DocNode* top, const DocNode* node, uint32_t offset) {
  for (const DocNode* n = node; n; offset = n->index_ + 1, n = n->parent_) {
    if (n->canMoveForwardFrom(offset)) return true;
    if (n == top) break;
  }
  return false;
}

// Orders node `a` against the place `offset` in `b`: -1 if `a` comes first, 1 if it comes later, 0
// if they are the same node or `b` lies inside `a`. If `a` lies inside `b`, the child of `b` that
// holds it decides: at index 3 it comes before offset 5 but after offset 3.
int DocNode::compareOrder(const DocNode* a, const DocNode* b, uint32_t offset) {
  uint32_t da = a->depth(), db = b->depth();
  const DocNode* b_child = nullptr;  // b's child on the path to a
  while (da > db) {
    if (a->parent_ == b) b_child = a;
    a = a->parent_;
    --da;
  }
  while (db > da) {
    b = b->parent_;
    --db;
  }
  if (a == b) {
    if (!b_child) return 0;
    return b_child->index_ < offset ? -1 : 1;
  }
  // Neither node holds the other here, so both climb until they are siblings and their indexes
  // decide.
  while (a->parent_ != b->parent_) {
    a = a->parent_;
    b = b->parent_;
  }
  return b->index_ < a->index_ ? 1 : -1;
}

// Only within one node is the answer a distance; otherwise just its sign counts. Each position
// climbs, trading its offset for the index of the node left, until both stand in the same node.
int64_t DocNode::comparePositions(const DocNode* a, uint32_t offset_a, const DocNode* b,
                                  uint32_t offset_b) {
  if (a == b) return static_cast<int64_t>(offset_a) - static_cast<int64_t>(offset_b);
  uint32_t da = a->depth(), db = b->depth();
  // At equal depths the second position counts as the deeper one.
  bool a_deeper = da > db;
  for (; da > db; --da) {
    offset_a = a->index_;
    a = a->parent_;
  }
  for (; db > da; --db) {
    offset_b = b->index_;
    b = b->parent_;
  }
  while (a != b) {
    if (!a->parent_ || !b->parent_) return 0;  // different trees
    offset_a = a->index_;
    a = a->parent_;
    offset_b = b->index_;
    b = b->parent_;
  }
  if (offset_a < offset_b) return -1;
  if (offset_a > offset_b) return 1;
  // Equal offsets arise when one position lies inside a child and the other right in front of that
  // child; the inner one comes later. With `a` inside the child at index 3 and `b` at offset 3,
  // the answer is 1.
  return a_deeper ? 1 : -1;
}
