/*
 * Checks the signed distance between two tree positions, counted in visible text, and the stack of
 * state bits built for a node. Both tests put an element into a small owned tree and look at what
 * hiding it changes.
 */
#include "document/visible_positions.h"

#include <gtest/gtest.h>

#include "document/text_node.h"
#include "tree_fixture.h"

using namespace doctest;

namespace {
TEST(VisiblePositionsTest, DistancesCountVisibleText) {
  TextNode* r = text("ab|cd");
  TreeOwner owner(r);
  DocNode* e = put(r, element(1, "xyz"), 2);
  EXPECT_EQ(comparePositions(r, 1, r, 4), 3);
  EXPECT_EQ(comparePositions(r, 4, r, 1), -3);
  EXPECT_EQ(comparePositions(r, 2, r, 2), 0);
  // A visible element: entering, its text and leaving.
  EXPECT_EQ(comparePositions(r, 0, r, 5), 5);  // same node: plain difference
  // Two characters before the element, one for entering it and three of its text.
  EXPECT_EQ(comparePositions(r, 0, e, 3), 2 + 1 + 3);
  EXPECT_EQ(comparePositions(e, 1, r, 5), 2 + 1 + 2);
  EXPECT_EQ(comparePositions(r, 5, e, 1), -(2 + 1 + 2));
  // A hidden element adds nothing.
  e->clearVisible();
  EXPECT_EQ(comparePositions(e, 3, r, 5), 2);
}

TEST(VisiblePositionsTest, StateStack) {
  TextNode* r = text("|");
  TreeOwner owner(r);
  DocNode* e = put(r, element(1, ""), 0);
  e->clearVisible();
  position_state_build(e);
  EXPECT_EQ(position_state_top(), position_state_bit::kCounts);
  position_state_pop();
  // Popping the hidden element's state uncovers the one below, which has the visible bit.
  EXPECT_EQ(position_state_top(), position_state_bit::kVisible | position_state_bit::kCounts);
}
}  // namespace
