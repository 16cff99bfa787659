// Navigation, tests and document order of DocNode.
#include "document/tree/doc_node.h"

#include "document/tree/child_finger.h"

#include "document/tree/generated_nodes.h"
#include "document/tree/marked_section_node.h"
#include "document/tree/text_node.h"

DocNode* DocNode::childAt(uint32_t n) const {
  DocNode* c = first_;
  tree_steps += n;
  for (; c && n > 0; --n) c = c->next_;
  return c;
}

uint32_t DocNode::childCount() const {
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

uint32_t DocNode::siblingIndex() const {
  uint32_t n = 0;
  for (DocNode* s = prev_; s; s = s->prev_) ++n;
  tree_steps += n;
  return n;
}

uint32_t DocNode::followingSiblingCount() const {
  uint32_t n = 0;
  for (DocNode* s = next_; s; s = s->next_) ++n;
  tree_steps += n;
  return n;
}

uint32_t DocNode::precedingSiblingsFrom(uint32_t position) const {
  uint32_t n = 0;
  for (DocNode* s = prev_; s && s->index_ >= position; s = s->prev_) ++n;
  return n;
}

constexpr uint32_t kLastChildWalk = 32;

// A search climbing through a long parent asks for its last child at every
// step: the walk starts from the last child found before while that is
// still this node's child (children appended since are walked over).
DocNode* DocNode::lastChild() const {
  if (!first_) return nullptr;
  ChildFinger& finger = child_finger();
  ChildFinger::Last* entry = nullptr;
  for (ChildFinger::Last& last : finger.lasts)
    if (last.parent == this) entry = &last;
  DocNode* s = first_;
  if (entry && entry->child && entry->child->parent_ == this) s = entry->child;
  uint32_t steps = 0;
  for (; s->next_; s = s->next_) ++steps;
  tree_steps += steps;
  // Only long walks are worth a place: a short one is as quick as the look.
  if (!entry && steps < kLastChildWalk) return s;
  if (!entry) {
    entry = &finger.lasts[finger.nextLast];
    finger.nextLast = (finger.nextLast + 1) % ChildFinger::kLasts;
  }
  entry->parent = this;
  entry->child = s;
  return s;
}

DocNode* DocNode::lastSibling() const {
  const DocNode* s = this;
  while (s->next_) s = s->next_;
  return const_cast<DocNode*>(s);
}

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

DocNode* DocNode::deepestLastDescendant() const {
  DocNode* n = lastChild();
  if (!n) return nullptr;
  while (DocNode* last = n->lastChild()) n = last;
  return n;
}

DocNode* DocNode::nextAfterSubtree() const {
  for (const DocNode* n = this; n; n = n->parent_)
    if (n->next_) return n->next_;
  return nullptr;
}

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

DocNode* DocNode::nextInTreeWithin(const DocNode* top) const {
  if (first_) return first_;
  for (const DocNode* n = this; n && n != top; n = n->parent_)
    if (n->next_) return n->next_;
  return nullptr;
}

DocNode* DocNode::previousInTree() const {
  if (prev_) {
    DocNode* deepest = prev_->deepestLastDescendant();
    return deepest ? deepest : prev_;
  }
  return parent_;
}

DocNode* DocNode::childOnPathTo(const DocNode* descendant) const {
  for (const DocNode* n = descendant; n; n = n->parent_)
    if (n->parent_ == this) return const_cast<DocNode*>(n);
  return nullptr;
}

DocNode* DocNode::childBefore(uint32_t position) const {
  DocNode* found = nullptr;
  for (DocNode* c = first_; c && c->index_ < position; c = c->next_, ++tree_steps) found = c;
  return found;
}

DocNode* DocNode::visibleChildBefore(uint32_t position) const {
  DocNode* found = nullptr;
  for (DocNode* c = first_; c && c->index_ < position; c = c->next_)
    if (c->isVisible()) found = c;
  return found;
}

ChildFinger& child_finger() {
  static ChildFinger finger;
  return finger;
}

DocNode* DocNode::childExactlyAt(uint32_t position) const {
  DocNode* child = childAtOrAfter(position);
  return child && child->index_ == position ? child : nullptr;
}

char DocNode::characterAt(uint32_t offset) const {
  if (!hasText() || offset >= length()) return '\0';
  return static_cast<const TextNode*>(this)->text().data()[offset];
}

DocNode* DocNode::childAtOrAfter(uint32_t position) const {
  // Look-ups in one parent come near each other (walks, layouts, typing):
  // the scan starts from the child kept last when that is still this
  // node's child.
  ChildFinger& finger = child_finger();
  DocNode* c = first_;
  if (finger.parent == this && finger.child && finger.child->parent_ == this) {
    DocNode* f = finger.child;
    if (f->index_ < position) {
      c = f;
    } else {
      while (f->prev_ && f->prev_->index_ >= position) f = f->prev_, ++tree_steps;
      c = f;
    }
  }
  uint32_t steps = 0;
  for (; c && c->index_ < position; c = c->next_) ++steps;
  tree_steps += steps;
  // Kept for a parent whose scan was long, so that the look-ups in small
  // parents in between do not take it away.
  if (c && (finger.parent == this || steps > 16)) {
    finger.parent = this;
    finger.child = c;
  }
  return c;
}

DocNode* DocNode::visibleChildAtOrAfter(uint32_t position) const {
  DocNode* c = childAtOrAfter(position);
  while (c && !c->isVisible()) c = c->next_;
  return c;
}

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

DocNode* DocNode::correspondingNode(DocNode* other_root) const {
  if (!parent_) return other_root;
  DocNode* up = parent_->correspondingNode(other_root);
  return up ? up->childAt(siblingIndex()) : nullptr;
}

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
    if (d->nodeKind() == NodeKind::MarkedSection && static_cast<MarkedSectionNode*>(d)->parameterCount() > 0) return true;
  }
  return false;
}

bool DocNode::hasOpeningAffix() const { return node_has_opening_affix(this); }

uint32_t DocNode::lengthWithoutClosingAffix() const {
  DocNode* last = lastChild();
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

void DocNode::shiftChain(DocNode* from, int64_t delta) {
  if (delta == 0) return;
  for (DocNode* s = from; s; s = s->next_) {
    ++tree_steps;
    s->index_ = static_cast<uint32_t>(s->index_ + delta);
    s->markChanged();
  }
}

void DocNode::shiftFollowingUp(uint32_t n) { shiftChain(next_, n); }
void DocNode::shiftFollowingDown(uint32_t n) { shiftChain(next_, -static_cast<int64_t>(n)); }

namespace {
DocNode* child_exactly_at(const DocNode* node, uint32_t position) {
  DocNode* c = node->childAtOrAfter(position);
  return c && c->index() == position ? c : nullptr;
}
bool is_typing(const DocNode* n) { return n && n->nodeKind() == NodeKind::Typing; }
}  // namespace

bool DocNode::caretAllowedAt(uint32_t offset) const {
  uint32_t pos = offset;
  for (DocNode* c = childBefore(pos); c && !c->isVisible(); c = c->prev_) {
    if (c->index_ + 1 != pos) return true;  // text stands between
    pos = c->index_;
  }
  return pos > (hasOpeningAffix() ? 1u : 0u);
}

bool DocNode::canMoveForwardFrom(uint32_t offset) const {
  uint32_t pos = offset;
  DocNode* c = child_exactly_at(this, pos);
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

bool DocNode::caretAllowedUpTo(const DocNode* top, const DocNode* node, uint32_t offset) {
  for (const DocNode* n = node; n; offset = n->index_, n = n->parent_) {
    if (n->caretAllowedAt(offset)) return true;
    if (n == top) break;
  }
  return false;
}

bool DocNode::canMoveForwardUpTo(const DocNode* top, const DocNode* node, uint32_t offset) {
  for (const DocNode* n = node; n; offset = n->index_ + 1, n = n->parent_) {
    if (n->canMoveForwardFrom(offset)) return true;
    if (n == top) break;
  }
  return false;
}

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
  while (a->parent_ != b->parent_) {
    a = a->parent_;
    b = b->parent_;
  }
  return b->index_ < a->index_ ? 1 : -1;
}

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
  return a_deeper ? 1 : -1;
}
