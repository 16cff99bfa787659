/*
 * Keeps a vector of node and index pairs sorted by index and bisects it, by index or by document
 * order. A full count fills it through offer, later counts add to it, and replaced shifts or drops
 * entries when the document changes. Both look-ups return pointers into the vector, so a pointer
 * must not be kept across a call that changes the anchors.
 */
#include "views/layout/index_anchors.h"

#include <algorithm>

#include "document/tree/doc_node.h"
#include "document/tree/visible_positions.h"

namespace {

// -1, 0 or 1 as the anchor's place comes before, at or after (node, offset).
int64_t order(const IndexAnchors::Anchor& anchor, const DocNode* node, uint32_t offset) {
  return DocNode::comparePositions(anchor.node->parent(), anchor.node->index(), node, offset);
}

}  // namespace

void IndexAnchors::clear() { anchors_.clear(); }

void IndexAnchors::offer(DocNode* node, int32_t index) {
  if (!node || !node->parent()) return;
  // With spacing 512 and the last anchor at 1000, index 1511 is refused and 1512 is taken. The
  // first anchor is taken at any index.
  if (!anchors_.empty() && index - anchors_.back().index < spacing_) return;
  anchors_.push_back(Anchor{node, index});
}

void IndexAnchors::add(DocNode* node, int32_t index) {
  if (!node || !node->parent()) return;
  auto at = std::partition_point(anchors_.begin(), anchors_.end(),
                                 [&](const Anchor& anchor) { return anchor.index < index; });
  if (at != anchors_.end() && at->index == index) return;
  // Only the gap to the anchor before is tested; the one after may lie closer than the spacing.
  if (at != anchors_.begin() && index - std::prev(at)->index < spacing_) return;
  anchors_.insert(at, Anchor{node, index});
}

const IndexAnchors::Anchor* IndexAnchors::before(const DocNode* node, uint32_t offset) const {
  auto end = std::partition_point(anchors_.begin(), anchors_.end(),
                                  [&](const Anchor& anchor) { return order(anchor, node, offset) < 0; });
  return end == anchors_.begin() ? nullptr : &*std::prev(end);
}

const IndexAnchors::Anchor* IndexAnchors::belowIndex(int32_t index) const {
  auto end = std::partition_point(anchors_.begin(), anchors_.end(),
                                  [&](const Anchor& anchor) { return anchor.index < index; });
  return end == anchors_.begin() ? nullptr : &*std::prev(end);
}

void IndexAnchors::replaced(const DocNode* node, uint32_t from, uint32_t to, int32_t a, int32_t b, int32_t delta) {
  auto first = std::partition_point(anchors_.begin(), anchors_.end(),
                                    [&](const Anchor& anchor) { return anchor.index < a; });
  // Survivors are compacted in place: out trails it, and a dropped anchor leaves a gap that later
  // ones close. With a 10, b 20 and delta -10, an anchor at 25 becomes 15.
  auto out = first;
  for (auto it = first; it != anchors_.end(); ++it) {
    Anchor anchor = *it;
    if (anchor.index > b) {
      anchor.index += delta;
    } else if (order(anchor, node, to) >= 0) {
      anchor.index += delta;
    } else if (order(anchor, node, from) >= 0) {
      continue;  // inside what changed: its node may be gone
    }
    *out++ = anchor;
  }
  anchors_.erase(out, anchors_.end());
}

bool IndexAnchors::check(const DocNode* root) const {
  int32_t previous = 0;
  for (const Anchor& anchor : anchors_) {
    const DocNode* n = anchor.node;
    while (n && n != root) n = n->parent();
    // A null n means the parent chain ended without meeting root, so the node is outside that
    // tree.
    if (!n || anchor.index < previous) return false;
    if (comparePositions(root, 0, anchor.node->parent(), anchor.node->index()) != anchor.index) return false;
    previous = anchor.index;
  }
  return true;
}
