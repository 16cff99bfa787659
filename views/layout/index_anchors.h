// IndexAnchors: places of a document whose scroll index the structured
// layout knows, so that the index of any place is counted from the nearest
// anchor before it rather than from the document's start.  Counting costs
// the positions walked over; with an anchor every kSpacing positions a
// look-up costs about kSpacing, however long the document is.
//
// An anchor names a node and holds the index of the place just before it in
// its parent, (parent, node->index()).  Naming the node rather than an
// offset lets text typed before it in the parent move the anchor with it.
// The anchors are kept in index order, which is document order; several may
// share an index (places separated by nothing visible).
//
// Invariant, kept by the layout through every change it is told of: each
// anchor's node is in the tree and its index is the one comparePositions
// counts from the root.  A change replaces the content between two places
// of one node: anchors inside it are dropped (their nodes may be gone), the
// anchors after it move by the change in positions, and those before it stay.
// An anchor whose old index equals an end of the change is placed by
// document order, since equal indexes do not tell the two sides apart.  The
// segment build seeds the anchors afresh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class DocNode;

class IndexAnchors {
 public:
  // Positions between two seeded anchors, at least.
  static constexpr int32_t kSpacing = 512;
  // Tests seed denser anchors (0: every node) to reach every case.
  void setSpacing(int32_t spacing) { spacing_ = spacing; }

  struct Anchor {
    DocNode* node;
    int32_t index;
  };

  void clear();
  // Offered in document order while the whole document is counted: taken
  // when it lies the spacing (kSpacing) past the last anchor.
  void offer(DocNode* node, int32_t index);
  // A place counted since (the place before the node, its index exact for
  // the tree as the layout knows it), taken when no anchor lies within the
  // spacing before it and none shares its index: a run of changes over a
  // long stretch of new content (an undo putting a page back) then counts
  // each place from the one before instead of from the window's start.
  void add(DocNode* node, int32_t index);

  // The last anchor whose place comes strictly before (node, offset) in
  // document order; null when none does.
  const Anchor* before(const DocNode* node, uint32_t offset) const;
  // The last anchor whose index is below `index`; null when none is.
  const Anchor* belowIndex(int32_t index) const;

  // The content strictly between (node, from) and (node, to) changed: its
  // ends had the indexes `a` and `b` before, and every place from (node, to)
  // on moves by `delta` positions.  Call with the tree in the state in which
  // (node, to) names the place after the change: before a removal (the
  // removed range's end), after an insertion (the inserted range's end).
  void replaced(const DocNode* node, uint32_t from, uint32_t to, int32_t a, int32_t b, int32_t delta);

  std::size_t size() const { return anchors_.size(); }
  const std::vector<Anchor>& anchors() const { return anchors_; }
  // Whether every anchor's index is the count from the root (tests).
  bool check(const DocNode* root) const;

 private:
  std::vector<Anchor> anchors_;
  int32_t spacing_ = kSpacing;
};
