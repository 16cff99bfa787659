/*
 * Maintains the chain of locations that watch a tree and tells them about edits. The chain is
 * threaded through the locations' own next links, newest first, with its head in watchers_. Each
 * notify operation walks it and passes on the change, so that a location can correct its own
 * place. A snapshot copies those places and can relink the chain after an edit that failed, while
 * replaceChildren exchanges the content of two trees of equal shape, node by node.
 */
#include "document/tree/doc_root_node.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "document/tree/doc_location.h"

DocRootNode::~DocRootNode() {
  while (DocLocation* w = watchers_) {
    // The head moves on and the link is cleared before the delete, so a location is already out of
    // the list when its destructor runs.
    watchers_ = w->nextWatcher();
    w->clearNextWatcher();
    delete w;
  }
  // Reached through destroyTree the children are gone already.
  DocNode::deleteRange(0, UINT32_MAX);
}

// The copies cannot point into this tree (the copy starts empty and may
// outlive it): each stands at the start of the copy.
ObjectBase* DocRootNode::clone() {
  auto* copy = new DocRootNode(nullptr);
  copy->watchers_ = watchers_ ? watchers_->cloneChain() : nullptr;
  for (DocLocation* w = copy->watchers_; w; w = w->nextWatcher()) w->set(0, 0, copy);
  return copy;
}

bool DocRootNode::hasWatcher(const DocLocation* location) const {
  for (DocLocation* w = watchers_; w; w = w->nextWatcher())
    if (w == location) return true;
  return false;
}

void DocRootNode::addWatcher(DocLocation* location) {
  // Linking a listed location again would corrupt the chain: at the head, its next link would
  // point to itself.
  if (hasWatcher(location)) return;
  location->setNextWatcher(watchers_);
  watchers_ = location;
}

void DocRootNode::removeWatcher(DocLocation* location) {
  DocLocation* previous = nullptr;
  for (DocLocation* w = watchers_; w; previous = w, w = w->nextWatcher()) {
    if (w != location) continue;
    if (previous)
      previous->setNextWatcher(w->nextWatcher());
    else
      watchers_ = w->nextWatcher();
    // A location that was not found keeps its link untouched, since it may belong to another
    // root's list.
    w->clearNextWatcher();
    return;
  }
}

template <class Update>
void DocRootNode::notifyAll(Update&& update) {
  // The update may unlink the location it is given, but not the one after it, which is already
  // held here. Locations added meanwhile go in at the head and are not visited.
  for (DocLocation* w = watchers_; w;) {
    DocLocation* following = w->nextWatcher();
    update(*w);
    w = following;
  }
}

void DocRootNode::adjustWatcher(DocNode* fragment, const DocLocation& editing) {
  DocRootNode* target = editing.root();
  if (!fragment || fragment->nodeKind() != NodeKind::Root || fragment == target) return;
  auto* from = static_cast<DocRootNode*>(fragment);
  uint32_t at = editing.activePosition();
  // Removing the head each time empties the fragment's list. It must come before attachToRoot,
  // because a location has only one next link.
  while (DocLocation* w = from->watchers_) {
    from->removeWatcher(w);
    w->attachToRoot(target);
    // With the insertion point at 5, a location at 2 to 4 on the fragment lands at 7 to 9 on
    // editing's node. Locations on deeper nodes keep their node and offsets.
    if (w->node() == fragment) w->set(w->start() + at, w->end() + at, editing.node());
  }
}

void DocRootNode::notifyExtract(const DocLocation& editing, DocNode* wrapper) {
  notifyAll([&](DocLocation& w) { w.onRangeExtracted(editing, wrapper); });
}

void DocRootNode::notifyMove(const DocLocation& editing, DocNode* target) {
  notifyAll([&](DocLocation& w) { w.onRangeMoved(editing, target); });
}

void DocRootNode::notifyInsert(const DocLocation& editing, uint32_t n) {
  notifyAll([&](DocLocation& w) { w.onInsert(editing, n); });
}

void DocRootNode::notifySplit(const DocLocation& editing, DocNode* new_node) {
  notifyAll([&](DocLocation& w) { w.onSplit(editing, new_node); });
}

void DocRootNode::notifyJoin(const DocLocation& editing, DocNode* previous) {
  notifyAll([&](DocLocation& w) { w.onJoin(editing, previous); });
}

void DocRootNode::notifyUnwrap(DocNode* unwrapped) {
  notifyAll([&](DocLocation& w) { w.onUnwrap(unwrapped); });
}

void DocRootNode::notifyReplace(const DocLocation& editing, DocNode* other) {
  notifyAll([&](DocLocation& w) { w.onReplace(editing, other); });
}

void DocRootNode::notifySwap(const DocLocation& editing, DocNode* other) {
  notifyAll([&](DocLocation& w) { w.onSwap(editing, other); });
}

void DocRootNode::WatcherSnapshot::take(DocRootNode* root) {
  // Stays false until the last copy is made, so a failed allocation in between leaves a snapshot
  // that restore() ignores.
  taken_ = false;
  root_ = root;
  watchers_.clear();
  places_.clear();
  for (DocLocation* w = root ? root->watchers_ : nullptr; w; w = w->nextWatcher()) {
    watchers_.push_back(w);
    places_.emplace_back(*w);
  }
  taken_ = true;
}

void DocRootNode::WatcherSnapshot::restore() {
  if (!taken_ || !root_) return;
  // Travellers leave the other root's list first. Relinking them while still listed there would
  // divert that list into this one.
  for (DocLocation* w : watchers_)
    if (w->root() && w->root() != root_) w->root()->removeWatcher(w);
  DocLocation* following = nullptr;
  // Relinks from the back: for a, b, c, first c gets a null link, then b points to c and a to b,
  // and a becomes the head. The locations are held by bare pointer, so each must still exist.
  for (std::size_t i = watchers_.size(); i-- > 0;) {
    watchers_[i]->setNextWatcher(following);
    watchers_[i]->assignFields(places_[i]);
    following = watchers_[i];
  }
  root_->watchers_ = following;
}

bool DocRootNode::isWritableAt(const DocLocation& location) {
  // One read-only node covers its whole subtree. A location without a node counts as writable.
  for (const DocNode* n = location.node(); n; n = n->parent())
    if (n->hasFlag(node_flag::kReadOnly)) return false;
  return true;
}

namespace {
// Corresponding descendants of two trees in document order, or empty when
// the shapes differ.
std::vector<std::pair<DocNode*, DocNode*>> corresponding_nodes(DocNode* a, DocNode* b) {
  std::vector<std::pair<DocNode*, DocNode*>> pairs;
  DocNode* x = a->firstChild();
  DocNode* y = b->firstChild();
  while (x && y) {
    // Comparing the presence of a child and of a next sibling at each step keeps both walks in
    // parallel. Node kinds are not compared.
    if ((x->firstChild() == nullptr) != (y->firstChild() == nullptr)) return {};
    if ((x->next() == nullptr) != (y->next() == nullptr)) return {};
    pairs.emplace_back(x, y);
    x = x->nextInTreeWithin(a);
    y = y->nextInTreeWithin(b);
  }
  if (x || y) return {};
  return pairs;
}
}  // namespace

bool DocRootNode::replaceChildren(DocRootNode* other) {
  if (!other || other == this) return false;
  if ((firstChild() == nullptr) != (other->firstChild() == nullptr)) return false;
  // The pairs are collected before anything is swapped, because the swaps change the links the
  // walk follows.
  auto pairs = corresponding_nodes(this, other);
  // No pairs despite children means different shapes. For two childless roots it is normal, and
  // only the texts are exchanged.
  if (firstChild() && pairs.empty()) return false;
  mutableText().swap(other->mutableText());
  // Top-down: each swap exchanges the children too, so the pairs below
  // are swapped back into the right trees one level later.
  for (auto& [mine, theirs] : pairs) {
    DocLocation on_theirs(theirs, 0, 0);
    other->notifyReplace(on_theirs, mine);
    mine->swapWith(theirs);
  }
  markChanged();
  other->markChanged();
  return true;
}

void insert_sibling_after_cb(DocNode* node, DocNode* sibling) { node->insertSiblingAfter(sibling, 0); }
void insert_sibling_before_cb(DocNode* node, DocNode* sibling) {
  node->insertSiblingBefore(sibling, 0);
}
void unlink_node_cb(DocNode* node) { node->unlink(); }
void mark_node_visible(DocNode* node) { node->setVisible(); }
void mark_node_read_only(DocNode* node) { node->setReadOnly(); }
void unmark_node_read_only(DocNode* node) { node->clearReadOnly(); }
