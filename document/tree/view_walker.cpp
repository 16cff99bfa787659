/*
 * Moves a caret to the next or previous place where the view lets it stop. stepForward and
 * stepBackward mirror each other: each keeps a node and a position in locals, goes down into
 * children and up to parents, and writes the location only through finish, so a step that returns
 * false leaves it unchanged. BlockNotes lives for one step and records whether a second block was
 * met, which stopsAtBoundary reads.
 */
#include "document/tree/view_walker.h"

#include "document/tree/caret_view.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/generated_nodes.h"

namespace {
bool is_affix(const DocNode* n, bool prefix) {
  return n->nodeKind() == NodeKind::Affix && static_cast<const AffixNode*>(n)->isPrefix() == prefix;
}
// The child standing exactly at position, or null.
DocNode* child_exactly_at(const DocNode* node, uint32_t position) {
  DocNode* c = node->childAtOrAfter(position);
  return c && c->index() == position ? c : nullptr;
}
// One past the last position: in a node without text the last child
// stands at its length.
uint32_t end_of(const DocNode* node) {
  DocNode* last = node->lastChild();
  uint32_t length = node->length();
  // With the last child at index 2 and a length of 2 this gives 3, so a walk still meets that
  // child.
  return last && last->index() >= length ? last->index() + 1 : length;
}
}  // namespace

// The blocks a step has met: the first, then whether a second, different
// one was met.
struct ViewWalker::BlockNotes {
  const CaretView* view;
  bool enabled;
  const DocNode* first = nullptr;
  bool passed = false;
  // Entering and then leaving the same block notes it twice but does not set passed; only a
  // different block does.
  void note(const DocNode* node) {
    if (!enabled || !view->showsAsBlock(node)) return;
    if (!first)
      first = node;
    else if (node != first)
      passed = true;
  }
};

ViewWalker::ViewWalker(CaretView* view, uint8_t flag)
    : DocLocation(view ? static_cast<DocNode*>(view->documentRoot()) : nullptr, 0, 0),
      view_(view),
      walk_flag_(flag) {}

ViewWalker ViewWalker::fromLocation(const DocLocation& location, CaretView* view, uint8_t flag) {
  ViewWalker walker(view, flag);
  walker.assignFields(location);
  walker.clearNextWatcher();
  return walker;
}

ObjectBase* ViewWalker::clone() { return new ViewWalker(*this); }

void ViewWalker::assign(const ViewWalker& other) {
  DocLocation::assign(other);
  walk_flag_ = other.walk_flag_;
}

Document* ViewWalker::document() const {
  DocRootNode* root = view_ ? view_->documentRoot() : nullptr;
  return root ? root->owner() : nullptr;
}

bool ViewWalker::stopsAtBoundary(const DocNode* node, const BlockNotes& blocks) const {
  return view_->caretStopsInText(node) && (view_->stopsAtBoundaries() || blocks.passed);
}

bool ViewWalker::finish(DocNode* node, uint32_t offset) {
  set(offset, offset, node, true);
  return true;
}

bool ViewWalker::stepForward(bool stop_at_blocks, bool from_end) {
  if (!view_ || !view_->hasLayout() || !node()) return false;
  DocNode* n = node();
  uint32_t pos = from_end ? end() : start();
  // A caret inside a replaced box leaves it in one step: for a box at index 4 it lands at 5 in the
  // parent, or at 4 when stepping back.
  if (view_->isReplacedBox(n) && n->parent()) return finish(n->parent(), n->index() + 1);
  BlockNotes blocks{view_, stop_at_blocks};
  for (;;) {
    if (pos < end_of(n)) {
      DocNode* k = n->childAtOrAfter(pos);
      // No child stands at pos. Where the caret may not stop in the text, the walk jumps to the
      // next child or the end instead of stepping through each position.
      if (!k || k->index() > pos) {
        if (view_->caretStopsInText(n)) return finish(n, pos + 1);
        pos = k ? k->index() : end_of(n);
        continue;
      }
      if (!k->isVisible() || is_affix(k, false)) {
        ++pos;
        continue;
      }
      // The note must come before the boundary test, because this very node may be the second
      // block.
      blocks.note(k);
      if (view_->isReplacedBox(k)) return finish(n, pos + 1);
      if (stopsAtBoundary(k, blocks)) return finish(k, 0);
      n = k;
      pos = 0;
      continue;
    }
    DocNode* parent = n->parent();
    if (!parent) return false;
    blocks.note(n);
    // pos now refers to the parent, just past the node being left, and serves both the stop below
    // and the further walk.
    pos = n->index() + 1;
    if (stopsAtBoundary(n, blocks)) return finish(parent, pos);
    n = parent;
  }
}

bool ViewWalker::stepBackward(bool stop_at_blocks, bool from_start) {
  if (!view_ || !view_->hasLayout() || !node()) return false;
  DocNode* n = node();
  uint32_t pos = from_start ? start() : end();
  if (view_->isReplacedBox(n) && n->parent()) return finish(n->parent(), n->index());
  BlockNotes blocks{view_, stop_at_blocks};
  for (;;) {
    if (pos > 0) {
      // Stepping back looks at the unit before the caret, [pos - 1, pos), so the child that
      // matters is at pos - 1.
      DocNode* k = child_exactly_at(n, pos - 1);
      if (!k) {
        if (view_->caretStopsInText(n)) return finish(n, pos - 1);
        DocNode* before = n->childBefore(pos);
        // From pos 7 with the nearest earlier child at 3, pos becomes 4 and the next round finds
        // that child at pos - 1.
        pos = before ? before->index() + 1 : 0;
        continue;
      }
      if (!k->isVisible() || is_affix(k, true)) {
        --pos;
        continue;
      }
      blocks.note(k);
      if (view_->isReplacedBox(k)) return finish(n, pos - 1);
      if (stopsAtBoundary(k, blocks)) return finish(k, end_of(k));
      n = k;
      pos = end_of(k);
      continue;
    }
    DocNode* parent = n->parent();
    if (!parent) return false;
    blocks.note(n);
    pos = n->index();
    if (stopsAtBoundary(n, blocks)) return finish(parent, pos);
    n = parent;
  }
}
