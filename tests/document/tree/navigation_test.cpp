/*
 * Checks how tree nodes are walked, counted, compared and looked up, mostly on one small fixed
 * tree. In a parent's text each bar is the placeholder of one child, so a child's index is also a
 * text offset in its parent. The tests build a tree through the fixture helpers, then compare each
 * answer with a node or number read off the drawing. The last test instead mixes edits with
 * queries, because there the answer depends on what was asked before.
 */
#include <gtest/gtest.h>

#include <vector>

#include "document/tree/element_node.h"
#include "document/tree/generated_nodes.h"
#include "document/tree/text_node.h"
#include "tree_fixture.h"

using namespace doctest;

namespace {
// R "|||": A@0 "|" (A1@0), B@1, C@2.
struct SmallTree {
  // Members are initialised in the order they are declared, so a parent must stand above its
  // children and the root above the owner that takes it.
  TextNode* r = text("|||");
  TextNode* a = static_cast<TextNode*>(put(r, text("|"), 0));
  DocNode* a1 = put(a, text(""), 0);
  DocNode* b = put(r, text(""), 1);
  DocNode* c = put(r, text(""), 2);
  TreeOwner owner{r};
};

TEST(NavigationTest, DocumentOrderBothWays) {
  SmallTree t;
  ASSERT_EQ(integrity(t.r), "");
  std::vector<DocNode*> order{t.r, t.a, t.a1, t.b, t.c};
  DocNode* n = t.r;
  for (DocNode* expected : order) {
    EXPECT_EQ(n, expected);
    n = n->nextInTree();
  }
  EXPECT_EQ(n, nullptr);
  // The loop stops at 1 because the root has nothing before it.
  for (size_t i = order.size() - 1; i > 0; --i) EXPECT_EQ(order[i]->previousInTree(), order[i - 1]);
  EXPECT_EQ(t.a1->nextAfterSubtree(), t.b);
  // The step after a1 would be b, which lies outside a, so the bounded walk ends with null.
  EXPECT_EQ(t.a1->nextInTreeWithin(t.a), nullptr);
  EXPECT_EQ(t.r->deepestLastDescendant(), t.c);
  // This skips the whole subtree in front of b and lands on a, whereas previousInTree from b gives
  // a1.
  EXPECT_EQ(t.b->previousBeforeSubtree(), t.a);
  // Positions count from 1 with the root as the first: r, a, a1, b makes 4.
  EXPECT_EQ(t.r->preorderPosition(t.b), 4u);
}

TEST(NavigationTest, CountsAndLookups) {
  SmallTree t;
  EXPECT_EQ(t.r->childCount(), 3u);
  EXPECT_EQ(t.a1->depth(), 2u);
  EXPECT_EQ(t.c->siblingIndex(), 2u);
  EXPECT_EQ(t.a->followingSiblingCount(), 2u);
  EXPECT_EQ(t.r->childAt(1), t.b);
  EXPECT_EQ(t.r->childAt(3), nullptr);
  EXPECT_EQ(t.r->childBefore(1), t.a);
  EXPECT_EQ(t.r->childBefore(0), nullptr);
  EXPECT_EQ(t.r->childAtOrAfter(1), t.b);
  EXPECT_EQ(t.r->childOnPathTo(t.a1), t.a);
  EXPECT_EQ(t.a1->root(), t.r);
  EXPECT_TRUE(t.a1->isDescendantOf(t.r));
  EXPECT_TRUE(t.c->isFollowingSibling(t.a));
  EXPECT_TRUE(t.a->isPrecedingSibling(t.c));
  // Offsets 1 to 2 cover the placeholder of b alone, so first and last are the same node, with a
  // counted before the range and c after it.
  ChildRange r = t.r->childRangeBetween(1, 2);
  EXPECT_TRUE(r.any);
  EXPECT_EQ(r.first, t.b);
  EXPECT_EQ(r.last, t.b);
  EXPECT_EQ(r.before, 1u);
  EXPECT_EQ(r.after, 1u);
  EXPECT_EQ(DocNode().length(), 0u);
}

TEST(NavigationTest, VisibleNavigationSkipsHiddenNodes) {
  SmallTree t;
  t.b->clearVisible();
  EXPECT_EQ(t.a->nextVisibleSibling(), t.c);
  EXPECT_EQ(t.c->previousVisibleSibling(), t.a);
  EXPECT_EQ(t.a1->nextVisibleInTree(), t.c);
  t.a->clearVisible();
  // Both a and b are hidden by now, which leaves c.
  EXPECT_EQ(t.r->firstVisibleChild(), t.c);
}

TEST(NavigationTest, OrderComparisons) {
  SmallTree t;
  struct Case {
    const DocNode* a;
    const DocNode* b;
    uint32_t offset;
    // The offset counts when b is an ancestor of a. a1 sits in r under index 0, so it comes before
    // offset 1 (-1) and after offset 0 (1). With the ancestor as the first argument, the result is
    // 0.
    int expected;
  } cases[] = {
      {t.a1, t.b, 0, -1}, {t.b, t.a1, 0, 1}, {t.a1, t.r, 1, -1},
      {t.a1, t.r, 0, 1},  {t.r, t.a1, 0, 0}, {t.c, t.c, 0, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(DocNode::compareOrder(c.a, c.b, c.offset), c.expected);

  struct Positions {
    const DocNode* a;
    uint32_t oa;
    const DocNode* b;
    uint32_t ob;
    // Within one node the result is the difference of the offsets, 0 - 3 = -3. Across nodes it is
    // -1 or 1: offset 0 in r lies before the inside of a, and offset 3 lies after the inside of
    // a1.
    int64_t expected;
  } positions[] = {
      {t.a, 0, t.a, 3, -3}, {t.a1, 0, t.r, 1, -1}, {t.a, 1, t.r, 0, 1},
      {t.r, 0, t.a, 0, -1}, {t.r, 3, t.a1, 0, 1},
  };
  for (const Positions& p : positions)
    EXPECT_EQ(DocNode::comparePositions(p.a, p.oa, p.b, p.ob), p.expected);
}

TEST(NavigationTest, CloneFlagsAndKindNames) {
  DocNode n;
  n.setFlags(node_flag::kVisible | node_flag::kMarked);
  auto* copy = static_cast<DocNode*>(n.clone());
  // A clone loses the mark and is flagged as changed, but stays visible.
  EXPECT_EQ(copy->flags(), node_flag::kVisible | node_flag::kChanged);
  delete copy;
  EXPECT_STREQ(DocNode::kindName(7, "x"), "Comment");
  EXPECT_STREQ(DocNode::kindName(9, "fallback"), "fallback");
  DocNode v;
  v.clearVisible();
  // Hiding a node does not flag it as changed, while making it read-only does.
  EXPECT_EQ(v.flags(), node_flag::kOwnsFormat);
  v.setReadOnly();
  EXPECT_EQ(v.flags(), node_flag::kOwnsFormat | node_flag::kReadOnly | node_flag::kChanged);
}

TEST(NavigationTest, CaretPositions) {
  // E "|ab|": prefix affix at 0, hidden child at 3.
  TextNode* e = element(1, "|ab|");
  TreeOwner owner(e);
  // The offsets are 0 for the affix, 1 for "a", 2 for "b", 3 for the hidden child and 4 for the
  // end.
  put(e, new AffixNode(true, "*"), 0);
  DocNode* hidden = put(e, text(""), 3);
  hidden->clearVisible();
  EXPECT_FALSE(e->caretAllowedAt(1));  // right after the prefix
  EXPECT_TRUE(e->caretAllowedAt(2));
  EXPECT_TRUE(e->caretAllowedAt(4));   // moves back over the hidden child to 3
  EXPECT_TRUE(e->hasOpeningAffix());
  EXPECT_TRUE(e->canMoveForwardFrom(0));
  // Only the hidden child lies ahead of offset 3, so there is nowhere to go; from 0 the letters
  // can still be reached.
  EXPECT_FALSE(e->canMoveForwardFrom(3));
}
}  // namespace

// The last child of a long parent is remembered between calls; appending
// after it and destroying it leave the answer right, and another parent
// keeps its own.
TEST(NavigationTest, LastChildOfALongParentFollowsItsEdits) {
  std::string bars(40, '|');
  TextNode* r = text((bars + "||").c_str());
  std::vector<DocNode*> children;
  for (uint32_t i = 0; i < 40; ++i) children.push_back(put(r, text(""), i));
  TreeOwner owner{r};
  EXPECT_EQ(r->lastChild(), children.back());
  DocNode* appended = put(r, text(""), 40);
  EXPECT_EQ(r->lastChild(), appended);
  r->deleteRange(40, 41);  // the remembered child is destroyed
  EXPECT_EQ(r->lastChild(), children.back());
  DocNode* other = text("|");
  TreeOwner otherOwner{other};
  // This destroys children[39], so from here on children.back() dangles and children[38] is the
  // expected answer.
  r->deleteRange(39, 40);
  EXPECT_EQ(r->lastChild(), children[38]);
  // Asking the other parent and then r again shows that one answer does not replace the other.
  put(other, text(""), 0);
  EXPECT_EQ(other->lastChild(), other->firstChild());
  EXPECT_EQ(r->lastChild(), children[38]);
}
