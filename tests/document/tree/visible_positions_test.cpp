/*
 * Checks distances between places in the document, counted in visible characters, and the moves
 * that must agree with them. Each distance is signed, positive when the second place is later, and
 * entering or leaving a visible element counts one each. The last test looks at the stack of
 * per-node states by itself.
 */
#include "document/tree/visible_positions.h"

#include <gtest/gtest.h>

#include <vector>

#include "document/tree/generated_nodes.h"
#include "document/tree/text_node.h"
#include "tree_fixture.h"

using namespace doctest;

namespace {
TEST(VisiblePositionsTest, DistancesCountVisibleText) {
  TextNode* r = text("ab|cd");
  TreeOwner owner(r);
  DocNode* e = put(r, element(1, "xyz"), 2);
  EXPECT_EQ(comparePositions(r, 3, r, 5), 2);  // text only: the offsets' difference
  // One character 'b', entering e, its three characters, leaving it, and 'c': 7 in all.
  EXPECT_EQ(comparePositions(r, 1, r, 4), 1 + 1 + 3 + 1 + 1);
  EXPECT_EQ(comparePositions(r, 4, r, 1), -7);
  EXPECT_EQ(comparePositions(r, 2, r, 2), 0);
  // A visible element: entering, its text and leaving.
  EXPECT_EQ(comparePositions(r, 0, r, 5), 2 + 1 + 3 + 1 + 2);
  EXPECT_EQ(comparePositions(r, 0, e, 3), 2 + 1 + 3);
  // From inside e only the rest counts: 'yz', leaving, and 'cd'.
  EXPECT_EQ(comparePositions(e, 1, r, 5), 2 + 1 + 2);
  EXPECT_EQ(comparePositions(r, 5, e, 1), -(2 + 1 + 2));
  // A hidden element adds nothing.
  e->clearVisible();
  EXPECT_EQ(comparePositions(e, 3, r, 5), 2);
}

// Moving by n and counting back agree, from every place of a tree with
// hidden, nested and typing nodes.
TEST(VisiblePositionsTest, MovesAgreeWithDistances) {
  TextNode* r = text("ab|c|d||e");
  TreeOwner owner(r);
  DocNode* e = put(r, element(1, "x|y"), 2);
  put(e, element(2, "pq"), 1);
  DocNode* hidden = put(r, element(3, "zz"), 4);
  hidden->clearVisible();
  put(r, new TypingNode, 6);
  put(r, new TypingNode, 7);
  std::vector<DocPosition> places;
  for (DocNode* n = r; n; n = n->nextInTree())
    if (n->hasText())
      for (uint32_t o = 0; o <= n->length(); ++o) places.push_back({n, o});
  // The places include those inside the hidden node and the end of each text.
  for (const DocPosition& from : places) {
    for (int64_t n : {1, 2, 3, 5, 8, -1, -2, -4, -7}) {
      DocPosition to = from;
      // The result is the part of n that could not be used.
      int64_t left = move_position(to, n);
      if (left != 0) continue;  // ran off the document
      EXPECT_EQ(comparePositions(from.node, from.offset, to.node, to.offset), n)
          << dump(from.node) << " at " << from.offset << " by " << n;
    }
  }
  DocPosition end{r, 0};
  // The move stops at the last place, so what is left is 1000 less the length of the whole
  // document.
  EXPECT_EQ(move_position(end, 1000), 1000 - comparePositions(r, 0, r, r->length()));
  EXPECT_EQ(end.node, r);
  EXPECT_EQ(end.offset, r->length());
}

TEST(VisiblePositionsTest, StateStack) {
  TextNode* r = text("|");
  TreeOwner owner(r);
  DocNode* e = put(r, element(1, ""), 0);
  e->clearVisible();
  position_state_build(e);
  // The hidden node lacks kVisible; popping its entry uncovers one with both bits.
  EXPECT_EQ(position_state_top(), position_state_bit::kCounts);
  position_state_pop();
  EXPECT_EQ(position_state_top(), position_state_bit::kVisible | position_state_bit::kCounts);
}
}  // namespace
