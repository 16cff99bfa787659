// Each structural operation on a small tree, then the integrity check.
#include <gtest/gtest.h>

#include "document/tree/element_node.h"
#include "document/tree/text_node.h"
#include "libnvlocal/catch_frame.h"
#include "tree_fixture.h"

using namespace doctest;

namespace {
// The dump shows kinds, indexes, text and nesting but neither element ids nor flags, so tests
// check those separately. The argument top is evaluated twice, so it must have no side effects.
#define EXPECT_TREE(top, expected)      \
  do {                                  \
    EXPECT_EQ(dump(top), expected);     \
    EXPECT_EQ(integrity(top), "");      \
  } while (0)

TEST(StructureTest, InsertAndDeleteChildKeepPlaceholders) {
  TextNode* t = text("ab");
  TreeOwner owner(t);
  t->insertChild(element(1, "x"), 1);
  EXPECT_TREE(t, "6@0'a|b'(10@1'x')");
  EXPECT_EQ(t->length(), 3u);
  // The end is exclusive: 1 to 2 covers just the placeholder, and deleting it takes the child
  // along.
  t->deleteRange(1, 2);
  EXPECT_TREE(t, "6@0'ab'");
  t->deleteRange(1, 1);
  EXPECT_TREE(t, "6@0'ab'");
}

TEST(StructureTest, InsertChildShiftsAndMarksLaterSiblings) {
  TextNode* p = text("|x|");
  TreeOwner owner(p);
  DocNode* a = put(p, text(""), 0);
  DocNode* b = put(p, text(""), 2);
  // Cleared first, so that kChanged seen below can only come from the insertion that moves this
  // node from 2 to 3.
  b->setFlags(0);
  p->insertChild(element(1, ""), 1);
  EXPECT_TREE(p, "6@0'||x|'(6@0'' 10@1'' 6@3'')");
  EXPECT_TRUE(b->hasFlag(node_flag::kChanged));
  (void)a;
}

TEST(StructureTest, SiblingInsertion) {
  TextNode* p = text("|x|");
  TreeOwner owner(p);
  DocNode* a = put(p, text("a"), 0);
  DocNode* b = put(p, text("b"), 2);
  // The second argument is the number of characters left between the two nodes; 0 puts the new one
  // right beside its sibling.
  a->insertSiblingAfter(element(1, ""), 0);
  EXPECT_TREE(p, "6@0'||x|'(6@0'a' 10@1'' 6@3'b')");
  b->insertSiblingBefore(element(2, ""), 0);
  EXPECT_TREE(p, "6@0'||x||'(6@0'a' 10@1'' 10@3'' 6@4'b')");
  // One character of gap: the new node goes before the text.
  p->childAt(2)->insertSiblingBefore(element(3, ""), 1);
  // The sibling stood at 3, so a gap of one gives 3 - 1 = 2, and the sibling itself moves on to 4.
  EXPECT_TREE(p, "6@0'|||x||'(6@0'a' 10@1'' 10@2'' 10@4'' 6@5'b')");
}

TEST(StructureTest, WrapRangeAndWrapSelf) {
  TextNode* p = text("a|b|c");
  TreeOwner owner(p);
  put(p, text("x"), 1);
  DocNode* y = put(p, text("y"), 3);
  TextNode* w = element(2, "");
  // Positions 1 to 4, "|b|", move into w with both children, whose indexes drop by the range's
  // start (1 to 0, 3 to 2); one placeholder for w replaces them in p.
  w->wrapRange(p, 1, 4);
  EXPECT_TREE(p, "6@0'a|c'(10@1'|b|'(6@0'x' 6@2'y'))");
  TextNode* w2 = element(3, "pq");
  // The 1 is y's place inside "pq"; w2 takes over y's old index 2.
  y->wrapSelf(w2, 1);
  EXPECT_TREE(p, "6@0'a|c'(10@1'|b|'(6@0'x' 10@2'p|q'(6@1'y')))");
}

// The receiver ends up the same either way; only the move takes the children and their
// placeholders out of the source.
TEST(StructureTest, MoveAndCopyRanges) {
  TextNode* p = text("a|b|c");
  TreeOwner owner(p);
  put(p, text("x"), 1);
  put(p, text("y"), 3);
  TextNode* copy = element(1, "");
  TreeOwner copy_owner(copy);
  copy->copyRangeFrom(p, 1, 4);
  EXPECT_TREE(copy, "10@0'|b|'(6@0'x' 6@2'y')");
  EXPECT_TREE(p, "6@0'a|b|c'(6@1'x' 6@3'y')");
  TextNode* moved = element(1, "");
  TreeOwner moved_owner(moved);
  moved->moveRangeFrom(p, 1, 4);
  EXPECT_TREE(moved, "10@0'|b|'(6@0'x' 6@2'y')");
  EXPECT_TREE(p, "6@0'ac'");
}

TEST(StructureTest, InsertContentsOf) {
  TextNode* p = text("a|b");
  TreeOwner owner(p);
  put(p, text("e"), 1);
  TextNode* s = text("x|y");
  TreeOwner s_owner(s);
  put(s, text("c"), 1);
  // The three characters of s push e from 1 to 4. Afterwards s is empty but still belongs to
  // s_owner.
  p->insertContentsOf(s, 0);
  EXPECT_TREE(p, "6@0'x|ya|b'(6@1'c' 6@4'e')");
  EXPECT_TREE(s, "6@0''");
}

TEST(StructureTest, JoinWithPrevious) {
  TextNode* p = text("||");
  TreeOwner owner(p);
  DocNode* a = put(p, text("a|"), 0);
  put(a, text("1"), 1);
  DocNode* b = put(p, text("b|"), 1);
  put(b, text("2"), 1);
  // The child "2" moves behind the text of a, so its index becomes 2 + 1 = 3. The emptied b
  // belongs to no tree, so the test has to destroy it.
  b->joinWithPrevious();
  EXPECT_TREE(p, "6@0'|'(6@0'a|b|'(6@1'1' 6@3'2'))");
  EXPECT_TRUE(b->isDetachedLeaf());
  b->destroyTree();
}

TEST(StructureTest, JoinRemovesItsOwnPlaceholderWhenTextSeparates) {
  TextNode* p = text("|-|z");
  TreeOwner owner(p);
  put(p, text("a"), 0);
  DocNode* b = put(p, text("b"), 2);
  b->joinWithPrevious();
  EXPECT_TREE(p, "6@0'|-z'(6@0'ab')");
  b->destroyTree();
}

TEST(StructureTest, Unwrap) {
  TextNode* p = text("a|b|");
  TreeOwner owner(p);
  DocNode* e = put(p, text("x|y"), 1);
  put(e, text("c"), 1);
  put(p, text("z"), 3);
  // The content "x|y" replaces the single placeholder at 1: c lands at 1 + 1 = 2, and z moves by 3
  // - 1 from 3 to 5.
  e->unwrap();
  EXPECT_TREE(p, "6@0'ax|yb|'(6@2'c' 6@5'z')");
  e->destroyTree();
  // An empty node leaves one position fewer; a one-character node none.
  TextNode* q = text("||");
  TreeOwner q_owner(q);
  DocNode* empty = put(q, text(""), 0);
  put(q, text(""), 1);
  empty->unwrap();
  EXPECT_TREE(q, "6@0'|'(6@0'')");
  empty->destroyTree();
  // put links without touching the text, so the child has no placeholder until insertPlaceholder
  // adds it; the integrity check confirms that both agree before the unwrap.
  DocNode* one = put(q, text("k"), 1);
  static_cast<TextNode*>(q)->insertPlaceholder(1);
  EXPECT_EQ(integrity(q), "");
  one->unwrap();
  EXPECT_TREE(q, "6@0'|k'(6@0'')");
  one->destroyTree();
}

TEST(StructureTest, SplitAt) {
  TextNode* p = text("|");
  TreeOwner owner(p);
  TextNode* e = static_cast<TextNode*>(put(p, element(1, "ab|d"), 0));
  put(e, text("c"), 2);
  // Everything from offset 2 on goes to the new node, placed right after e; the index of c is
  // rebased to 2 - 2 = 0.
  e->splitAt(2, element(1, ""));
  EXPECT_TREE(p, "6@0'||'(10@0'ab' 10@1'|d'(6@0'c'))");
  TextNode* first = static_cast<TextNode*>(p->firstChild());
  // A split at 0 moves all the content and leaves the first node empty but still in place.
  first->splitAt(0, element(2, ""));
  EXPECT_TREE(p, "6@0'|||'(10@0'' 10@1'ab' 10@2'|d'(6@0'c'))");
}

TEST(StructureTest, ReplaceRangeReplaceWithAndSwap) {
  TextNode* p = text("a|b|c");
  TreeOwner owner(p);
  put(p, text("x"), 1);
  put(p, text("y"), 3);
  p->replaceRangeWith(1, 4, element(1, "n"));
  EXPECT_TREE(p, "6@0'a|c'(10@1'n')");

  DocNode* old = p->firstChild();
  TextNode* fresh = element(7, "");
  // The content passes to the new node, so the dump stays the same and only the element id shows
  // that the node was exchanged.
  old->replaceWith(fresh);
  EXPECT_TREE(p, "6@0'a|c'(10@1'n')");
  EXPECT_EQ(p->firstChild()->elementId(), 7);
  EXPECT_TRUE(old->isDetachedLeaf());
  EXPECT_EQ(static_cast<TextNode*>(old)->length(), 0u);
  old->destroyTree();

  TextNode* q = text("||");
  TreeOwner q_owner(q);
  DocNode* a = put(q, element(1, "a"), 0);
  DocNode* b = put(q, element(2, "b|"), 1);
  put(b, text("k"), 1);
  a->setFlags(node_flag::kVisible);
  b->setFlags(node_flag::kReadOnly);
  // The nodes trade places while text, children and flags stay where they were: b, now first,
  // holds 'a' and the kVisible that a had. kChanged is masked out because it is not part of this
  // check.
  a->swapWith(b);
  EXPECT_TREE(q, "6@0'||'(10@0'a' 10@1'b|'(6@1'k'))");
  EXPECT_EQ(q->firstChild(), b);
  EXPECT_EQ(b->index(), 0u);
  EXPECT_EQ(a->index(), 1u);
  EXPECT_EQ(b->flags() & ~node_flag::kChanged, node_flag::kVisible);
  EXPECT_EQ(a->flags() & ~node_flag::kChanged, node_flag::kReadOnly);
}

TEST(StructureTest, UnlinkLeavesTheCallerOwningTheNode) {
  TextNode* p = text("a|b|");
  TreeOwner owner(p);
  DocNode* e = put(p, text("x"), 1);
  put(p, text("y"), 3);
  // The placeholder goes with the node, which moves y from 3 to 2; p's owner no longer reaches e.
  e->unlink();
  EXPECT_TREE(p, "6@0'ab|'(6@2'y')");
  EXPECT_TRUE(e->isDetached());
  e->destroyTree();
}

TEST(StructureTest, DeepCopyHasTheSameShape) {
  TextNode* p = text("a|b|");
  TreeOwner owner(p);
  DocNode* e = put(p, element(3, "|"), 1);
  put(e, text("z"), 0);
  put(p, text("y"), 3);
  DocNode* copy = p->deepCopy();
  TreeOwner copy_owner(copy);
  EXPECT_TREE(copy, dump(p));
  EXPECT_EQ(copy->firstChild()->elementId(), 3);
}

// A node whose copy fails, as when memory runs out.
class UncopyableNode : public TextNode {
 public:
  ObjectBase* clone() override { return nullptr; }
};

TEST(StructureTest, FailedCopiesCleanUp) {
  TextNode* p = text("||");
  TreeOwner owner(p);
  put(p, text("a"), 0);
  put(p, new UncopyableNode, 1);
  // Stays null on failure, because the assignment inside the body is never reached.
  DocNode* copy = nullptr;
  EXPECT_FALSE(guarded([&] { copy = p->deepCopy(); }));
  EXPECT_EQ(copy, nullptr);
  TextNode* target = text("");
  TreeOwner target_owner(target);
  EXPECT_FALSE(guarded([&] { target->copyRangeFrom(p, 0, 2); }));
  EXPECT_EQ(target->firstChild(), nullptr);
  EXPECT_EQ(integrity(p), "");
  // A target that had children keeps them.
  DocNode* holder = element(3, "");
  TreeOwner holder_owner(holder);
  DocNode* kept = put(holder, text("k"), 0);
  // No partial copy may be left linked after the child that was there before.
  EXPECT_FALSE(guarded([&] { holder->copyRangeFrom(p, 0, 2); }));
  EXPECT_EQ(holder->firstChild(), kept);
  EXPECT_EQ(kept->next(), nullptr);
}

TEST(StructureTest, TextOperationsKeepPlaceholders) {
  TextNode* t = text("ab|");
  TreeOwner owner(t);
  put(t, text("c"), 2);
  t->replaceText(0, 2, CountedString("xyz"));
  EXPECT_TREE(t, "6@0'xyz|'(6@3'c')");
  t->insertText(3, CountedString("--"));
  EXPECT_TREE(t, "6@0'xyz--|'(6@5'c')");
  t->appendTextAtEnd(CountedString("!"));
  EXPECT_TREE(t, "6@0'xyz--|!'(6@5'c')");
  CountedString cut;
  // Positions 4 and 5 are a '-' and the child's placeholder, so the cut text holds a real NUL and
  // the child is gone from the tree.
  t->cutText(4, 6, cut);
  EXPECT_EQ(std::string(cut.data(), cut.length()), std::string("-\0", 2));
  EXPECT_TREE(t, "6@0'xyz-!'");
  t->insertChild(text(""), 0);
  CountedString copied;
  t->copyText(0, 2, copied);
  EXPECT_EQ(copied.length(), 2u);
  t->setText(CountedString("plain"));
  EXPECT_TREE(t, "6@0'plain'");
  t->appendText(CountedString("s"));
  EXPECT_TREE(t, "6@0'plains'");
}

TEST(StructureTest, DestroyHookSeesEveryDestroyedNode) {
  static int destroyed = 0;
  // A static is initialized once per process, so a repeated run of the test needs this reset.
  destroyed = 0;
  node_destroy_hook() = [](DocNode*) { ++destroyed; };
  TextNode* p = text("||");
  DocNode* a = put(p, text("|"), 0);
  put(a, text(""), 0);
  put(p, text(""), 1);
  // Two nodes go here, a and its child; destroying p later adds p and its last child, which makes
  // 4.
  p->deleteRange(0, 1);
  EXPECT_EQ(destroyed, 2);
  p->destroyTree();
  EXPECT_EQ(destroyed, 4);
  // The hook outlives the test, so it is taken out again before other tests destroy nodes.
  node_destroy_hook() = nullptr;
}

TEST(StructureTest, DeepTreesAreDestroyedWithoutRecursion) {
  TextNode* top = text("|");
  TextNode* n = top;
  // put returns the child, so each round goes one level down; the last node gets no placeholder
  // because nothing follows it. The result is not dumped, since dump itself recurses once per
  // level.
  for (int i = 0; i < 100000; ++i) n = static_cast<TextNode*>(put(n, text(i + 1 < 100000 ? "|" : ""), 0));
  top->destroyTree();
}
}  // namespace
