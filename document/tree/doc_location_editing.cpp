// The editing operations of DocLocation.  Each tells the root's watchers
// what is about to change (through a snapshot of this location, so that
// this one may be a watcher too), then adjusts itself, and only then
// changes the tree.  Nodes make their room before they change, so an
// edit that runs out of memory changes no node; it then puts the
// watchers and this location back as well.
#include "document/tree/doc_location.h"

#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/text_node.h"
#include "libnvlocal/catch_frame.h"

namespace {
uint32_t position_span(const DocNode* node) {
  if (node->hasText()) return node->length();
  DocNode* last = node->lastChild();
  return last ? last->index() + 1 : 0;
}

// A reference stands for its replacement as one unit: it is never joined,
// unwrapped or replaced in place.  Such an edit is refused before any
// watcher moves, so nobody is told of a change that does not happen and
// no caller is handed a node that is still in the tree.
bool keeps_its_place(const DocNode* node) { return !node || node->isReference(); }

// Runs an edit that tells the watchers of `tree` (and adjusts `self`)
// before the tree changes, where the change may still fail for want of
// memory: a failure puts every watcher and `self` back where they stood
// and travels on.  Answers whether the edit completed.
template <class Edit>
bool notified_edit(DocLocation& self, DocRootNode* tree, Edit&& edit) {
  DocRootNode::WatcherSnapshot before;
  const DocLocation was(self);
  return catch_frame(
      [&] {
        before.take(tree);
        edit();
      },
      [&] {
        before.restore();
        self.assignFields(was);
      });
}
}  // namespace

void DocLocation::surroundWith(DocNode* wrapper) {
  const DocLocation editing(*this);
  DocRootNode* t = tree();
  if (!notified_edit(*this, t, [&] {
        if (t) t->notifyExtract(editing, wrapper);
        wrapper->wrapRange(editing.node_, editing.start_, editing.end_);
      }))
    return;
  relocate(wrapper, 0, editing.end_ - editing.start_);
}

void DocLocation::copyInto(DocNode* target) { target->copyRangeFrom(node_, start_, end_); }

void DocLocation::extractInto(DocNode* target) {
  const DocLocation editing(*this);
  bool listed = inWatchList();
  DocRootNode* t = tree();
  if (!notified_edit(*this, t, [&] {
        if (t) t->notifyMove(editing, target);
        target->moveRangeFrom(editing.node_, editing.start_, editing.end_);
      }))
    return;
  // This location stays at the gap, even when it travelled as a watcher.
  if (listed && root_ != editing.root_) attachToRoot(editing.root_);
  root_ = editing.root_;
  relocate(editing.node_, editing.start_, editing.start_);
}

void DocLocation::insertNode(DocNode* node) {
  uint32_t a = activePosition();
  DocRootNode* t = editedTree();
  auto insert = [&] {
    // Appending needs no child at or after a: in a node without text the
    // last child stands at its length.
    if (a >= node_->length() && !node_->childAtOrAfter(a))
      node_->appendChild(node, a);
    else
      node_->insertChild(node, a);
  };
  // As for text: a tree nobody watches takes the node straight in.
  if (!t || !t->firstWatcher()) {
    insert();
    setRange(a, a + 1);
    return;
  }
  const DocLocation editing(*this);
  if (!notified_edit(*this, t, [&] {
        t->notifyInsert(editing, 1);
        insert();
      }))
    return;
  setRange(a, a + 1);
}

void DocLocation::insertText(const CountedString& text) { insertText(text.data(), text.length()); }

void DocLocation::insertText(const char* bytes, uint32_t length) {
  if (!node_->hasText()) return;
  auto* n = static_cast<TextNode*>(node_);
  uint32_t a = activePosition();
  DocRootNode* t = editedTree();
  // A tree nobody watches has no places to keep in step or to put back on
  // a failure (a builder's tree while it grows): the text goes straight in.
  if (!t || !t->firstWatcher()) {
    n->insertBytes(a, bytes, length);
    setRange(a, a + length);
    return;
  }
  const DocLocation editing(*this);
  if (!notified_edit(*this, t, [&] {
        if (t) t->notifyInsert(editing, length);
        n->insertBytes(a, bytes, length);
      }))
    return;
  setRange(a, a + length);
}

void DocLocation::insertFragment(DocNode* fragment) {
  const DocLocation editing(*this);
  uint32_t n = position_span(fragment);
  uint32_t a = activePosition();
  DocRootNode* t = tree();
  if (!notified_edit(*this, t, [&] {
        if (t) t->notifyInsert(editing, n);
        node_->insertContentsOf(fragment, a);
      }))
    return;
  DocRootNode::adjustWatcher(fragment, editing);
  setRange(a, a + n);
}

DocNode* DocLocation::joinNodeWithPrevious() {
  if (keeps_its_place(node_)) return nullptr;
  DocNode* previous = node_->previous();
  if (!previous) return nullptr;
  const DocLocation editing(*this);
  DocRootNode* t = tree();
  bool notified = watches(t);
  if (!notified_edit(*this, t, [&] {
        if (t) t->notifyJoin(editing, previous);
        if (!notified) onJoin(editing, previous);
        editing.node_->joinWithPrevious();
      }))
    return nullptr;
  return previous;
}

void DocLocation::moveRangeTo(DocLocation& target) {
  // A range cannot move into itself: the tree would lose it.
  uint32_t at = target.activePosition();
  if (target.node_ == node_ ? start_ < at && at < end_ : containsNode(target.node_)) return;
  DocRootNode* root = tree();
  DocNode* node = node_;
  uint32_t gap = start_;
  const DocLocation target_was(target);
  const DocLocation was(*this);
  auto* holder = new DocRootNode(nullptr);
  DocRootNode::WatcherSnapshot before;
  bool watch_target = root && target.node_ == node_ && !root->hasWatcher(&target);
  // A failure puts the range back at the gap (the room it left is there),
  // then every location where it stood, and travels on.
  bool moved = catch_frame(
      [&] {
        before.take(root);
        if (watch_target) root->addWatcher(&target);
        extractInto(holder);
        if (watch_target) root->removeWatcher(&target);
        watch_target = false;
        target.insertFragment(holder);
      },
      [&] {
        if (watch_target) root->removeWatcher(&target);
        roll_back([&] {
          if (holder->firstChild() || holder->length() > 0) insertFragment(holder);
        });
        if (!holder->firstChild() && holder->length() == 0) {
          before.restore();
          assignFields(was);
        }
        target.assignFields(target_was);
        keepWatchers(holder, root, node, gap);
        holder->destroyTree();
      });
  if (!moved) return;
  // This location selects the moved content at its new place.
  if (inWatchList() && root_ != target.root_) attachToRoot(target.root_);
  root_ = target.root_;
  relocate(target.node_, target.start_, target.end_);
  holder->destroyTree();
}

DocNode* DocLocation::unwrapNode() {
  DocNode* unwrapped = node_;
  if (keeps_its_place(unwrapped) || !unwrapped->parent()) return nullptr;
  DocRootNode* t = tree();
  bool notified = watches(t);
  if (!notified_edit(*this, t, [&] {
        if (t) t->notifyUnwrap(unwrapped);
        if (!notified) onUnwrap(unwrapped);
        unwrapped->unwrap();
      }))
    return nullptr;
  return unwrapped;
}

// Travelling watchers would be deleted with a holder, though others own
// them: they stay in the tree at the gap.
void DocLocation::keepWatchers(DocRootNode* holder, DocRootNode* root, DocNode* node, uint32_t gap) {
  while (DocLocation* w = holder->firstWatcher()) {
    holder->removeWatcher(w);
    w->attachToRoot(root);
    w->relocate(node, gap, gap);
  }
}

DocRootNode* DocLocation::cutRange() {
  DocNode* node = node_;
  DocRootNode* root = tree();
  uint32_t gap = start_;
  auto* holder = new DocRootNode(nullptr);
  // A failed extraction changed nothing; the empty holder goes.
  if (!catch_frame([&] { extractInto(holder); }, [&] { holder->destroyTree(); })) return nullptr;
  keepWatchers(holder, root, node, gap);
  return holder;
}

void DocLocation::deleteRange() {
  if (DocRootNode* cut = cutRange()) cut->destroyTree();
}

void DocLocation::splitNode(DocNode* new_node) {
  const DocLocation editing(*this);
  DocRootNode* t = tree();
  bool notified = watches(t);
  notified_edit(*this, t, [&] {
    if (t) t->notifySplit(editing, new_node);
    if (!notified) onSplit(editing, new_node);
    editing.node_->splitAt(editing.activePosition(), new_node);
  });
}

DocNode* DocLocation::replaceNode(DocNode* other) {
  if (keeps_its_place(node_)) return nullptr;
  const DocLocation editing(*this);
  if (DocRootNode* t = tree()) t->notifyReplace(editing, other);
  editing.node_->replaceWith(other);
  node_ = other;
  return editing.node_;
}

DocNode* DocLocation::swapNode(DocNode* other) {
  const DocLocation editing(*this);
  if (DocRootNode* t = tree()) t->notifySwap(editing, other);
  editing.node_->swapWith(other);
  node_ = other;
  return editing.node_;
}

DocNode* DocLocation::transplantNode(DocNode* other) {
  const DocLocation editing(*this);
  if (DocRootNode* t = tree()) t->notifyReplace(editing, other);
  editing.node_->DocNode::replaceWith(other);
  node_ = other;
  return editing.node_;
}
