/*
 * Checks that a text range can be carried from one tree to another as a path below an ancestor
 * plus offsets. The path is made from a location and an ancestor, then resolved against the root
 * of the other tree. An opening affix is discounted when the path is made and added back when it
 * is resolved, so trees with and without affixes agree.
 */
#include "document/tree/relative_node_path.h"

#include <gtest/gtest.h>

#include "document/tree/generated_nodes.h"
#include "document/tree/text_node.h"
#include "tree_fixture.h"

using namespace doctest;

namespace {

// A location remembered in the window's tree, where a node shows an
// opening affix, comes back on the same text in a copy without affixes,
// and back again in the first tree.
TEST(RelativeNodePathTest, CountsAroundAnOpeningAffixInPathAndOffsets) {
  TextNode* shown = text("||");
  TreeOwner ownShown(shown);
  put(shown, text(""), 0);
  DocNode* withAffix = put(shown, text("|abc"), 1);
  put(withAffix, new AffixNode(true, "*"), 0);
  // In "|abc" the affix takes offset 0, so 2 to 3 is the letter "b". Without the affix the same
  // letter is at 1 to 2.
  DocLocation b(withAffix, 2, 3);

  TextNode* copy = text("||");
  TreeOwner ownCopy(copy);
  put(copy, text(""), 0);
  DocNode* plain = put(copy, text("abc"), 1);

  RelativeNodePath path(b, shown);
  ASSERT_TRUE(path.isValid());
  ASSERT_EQ(path.count(), 1u);
  EXPECT_EQ(path.at(0), 1);
  EXPECT_EQ(path.start(), 1u);
  DocLocation inCopy;
  ASSERT_TRUE(path.resolve(copy, inCopy));
  EXPECT_EQ(inCopy.node(), plain);
  EXPECT_EQ(inCopy.start(), 1u);
  EXPECT_EQ(inCopy.end(), 2u);

  RelativeNodePath back(inCopy, copy);
  DocLocation again;
  // The way back adds the affix again, turning 1 to 2 into 2 to 3.
  ASSERT_TRUE(back.resolve(shown, again));
  EXPECT_EQ(again.node(), withAffix);
  EXPECT_EQ(again.start(), 2u);
  EXPECT_EQ(again.end(), 3u);
}

TEST(RelativeNodePathTest, ALocationOutsideTheAncestorOrAMissingChildResolvesToNothing) {
  TextNode* r = text("||");
  TreeOwner owner(r);
  DocNode* first = put(r, text("x"), 0);
  DocNode* second = put(r, text("|"), 1);
  DocNode* inner = put(second, text("y"), 0);
  DocLocation place(inner, 0, 1);

  // The place lies under the second child, so no path leads to it from the first. The result is
  // invalid, and resolving it fails even from the real root.
  RelativeNodePath outside(place, first);
  EXPECT_FALSE(outside.isValid());
  DocLocation out;
  EXPECT_FALSE(outside.resolve(r, out));

  RelativeNodePath deep(place, r);
  ASSERT_TRUE(deep.isValid());
  // The two steps are child 1 of r and then child 0 of that node.
  EXPECT_EQ(deep.count(), 2u);
  EXPECT_FALSE(deep.resolve(first, out));  // "x" has no children
  ASSERT_TRUE(deep.resolve(r, out));
  EXPECT_EQ(out.node(), inner);

  // A location in the ancestor itself gives an empty path that is still valid, so a count of 0
  // does not mean failure.
  RelativeNodePath self(DocLocation(second, 0, 1), second);
  ASSERT_TRUE(self.isValid());
  EXPECT_EQ(self.count(), 0u);
}

}  // namespace
