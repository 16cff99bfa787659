#include "document/tree/select_up_to_node.h"

#include <algorithm>

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"

namespace {

// The ancestor of `node` at `depth` levels below the top.
DocNode* ancestor_at_depth(DocNode* node, uint32_t depth) {
  for (uint32_t d = node->depth(); d > depth; --d) node = node->parent();
  return node;
}

// The last step: the location lies in the target node; the active end goes
// to the offset, the anchor stays (the range flips when the offset passes
// the anchor).
void place_active_end(DocLocation& l, uint32_t t) {
  uint32_t s = l.start();
  uint32_t e = l.end();
  if (l.activeEnd()) {
    if (t == e) return;
    if (t < s) {
      l.set(t, s, nullptr, true);
      l.setActiveEnd(0);
      return;
    }
    l.set(s, t, nullptr, true);
    l.setActiveEnd(1);
    return;
  }
  if (t == s) return;
  if (t > e) {
    l.set(e, t, nullptr, true);
    l.setActiveEnd(1);
    return;
  }
  l.set(t, e, nullptr, true);
  l.setActiveEnd(0);
}

// The common-parent step: both nodes are replaced by their ancestors until
// they are siblings; the location then covers its own side's sibling and
// the offset becomes the other side's place.  False: the common parent
// cannot hold the caret (the location stays).
bool meet_in_common_parent(DocLocation& l, DocNode* target, uint32_t& t) {
  DocNode* mine = l.node();
  DocNode* theirs = target;
  uint32_t depth = std::min(mine->depth(), theirs->depth());
  mine = ancestor_at_depth(mine, depth);
  theirs = ancestor_at_depth(theirs, depth);
  while (mine->parent() != theirs->parent()) {
    mine = mine->parent();
    theirs = theirs->parent();
  }
  DocNode* parent = mine->parent();
  if (!parent || !parent->holdsCaret()) return false;
  bool after = theirs->index() > mine->index();
  l.set(mine->index(), mine->index() + 1, parent);
  t = theirs->index() + (after ? 1 : 0);
  l.setActiveEnd(after ? 1 : 0);
  return true;
}

}  // namespace

void select_up_to_node(DocLocation& l, DocNode* target, uint32_t t) {
  if (!l.node() || !target) return;
  while (l.node() != target) {
    DocNode* n = l.node();
    if (DocNode* k = n->childOnPathTo(target)) {
      DocNode* covered = l.end() == l.start() + 1 ? n->childAtOrAfter(l.start()) : nullptr;
      if (covered && covered->index() == l.start()) {
        if (!covered->holdsCaret()) return;
        l.selectContent(covered);
        continue;
      }
      if (l.isCaret() && (l.start() == k->index() || l.start() == k->index() + 1)) {
        if (!k->holdsCaret()) return;
        uint32_t at = l.start() == k->index() ? 0 : k->length();
        l.set(at, at, k);
        continue;
      }
      t = k->index() + (l.activeEnd() && k->index() > l.start() ? 1 : 0);
      break;
    }
    if (target->childOnPathTo(n)) {
      DocNode* parent = n->parent();
      if (!parent->holdsCaret()) return;
      l.selectNode();
      if (parent == target) l.setActiveEnd(t > n->index() ? 1 : 0);
      continue;
    }
    if (!meet_in_common_parent(l, target, t)) return;
    break;
  }
  place_active_end(l, t);
}
