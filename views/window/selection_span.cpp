/*
 * Keeps the two places of a selection that runs across nodes and cuts the stretch between them
 * into ranges of one node each. span_ends_for orders and checks a drag's ends, set registers them
 * as watchers with the document's root, and current checks them again, since edits may have moved
 * them. The watching locations belong to the span; clear unregisters and deletes them.
 */
#include "views/window/selection_span.h"

#include <algorithm>

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"

namespace {

const DocNode* top_of(const DocNode* node) {
  while (node->parent()) node = node->parent();
  return node;
}

// Whether (node, offset) lies in the range [start, end] of `top`: in `top`
// itself between the ends, or inside one of the children the range covers.
bool within(const DocNode* top, uint32_t start, uint32_t end, const DocNode* node, uint32_t offset) {
  if (!node) return false;
  // The end counts for a place in top itself but not for a child: the range 2 to 5 holds offset 5
  // of top and the insides of children 2, 3 and 4, not of child 5.
  if (node == top) return offset >= start && offset <= end;
  if (!node->isDescendantOf(top)) return false;
  const DocNode* child = top->childOnPathTo(node);
  return child && child->index() >= start && child->index() < end;
}

DocLocation* watching(DocRootNode* root, DocNode* node, uint32_t offset) {
  auto* place = new DocLocation(node, offset, offset);
  // Like the selection: content moved away leaves it at the gap.
  place->setMarkFlag(false);
  root->addWatcher(place);
  return place;
}

void drop(DocLocation*& place) {
  if (!place) return;
  // Only a location the root still lists is unregistered, but it is deleted in either case.
  if (DocRootNode* root = place->root(); root && root->hasWatcher(place)) root->removeWatcher(place);
  delete place;
  place = nullptr;
}

}  // namespace

int compare_positions(const DocNode* a, uint32_t aOffset, const DocNode* b, uint32_t bOffset) {
  if (a == b) return aOffset < bOffset ? -1 : aOffset > bOffset ? 1 : 0;
  // A place in an ancestor comes before a child it stands at or before.
  if (b->isDescendantOf(a)) return aOffset <= a->childOnPathTo(b)->index() ? -1 : 1;
  // The mirrored case: offset 3 of b comes before everything in its child 3, offset 4 after it. A
  // place in a node and one in its ancestor never compare equal.
  if (a->isDescendantOf(b)) return bOffset <= b->childOnPathTo(a)->index() ? 1 : -1;
  const DocNode* top = top_of(a);
  return top->preorderPosition(a) < top->preorderPosition(b) ? -1 : 1;
}

SpanEnds span_ends_for(const DocLocation& covering, DocNode* anchor, uint32_t anchorOffset, DocNode* hit,
                       uint32_t hitOffset) {
  DocNode* top = covering.node();
  if (!top || !anchor || !hit || (anchor == top && hit == top)) return {};
  // compare_positions needs both places in one tree, so this check must come before it.
  if (top_of(anchor) != top_of(hit)) return {};
  SpanEnds ends{anchor, anchorOffset, hit, hitOffset};
  const int order = compare_positions(anchor, anchorOffset, hit, hitOffset);
  if (order == 0) return {};
  if (order > 0) ends = {hit, hitOffset, anchor, anchorOffset};
  if (!within(top, covering.start(), covering.end(), ends.startNode, ends.startOffset) ||
      !within(top, covering.start(), covering.end(), ends.endNode, ends.endOffset))
    return {};
  return ends;
}

// Climbs from each end to top, then joins the two paths. With start at offset 4 of child 2, whose
// span is 10, and end at offset 3 of child 5, the pieces are 4 to 10 in child 2, 3 to 5 in top and
// 0 to 3 in child 5.
std::vector<SpanPiece> span_pieces(DocNode* top, const SpanEnds& ends) {
  std::vector<SpanPiece> pieces;
  std::vector<SpanPiece> after;
  DocNode* node = ends.startNode;
  uint32_t offset = ends.startOffset;
  for (; node && node != top; node = node->parent()) {
    pieces.push_back({node, offset, node->positionSpan()});
    // The node left behind is already covered by its own piece, so the parent's piece begins just
    // after it.
    offset = node->index() + 1;
  }
  const uint32_t startInTop = offset;
  node = ends.endNode;
  offset = ends.endOffset;
  for (; node && node != top; node = node->parent()) {
    after.push_back({node, 0, offset});
    offset = node->index();
  }
  pieces.push_back({top, startInTop, offset});
  // The end's path was gathered from the innermost node outwards; reversing it restores document
  // order.
  pieces.insert(pieces.end(), after.rbegin(), after.rend());
  std::erase_if(pieces, [](const SpanPiece& p) { return p.end <= p.start; });
  return pieces;
}

SelectionSpan::~SelectionSpan() { clear(); }

void SelectionSpan::set(const DocLocation& covering, const SpanEnds& ends) {
  clear();
  DocRootNode* root = DocLocation::rootOf(covering.node());
  if (ends.empty() || !root) return;
  start_ = watching(root, ends.startNode, ends.startOffset);
  end_ = watching(root, ends.endNode, ends.endOffset);
  coverNode_ = covering.node();
  coverStart_ = covering.start();
  coverEnd_ = covering.end();
}

void SelectionSpan::clear() {
  drop(start_);
  drop(end_);
  coverNode_ = nullptr;
}

bool SelectionSpan::current(const DocLocation& selection, SpanEnds* ends) const {
  if (!start_ || !end_ || !coverNode_) return false;
  // coverNode_ is not watched, so it is compared as a pointer here before the checks below look
  // into it.
  if (selection.node() != coverNode_ || selection.start() != coverStart_ || selection.end() != coverEnd_) return false;
  DocNode* startNode = start_->node();
  DocNode* endNode = end_->node();
  // An edit can push a place out of the range or bring both together; the span then no longer
  // holds.
  if (!within(coverNode_, coverStart_, coverEnd_, startNode, start_->start()) ||
      !within(coverNode_, coverStart_, coverEnd_, endNode, end_->start()) ||
      compare_positions(startNode, start_->start(), endNode, end_->start()) >= 0)
    return false;
  if (ends) *ends = {startNode, start_->start(), endNode, end_->start()};
  return true;
}
