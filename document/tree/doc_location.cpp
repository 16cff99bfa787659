// DocLocation: fields, copies, setting, selection shortcuts, queries,
// normalizing and the stream form.
#include "document/tree/doc_location.h"

#include <algorithm>
#include <memory>

#include "document/tree/doc_root_node.h"
#include "document/tree/generated_nodes.h"
#include "document/tree/node_path.h"
#include "document/tree/node_stream_checks.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/object_stream.h"

// Tracks a place in a document tree as a node with two offsets, and answers questions of order,
// containment and overlap about it. Range changes mostly go through set(), which stores the
// fields, looks up the root again from the node and, on request, runs normalize() to climb to a
// node that can hold a caret. The cached root is null when the top of the tree is not of kind
// Root. Setting a node refreshes that cache but touches no watch list; attachToRoot() is what
// joins or leaves one. In the stream the node travels as an address, resolved against the reader's
// root.
DocRootNode* DocLocation::rootOf(const DocNode* node) {
  if (!node) return nullptr;
  DocNode* top = node->root();
  return top->nodeKind() == NodeKind::Root ? static_cast<DocRootNode*>(top) : nullptr;
}

DocLocation::DocLocation(DocNode* node, uint32_t start, uint32_t end)
    : node_(node), start_(start), end_(end), root_(rootOf(node)) {}

DocLocation::DocLocation(const DocLocation& other)
    : PersistentObject(other),
      node_(other.node_),
      start_(other.start_),
      end_(other.end_),
      active_end_(other.active_end_),
      flags_(other.flags_),
      root_(other.root_) {}

void DocLocation::assignFields(const DocLocation& other) {
  node_ = other.node_;
  start_ = other.start_;
  end_ = other.end_;
  active_end_ = other.active_end_;
  flags_ = other.flags_;
  root_ = other.root_;
}

// The virtual setNode() runs last, so an override sees the other fields already copied; the base
// version then replaces the copied root with the one found by walking up from the node.
void DocLocation::assign(const DocLocation& other) {
  assignFields(other);
  setNode(other.node_);
}

ObjectBase* DocLocation::clone() {
  DocLocation* copy = nullptr;
  catch_frame([&] { copy = new DocLocation(*this); },
              [&] {
                delete copy;
                copy = nullptr;
              });
  return copy;
}

DocLocation* DocLocation::cloneIntoRoot(DocRootNode* root) {
  auto* copy = static_cast<DocLocation*>(clone());
  if (!copy) return nullptr;
  // The copy names the source's root but is not in its list. Clearing the pointer first keeps
  // attachToRoot() from removing a location that was never listed and from reporting a change of
  // root.
  copy->root_ = nullptr;
  copy->attachToRoot(root);
  return copy;
}

// The old list is left while root_ still names it. onRootChanged() runs last, when root_ is
// already the new root, and only for a move between two different roots: a first attachment or a
// detachment is silent.
void DocLocation::attachToRoot(DocRootNode* root) {
  DocRootNode* was = root_;
  if (root_) root_->removeWatcher(this);
  root_ = root;
  if (root) root->addWatcher(this);
  if (was && root && was != root) onRootChanged(was);
}

// Copies this location and the ones linked after it, in the same order. If one copy fails, those
// made so far are deleted and the answer is null, so a caller never gets part of a chain.
DocLocation* DocLocation::cloneChain() const {
  DocLocation* head = nullptr;
  DocLocation* tail = nullptr;
  for (const DocLocation* w = this; w; w = w->next_watcher_) {
    auto* copy = static_cast<DocLocation*>(const_cast<DocLocation*>(w)->clone());
    if (!copy) {
      if (head) head->deleteChain();
      return nullptr;
    }
    if (tail)
      copy->linkAfter(tail);
    else
      head = copy;
    tail = copy;
  }
  return head;
}

void DocLocation::deleteChain() {
  DocLocation* w = this;
  while (w) {
    // The link has to be read before the delete, since it lives in the deleted object.
    DocLocation* following = w->next_watcher_;
    w->next_watcher_ = nullptr;
    delete w;
    w = following;
  }
}

void DocLocation::linkAfter(DocLocation* previous) {
  next_watcher_ = previous->next_watcher_;
  previous->next_watcher_ = this;
}

bool DocLocation::inWatchList() const { return root_ && root_->hasWatcher(this); }

bool DocLocation::watches(const DocRootNode* root) const { return root && root->hasWatcher(this); }

void DocLocation::setNode(DocNode* node) {
  node_ = node;
  root_ = rootOf(node);
}

// A null node keeps the current one. The node is stored directly, so an override of setNode() does
// not run here. The root is looked up even when the node stays, because that node may have joined
// another tree since.
void DocLocation::set(uint32_t start, uint32_t end, DocNode* node, bool normalize) {
  if (node) node_ = node;
  start_ = start;
  end_ = end;
  root_ = rootOf(node_);
  if (normalize) this->normalize();
}

// A node at index 3 becomes the range [3, 4) in its parent; a node without a parent has its own
// whole length selected instead.
void DocLocation::selectNode(bool normalize) {
  if (!node_) return;
  if (DocNode* parent = node_->parent())
    set(node_->index(), node_->index() + 1, parent, normalize);
  else
    set(0, node_->length(), nullptr, normalize);
}

uint32_t content_start(const DocNode* node) { return node->hasOpeningAffix() ? 1 : 0; }

// An empty node whose only child is its closing affix ends at 0, not below.
uint32_t content_end(const DocNode* node) { return node->length() > 0 ? node->lengthWithoutClosingAffix() : 0; }

namespace {
// A child that is content, not an affix the display options added.
bool is_real_child(const DocNode* n) { return n->nodeKind() != NodeKind::Affix; }
}  // namespace

void DocLocation::selectContent(DocNode* node, bool normalize) {
  // With a start of 1 and a content end of 0, the larger of the two gives the caret [1, 1] instead
  // of a reversed range.
  uint32_t s = content_start(node);
  set(s, std::max(s, content_end(node)), node, normalize);
}

void DocLocation::selectContentOf() {
  if (node_) selectContent(node_, false);
}

// Without caret, the range covers what precedes the first child that is not an affix: with an
// opening affix and that child at index 5 it is [1, 5). With no such child it runs to the node's
// length.
void DocLocation::setAtStartOfContent(DocNode* node, bool caret, bool normalize) {
  uint32_t s = content_start(node);
  if (caret) return set(s, s, node, normalize);
  DocNode* c = node->firstChild();
  while (c && !is_real_child(c)) c = c->next();
  set(s, c ? std::max(s, c->index()) : node->length(), node, normalize);
}

// Without caret, the range covers what follows the last child that is not an affix: with that
// child at index 7 and the content ending at 12 it is [8, 12). The minimum keeps the start from
// passing the end.
void DocLocation::setAtEndOfContent(DocNode* node, bool caret, bool normalize) {
  uint32_t e = content_end(node);
  if (caret) return set(e, e, node, normalize);
  DocNode* c = node->lastChild();
  while (c && !is_real_child(c)) c = c->previous();
  set(c ? std::min(c->index() + 1, e) : 0, e, node, normalize);
}

void DocLocation::setAfterNode(bool normalize) {
  if (!node_ || !node_->parent()) return;
  uint32_t after = node_->index() + 1;
  set(after, after, node_->parent(), normalize);
}

void DocLocation::collapse(bool toward_end) {
  if (toward_end)
    start_ = end_;
  else
    end_ = start_;
}

// Nothing is clamped here: a shift by -3 turns [5, 9) into [2, 6), but one below zero wraps
// around, so the caller must keep both ends within the node.
void DocLocation::shift(int64_t n) {
  start_ = static_cast<uint32_t>(start_ + n);
  end_ = static_cast<uint32_t>(end_ + n);
}

int32_t DocLocation::setActiveEnd(int32_t value) {
  int32_t old = active_end_;
  active_end_ = value;
  return old;
}

void DocLocation::setMarkFlag(bool on) {
  if (on)
    flags_ |= location_flag::kTravels;
  else
    flags_ &= static_cast<uint16_t>(~location_flag::kTravels);
}

bool DocLocation::hideNodeAndLeave() {
  if (!node_) return false;
  DocNode* target = nullptr;
  uint32_t offset = 0;
  if (DocNode* parent = node_->parent()) {
    target = parent;
    offset = node_->index() > 0 ? node_->index() - 1 : 0;
  } else if (node_->previous()) {
    target = node_->next();
  }
  if (!target) return false;
  // This must come before set(), which replaces node_ with the target.
  node_->clearVisible();
  set(offset, offset, target);
  return true;
}

void DocLocation::normalize() {
  if (!node_) return;
  // Each round clamps the range, then steps to the parent if the node cannot hold a caret. In a
  // node of length 10, [6, 8) becomes a caret after the node, [1, 3) a caret before it, and [2, 7)
  // selects the node. An empty node gives a caret after it. Doubling in 64 bits avoids overflow.
  for (;;) {
    uint32_t n = node_->length();
    end_ = std::min(end_, n);
    start_ = std::min(start_, end_);
    DocNode* parent = node_->parent();
    if (node_->holdsCaret() || !parent) break;
    uint32_t i = node_->index();
    if (static_cast<uint64_t>(start_) * 2 >= n)
      set(i + 1, i + 1, parent);
    else if (static_cast<uint64_t>(end_) * 2 < n)
      set(i, i, parent);
    else
      set(i, i + 1, parent);
  }
  keepOffGenerated();
}

bool DocLocation::keepOffGenerated() {
  if (!node_) return false;
  bool moved = false;
  // The ends pass through the adjusting children in order, so a later one works on what an earlier
  // one left. The cast requires that only a GeneratedNode answers true to adjustsLocations().
  for (DocNode* c = node_->firstChild(); c; c = c->next())
    if (c->adjustsLocations() && !static_cast<GeneratedNode*>(c)->adjustLocation(start_, end_)) moved = true;
  return moved;
}

bool DocLocation::selectIfAny(DocNode* node) {
  if (!node) return false;
  set(0, node->length(), node);
  return true;
}

bool DocLocation::selectWholeNode(DocNode* node) { return selectIfAny(node); }
bool DocLocation::selectParent() { return node_ && selectIfAny(node_->parent()); }
bool DocLocation::selectNextSibling() { return node_ && selectIfAny(node_->next()); }
bool DocLocation::selectPreviousSibling() { return node_ && selectIfAny(node_->previous()); }
bool DocLocation::selectFirstChild() { return node_ && selectIfAny(node_->firstChild()); }
bool DocLocation::selectLastChild() { return node_ && selectIfAny(node_->lastChild()); }
bool DocLocation::selectFirstSibling() { return node_ && selectIfAny(node_->firstSibling()); }
bool DocLocation::selectLastSibling() { return node_ && selectIfAny(node_->lastSibling()); }
bool DocLocation::selectNextInTree() { return node_ && selectIfAny(node_->nextInTree()); }
bool DocLocation::selectPreviousInTree() { return node_ && selectIfAny(node_->previousInTree()); }
bool DocLocation::selectRoot() { return node_ && selectIfAny(node_->root()); }
bool DocLocation::selectDeepestLastDescendant() {
  return node_ && selectIfAny(node_->deepestLastDescendant());
}
bool DocLocation::selectPreviousBeforeSubtree() {
  return node_ && selectIfAny(node_->previousBeforeSubtree());
}
bool DocLocation::selectNextAfterSubtree() {
  return node_ && selectIfAny(node_->nextAfterSubtree());
}

bool DocLocation::isValid() const {
  return node_ && start_ <= end_ && end_ <= node_->length();
}

bool DocLocation::equals(const DocLocation& other) const {
  return node_ == other.node_ && start_ == other.start_ && end_ == other.end_;
}
bool DocLocation::sameStart(const DocLocation& other) const {
  return node_ == other.node_ && start_ == other.start_;
}
bool DocLocation::sameEnd(const DocLocation& other) const {
  return node_ == other.node_ && end_ == other.end_;
}

// A node at any depth counts, as the test is whether the range covers the direct child leading to
// it. A caret contains no node.
bool DocLocation::containsNode(const DocNode* node) const {
  if (!node_ || !node) return false;
  DocNode* child = node_->childOnPathTo(node);
  return child && child->index() >= start_ && child->index() < end_;
}

// Once the range covers the node, the offset no longer matters. In the location's own node, [2, 5)
// accepts 2 to 5 when inclusive, but only 3 and 4 otherwise.
bool DocLocation::containsOffset(const DocNode* node, uint32_t offset, bool inclusive) const {
  if (containsNode(node)) return true;
  if (node != node_) return false;
  return inclusive ? start_ <= offset && offset <= end_ : start_ < offset && offset < end_;
}

bool DocLocation::isInside(const DocLocation& other) const {
  if (node_ != other.node_) return other.containsNode(node_);
  // A caret must lie strictly between the other's ends, while a range may share them: a caret at 2
  // is not inside [2, 5), but [2, 3) is.
  if (isCaret()) return other.start_ < start_ && start_ < other.end_;
  return other.start_ <= start_ && end_ <= other.end_;
}

bool DocLocation::overlaps(const DocLocation& other) const {
  if (node_ != other.node_) return false;
  // Whichever range starts first must reach past the other's start, so [2, 5) and [5, 7) do not
  // overlap.
  if (other.start_ < start_) return start_ < other.end_;
  return other.start_ < end_;
}

namespace {
// Raises (node, offset) by `levels` steps, each replacing it by (parent, index).
void raise_position(const DocNode*& node, uint32_t& offset, uint32_t levels) {
  for (; levels > 0 && node->parent(); --levels) {
    offset = node->index();
    node = node->parent();
  }
}
// Negative when a's start comes first, positive when b's does, 0 when the
// two cannot be ordered (different trees).
int compare_starts(const DocNode* a, uint32_t oa, const DocNode* b, uint32_t ob) {
  // Both positions are first raised to the same depth, so that they either meet in one node or can
  // climb in step.
  uint32_t da = a->depth(), db = b->depth();
  bool a_shallower = da < db;
  if (da > db) raise_position(a, oa, da - db);
  if (db > da) raise_position(b, ob, db - da);
  if (a == b) {
    if (oa != ob) return oa < ob ? -1 : 1;
    // Equal offsets mean one position was raised out of the child at that offset. The shallower
    // one stands just before that child, so it comes first. Callers must handle two locations in
    // the same node themselves, as both do.
    return a_shallower ? -1 : 1;
  }
  while (a->parent() && a->parent() != b->parent()) {
    oa = a->index();
    a = a->parent();
    ob = b->index();
    b = b->parent();
  }
  // The climb ended at a top node without finding a common parent, so the trees differ.
  if (!a->parent()) return 0;
  return a->index() < b->index() ? -1 : 1;
}
}  // namespace

bool DocLocation::startsBefore(const DocLocation& other) const {
  if (!node_ || !other.node_) return false;
  if (node_ == other.node_) return start_ < other.start_;
  // Locations in different trees compare as 0, so neither startsBefore() nor startsAfter() holds
  // for them.
  return compare_starts(node_, start_, other.node_, other.start_) < 0;
}

bool DocLocation::startsAfter(const DocLocation& other) const {
  if (!node_ || !other.node_) return false;
  if (node_ == other.node_) return start_ > other.start_;
  return compare_starts(node_, start_, other.node_, other.start_) > 0;
}

// Typing nodes are passed over, and a range without children answers true, as does a location
// without a node.
bool DocLocation::containsOnlyReferences() const {
  if (!node_) return true;
  for (DocNode* c = node_->childAtOrAfter(start_); c && c->index() < end_; c = c->next())
    if (!c->isReference() && c->nodeKind() != NodeKind::Typing) return false;
  return true;
}

DocNode* DocLocation::childAtEnd() const { return node_ ? node_->childAtOrAfter(end_) : nullptr; }
DocNode* DocLocation::childBeforeStart() const {
  return node_ ? node_->childBefore(start_) : nullptr;
}
DocNode* DocLocation::visibleChildBeforeStart() const {
  return node_ ? node_->visibleChildBefore(start_) : nullptr;
}

DocNode* DocLocation::firstChildInRange() const {
  DocNode* c = node_ ? node_->childAtOrAfter(start_) : nullptr;
  // The lookup knows only the start, so a child it finds beyond the range has to be rejected here.
  return c && c->index() < end_ ? c : nullptr;
}

DocNode* DocLocation::firstVisibleChildInRange() const {
  DocNode* c = node_ ? node_->visibleChildAtOrAfter(start_) : nullptr;
  return c && c->index() < end_ ? c : nullptr;
}

DocNode* DocLocation::lastChildInRange() const {
  DocNode* c = node_ ? node_->childBefore(end_) : nullptr;
  return c && c->index() >= start_ ? c : nullptr;
}

DocNode* DocLocation::lastVisibleChildInRange() const {
  DocNode* c = node_ ? node_->visibleChildBefore(end_) : nullptr;
  return c && c->index() >= start_ ? c : nullptr;
}

ObjectStream& DocLocation::write(ObjectStream& stream) {
  NodeAddress address(node_);
  address.write(stream);
  stream.put(start_);
  stream.put(end_);
  return stream.put(flags_);
}

// The root must be set before reading, since the address is resolved against it. An address that
// cannot be resolved leaves a caret at 0 in the root, with the stored flags.
ObjectStream& DocLocation::read(ObjectStream& stream) {
  NodeAddress address;
  address.read(stream);
  uint32_t start = read_u32(stream);
  uint32_t end = read_u32(stream);
  uint16_t flags = read_u16(stream);
  // Clearing the link would cut off the watchers behind this one, so read into a location that is
  // in no list.
  next_watcher_ = nullptr;
  // After a failed read the node, range and flags keep their former values.
  if (failure_pending()) return stream;
  DocNode* node = root_ ? address.resolve(root_) : nullptr;
  flags_ = flags;
  if (!node) {
    node_ = root_;
    start_ = end_ = 0;
    return stream;
  }
  // Offsets beyond the node (damaged or stale data) are kept inside it.
  node_ = node;
  // A stored [8, 12) in a node now 5 long becomes a caret at 5; the end is clamped first because
  // the start is limited by it.
  end_ = std::min(end, node->length());
  start_ = std::min(start, end_);
  return stream;
}

uint32_t DocLocation::streamSize(ObjectStream& stream) {
  NodeAddress address(node_);
  // The sum must match what write() puts out: the address, two 32-bit offsets and the 16-bit
  // flags.
  return address.streamSize(stream) + 4 + 4 + 2;
}

bool locations_touch(const DocLocation& a, const DocLocation& b, bool sharedEnds) {
  if (!a.node() || !b.node()) return false;
  if (a.node() != b.node()) return a.containsNode(b.node()) || b.containsNode(a.node());
  // Two carets at 3 touch only through this test, since the strict comparison below rejects them.
  if (sharedEnds && (a.start() == b.start() || a.end() == b.end())) return true;
  return a.start() < b.end() && b.start() < a.end();
}
