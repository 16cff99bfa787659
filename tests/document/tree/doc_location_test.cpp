// DocLocation on its own: where each edit leaves the editing location and
// the tree, setting, normalizing, queries, the watch list and the stream.
#include <gtest/gtest.h>

#include <string>

#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "document/tree/generated_nodes.h"
#include "document/tree/reference_nodes.h"
#include "document/tree/text_node.h"
#include "libnvlocal/object_stream.h"
#include "tree_fixture.h"

using namespace doctest;

namespace {

// "abc|efg|ij": X "xyz" at 3, Y "uv" at 7.
DocRootNode* sample(DocNode** x = nullptr, DocNode** y = nullptr) {
  auto* r = new DocRootNode;
  // The length is passed explicitly because the text holds NUL bytes as placeholders, one where
  // each child hangs; read as a plain C string it would end after "abc". With them it is 3+1+3+1+2
  // = 10 long, and dump shows each placeholder as '|'.
  CountedString s("abc\0efg\0ij", 10);
  r->adoptText(s);
  DocNode* xn = put(r, element(1, "xyz"), 3);
  DocNode* yn = put(r, element(2, "uv"), 7);
  if (x) *x = xn;
  if (y) *y = yn;
  return r;
}

// Prints kind@index[start,end), where the index is the node's offset in its parent. X under the
// sample root gives "10@3[...)", while a root gives index 0. Two nodes of one kind at one index
// print alike, so tests that care which node it is also compare pointers.
std::string at(const DocLocation& l) {
  return std::to_string(l.node()->kind()) + "@" + std::to_string(l.node()->index()) + "[" +
         std::to_string(l.start()) + "," + std::to_string(l.end()) + ")";
}

// Compares the printed tree first and then the links behind it: integrity answers an empty string
// when it finds nothing wrong. The do/while makes the pair one statement, and top is evaluated
// twice, so pass an expression without side effects.
#define EXPECT_TREE(top, expected)  \
  do {                              \
    EXPECT_EQ(dump(top), expected); \
    EXPECT_EQ(integrity(top), "");  \
  } while (0)

TEST(DocLocationTest, NewLocationFindsItsRootButWatchesNothing) {
  DocNode* x;
  DocRootNode* r = sample(&x);
  TreeOwner owner(r);
  DocLocation l(x, 1, 2);
  EXPECT_EQ(l.root(), r);
  // Both 0x8000 and 0x4000 are set at the start. The second is the mark flag: the stream test
  // clears it with setMarkFlag(false) and is left with 0x8000.
  EXPECT_EQ(l.flags(), 0xc000);
  // Knowing the root and being in its watch list are separate things; a location enters the list
  // only when it is added.
  EXPECT_FALSE(r->hasWatcher(&l));
  TextNode* loose = text("ab");
  TreeOwner loose_owner(loose);
  // Nothing above the loose text node is a DocRootNode, so the search for a root ends empty.
  EXPECT_EQ(DocLocation(loose, 0, 1).root(), nullptr);
  EXPECT_EQ(r->kind(), 12);
  EXPECT_EQ(r->elementId(), -1);
}

// The edits build on each other, so every expected string depends on the steps before it. A step
// added or changed in the middle shifts the offsets of all later ones.
TEST(DocLocationTest, EditsLeaveTheEditingLocationOnTheirResult) {
  DocNode *x, *y;
  DocRootNode* r = sample(&x, &y);
  TreeOwner owner(r);

  // The two characters go in after "a", the location ends up covering them as [1,3), and the
  // children behind move by two: X from 3 to 5, Y from 7 to 9.
  DocLocation typing(r, 1, 1);
  typing.insertText(CountedString("12"));
  EXPECT_EQ(at(typing), "12@0[1,3)");
  EXPECT_TREE(r, "12@0'a12bc|efg|ij'(10@5'xyz' 10@9'uv')");

  DocLocation ins(r, 0, 0);
  ins.insertNode(new CharRefNode);
  EXPECT_EQ(at(ins), "12@0[0,1)");
  EXPECT_TREE(r, "12@0'|a12bc|efg|ij'(5@0 10@6'xyz' 10@10'uv')");

  // The range covers "a1", behind the reference at 0. Two characters leave the root and one
  // placeholder for the wrapper comes in, so X moves from 6 to 5 and Y from 10 to 9. The location
  // goes along into the wrapper as [0,2).
  DocLocation wrap(r, 1, 3);
  auto* w = element(7, "");
  wrap.surroundWith(w);
  EXPECT_EQ(wrap.node(), w);
  EXPECT_EQ(at(wrap), "10@1[0,2)");
  EXPECT_TREE(r, "12@0'||2bc|efg|ij'(5@0 10@1'a1' 10@5'xyz' 10@9'uv')");

  // "x" stays in X and "yz" goes to the new part, which is linked right behind X at 6. Its
  // placeholder pushes Y from 9 to 10, and the location continues at the start of the part.
  DocLocation split(x, 1, 1);
  auto* part = element(1, "");
  split.splitNode(part);
  EXPECT_EQ(split.node(), part);
  EXPECT_EQ(at(split), "10@6[0,0)");
  EXPECT_TREE(r, "12@0'||2bc||efg|ij'(5@0 10@1'a1' 10@5'x' 10@6'yz' 10@10'uv')");

  // The part's text is appended to X, so the location lands at 1, the length "x" had before, which
  // is the seam between both halves.
  DocLocation join(part, 0, 0);
  EXPECT_EQ(join.joinNodeWithPrevious(), x);
  EXPECT_EQ(join.node(), x);
  EXPECT_EQ(at(join), "10@5[1,1)");
  // The emptied part is answered as a detached node, and the caller has to destroy it. The same
  // holds for the wrapper after unwrapNode below.
  EXPECT_TRUE(part->isDetachedLeaf());
  part->destroyTree();
  EXPECT_TREE(r, "12@0'||2bc|efg|ij'(5@0 10@1'a1' 10@5'xyz' 10@9'uv')");

  // The wrapper's placeholder at 1 gives way to its two characters, a net gain of one. Offset 0 in
  // the wrapper becomes offset 1 in the root.
  DocLocation unwrap(w, 0, 0);
  EXPECT_EQ(unwrap.unwrapNode(), w);
  EXPECT_EQ(at(unwrap), "12@0[1,1)");
  w->destroyTree();
  EXPECT_TREE(r, "12@0'|a12bc|efg|ij'(5@0 10@6'xyz' 10@10'uv')");

  // The range holds the reference's placeholder and "a1", so the child goes with the text. X moves
  // from 6 to 3 and Y from 10 to 7.
  DocLocation del(r, 0, 3);
  del.deleteRange();
  EXPECT_EQ(at(del), "12@0[0,0)");
  EXPECT_TREE(r, "12@0'2bc|efg|ij'(10@3'xyz' 10@7'uv')");
}

TEST(DocLocationTest, ReplaceSwapAndTransplantAnswerTheOldNode) {
  DocNode *x, *y;
  DocRootNode* r = sample(&x, &y);
  TreeOwner owner(r);
  auto* fresh = element(9, "new");
  DocLocation l(x, 0, 1);
  // The new node takes over the content of the old one: "new" is gone and the dump still reads
  // 'xyz' at 3.
  EXPECT_EQ(l.replaceNode(fresh), x);
  EXPECT_EQ(l.node(), fresh);
  EXPECT_TREE(r, "12@0'abc|efg|ij'(10@3'xyz' 10@7'uv')");
  // The dump shows kinds but no element ids, so this check proves that the node kept its own
  // identity although its text was exchanged.
  EXPECT_EQ(static_cast<ElementNode*>(fresh)->elementId(), 9);
  x->destroyTree();

  DocLocation s(fresh, 0, 0);
  // The nodes change places while the texts stay with the places: y now sits at 3 holding "xyz".
  // That is why the dump is the same as before and only firstChild tells the difference.
  EXPECT_EQ(s.swapNode(y), fresh);
  EXPECT_EQ(r->firstChild(), y);
  EXPECT_TREE(r, "12@0'abc|efg|ij'(10@3'xyz' 10@7'uv')");

  // Transplanting keeps the texts where they are.
  auto* bare = element(8, "q");
  DocLocation t(y, 0, 0);
  EXPECT_EQ(t.transplantNode(bare), y);
  EXPECT_EQ(r->firstChild(), bare);
  // Length 1 is the node's own "q". replaceNode would have given it the three characters "xyz"
  // found at that place.
  EXPECT_EQ(static_cast<TextNode*>(bare)->text().length(), 1u);
  y->destroyTree();
}

// A reference is never replaced, joined or unwrapped in place: the edit
// answers null and the tree, the editing location and every watcher stay
// as they were (an answered node would be destroyed by the caller while
// still linked).
TEST(DocLocationTest, EditsThatAReferenceRefusesChangeNothing) {
  // The lambdas capture nothing, so they convert to a plain function pointer. Edits that need no
  // second node ignore the spare.
  struct Case {
    const char* name;
    DocNode* (*edit)(DocLocation&, DocNode* spare);
  };
  const Case cases[] = {
      {"replace", [](DocLocation& l, DocNode* spare) { return l.replaceNode(spare); }},
      {"join", [](DocLocation& l, DocNode*) { return l.joinNodeWithPrevious(); }},
      {"unwrap", [](DocLocation& l, DocNode*) { return l.unwrapNode(); }},
  };
  for (const Case& c : cases) {
    for (bool char_ref : {false, true}) {
      // "abc|efg|ij": X "xyz" at 3, the reference at 7.
      auto* r = new DocRootNode;
      TreeOwner owner(r);
      CountedString s("abc\0efg\0ij", 10);
      r->adoptText(s);
      put(r, element(1, "xyz"), 3);
      // The cast gives both arms of the conditional a common type; two unrelated pointer types
      // derived from DocNode would not compile here.
      DocNode* ref = char_ref ? static_cast<DocNode*>(new CharRefNode) : new EntityRefNode(1);
      put(r, ref, 7);
      std::string before = dump(r);
      // Watchers are allocated with new because a root deletes whatever is still in its list. A
      // location on the stack must not be left there.
      auto* on_ref = new DocLocation(ref, 0, 0);
      // Placed behind the reference at 7 on purpose: a join or unwrap that told the watchers
      // before refusing would shift these offsets.
      auto* after = new DocLocation(r, 8, 9);
      r->addWatcher(on_ref);
      r->addWatcher(after);
      auto* spare = element(9, "new");
      TreeOwner spare_owner(spare);
      DocLocation l(ref, 0, 0);
      EXPECT_EQ(c.edit(l, spare), nullptr) << c.name;
      EXPECT_EQ(l.node(), ref) << c.name;
      EXPECT_EQ(ref->parent(), r) << c.name;
      // The spare must still be free, since its ownership stays with the test when the edit is
      // refused.
      EXPECT_TRUE(spare->isDetached()) << c.name;
      EXPECT_EQ(on_ref->node(), ref) << c.name;
      EXPECT_EQ(at(*after), "12@0[8,9)") << c.name;
      EXPECT_EQ(dump(r), before) << c.name;
      EXPECT_EQ(integrity(r), "") << c.name;
    }
  }
}

TEST(DocLocationTest, CutRangeHandsOverTheContentAndKeepsWatchers) {
  DocNode* x;
  DocRootNode* r = sample(&x);
  TreeOwner owner(r);
  // The mark flag is set by default, yet this watcher does not travel with the cut content. It
  // stays in the old root's list and collapses at the gap, offset 2.
  auto* bookmark = new DocLocation(x, 1, 1);
  r->addWatcher(bookmark);
  DocLocation l(r, 2, 5);
  DocRootNode* cut = l.cutRange();
  EXPECT_TREE(cut, "12@0'c|e'(10@1'xyz')");
  EXPECT_EQ(cut->firstWatcher(), nullptr);
  EXPECT_EQ(cut->firstChild(), x);
  // The cut tree belongs to the caller and X is part of it, so X dies here. The bookmark must have
  // left X by then, or the checks below would read a destroyed node.
  cut->destroyTree();
  EXPECT_TREE(r, "12@0'abfg|ij'(10@4'uv')");
  EXPECT_TRUE(r->hasWatcher(bookmark));
  EXPECT_EQ(at(*bookmark), "12@0[2,2)");
}

TEST(DocLocationTest, MoveRangeSelectsTheMovedContent) {
  DocNode* x;
  DocRootNode* r = sample(&x);
  TreeOwner owner(r);
  DocLocation l(r, 3, 5);  // X and "e"
  DocLocation to(r, 9, 9);
  // The target 9 counts the text before the move. Taking out two characters in front of it makes
  // it 7, so the content lands at [7,9), between "i" and "j". Both locations end on it.
  l.moveRangeTo(to);
  EXPECT_TREE(r, "12@0'abcfg|i|ej'(10@5'uv' 10@7'xyz')");
  EXPECT_EQ(at(l), "12@0[7,9)");
  EXPECT_EQ(at(to), "12@0[7,9)");
  // Moving must not leave either location in the list: both live on the stack, and the root would
  // later try to delete them.
  EXPECT_FALSE(r->hasWatcher(&to));
  EXPECT_FALSE(r->hasWatcher(&l));

  // Into another node, backwards in the document.
  DocLocation back(r, 9, 10);  // "j"
  DocLocation into(x, 0, 0);
  back.moveRangeTo(into);
  EXPECT_TREE(r, "12@0'abcfg|i|e'(10@5'uv' 10@7'jxyz')");
  EXPECT_EQ(at(back), "10@7[0,1)");
}

TEST(DocLocationTest, MoveRangeIntoItselfChangesNothing) {
  DocNode* x;
  DocRootNode* r = sample(&x);
  TreeOwner owner(r);
  const std::string before = dump(r);
  DocLocation l(r, 2, 5);
  // Offset 4 lies within the range [2,5) that is to be moved. The second target is inside X, whose
  // placeholder at 3 is in the range too, so X would have to move into itself.
  DocLocation middle(r, 4, 4);
  l.moveRangeTo(middle);
  DocLocation inner(x, 1, 1);
  l.moveRangeTo(inner);
  EXPECT_TREE(r, before);
  EXPECT_EQ(at(l), "12@0[2,5)");
}

TEST(DocLocationTest, InsertFragmentBringsTheFragmentsWatchers) {
  DocRootNode* r = sample();
  TreeOwner owner(r);
  auto* frag = new DocRootNode;
  CountedString pq("pq");
  frag->adoptText(pq);
  // This watcher changes lists: offset 1 in the fragment becomes 4+1 = 5 in the tree, and from
  // then on the receiving root owns it. It has to leave the fragment's list before the fragment is
  // destroyed, because a root deletes its watchers.
  auto* inside = new DocLocation(frag, 1, 2);
  frag->addWatcher(inside);
  // Behind the insertion point, so it moves by the length of "pq", from 5 to 7.
  auto* after = new DocLocation(r, 5, 5);
  r->addWatcher(after);
  DocLocation l(r, 4, 4);
  l.insertFragment(frag);
  EXPECT_EQ(at(l), "12@0[4,6)");
  EXPECT_TREE(r, "12@0'abc|pqefg|ij'(10@3'xyz' 10@9'uv')");
  EXPECT_TRUE(r->hasWatcher(inside));
  EXPECT_EQ(at(*inside), "12@0[5,6)");
  EXPECT_EQ(at(*after), "12@0[7,7)");
  EXPECT_EQ(frag->firstWatcher(), nullptr);
  frag->destroyTree();
}

TEST(DocLocationTest, ExtractAndCopyInto) {
  DocRootNode* r = sample();
  TreeOwner owner(r);
  TextNode* copy = element(5, "");
  TreeOwner copy_owner(copy);
  DocLocation l(r, 2, 5);
  // Copying leaves both the tree and the location alone, which the extraction below relies on: it
  // takes the same range again and gets the same content. Only the extraction collapses the
  // location at 2.
  l.copyInto(copy);
  EXPECT_TREE(copy, "10@0'c|e'(10@1'xyz')");
  TextNode* target = element(6, "");
  TreeOwner target_owner(target);
  l.extractInto(target);
  EXPECT_TREE(target, "10@0'c|e'(10@1'xyz')");
  EXPECT_EQ(at(l), "12@0[2,2)");
  EXPECT_TREE(r, "12@0'abfg|ij'(10@4'uv')");
}

TEST(DocLocationTest, TheSelectionItselfAsAWatcher) {
  DocNode* x;
  DocRootNode* r = sample(&x);
  TreeOwner owner(r);
  // Here the editing location is also in the list its own edits notify. Its result as the editor
  // has to win: a mere watcher with its caret at 2 would stay [2,2) when "Q" is typed there, but
  // the editor must cover it as [2,3).
  auto* sel = new DocLocation(r, 2, 5);
  r->addWatcher(sel);
  sel->deleteRange();
  EXPECT_TRUE(r->hasWatcher(sel));
  EXPECT_EQ(at(*sel), "12@0[2,2)");
  sel->insertText(CountedString("Q"));
  EXPECT_EQ(at(*sel), "12@0[2,3)");
  // X went with the deleted range, so the first child is now Y, at 7-3+1 = 5. Splitting it puts
  // the new part at 6, with the location at its start.
  sel->set(1, 1, r->firstChild());
  sel->splitNode(element(2, ""));
  EXPECT_EQ(sel->node()->index(), 6u);
  EXPECT_EQ(sel->start(), 0u);
  EXPECT_EQ(integrity(r), "");
  (void)x;
}

TEST(DocLocationTest, EditsNotifyTheTreeTheNodeIsInNow) {
  DocRootNode* r = sample();
  TreeOwner owner(r);
  TextNode* e = element(4, "pq");
  DocLocation early(e, 1, 1);  // placed before e joins the tree
  EXPECT_EQ(early.root(), nullptr);
  DocLocation(r, 0, 0).insertNode(e);
  auto* watcher = new DocLocation(e, 1, 2);
  r->addWatcher(watcher);
  // The root has to be looked up when the edit runs. If the null found at construction were kept,
  // the watcher would not be told and would stay at [1,2) instead of covering "q" at [2,3).
  early.insertText(CountedString("!"));
  EXPECT_EQ(at(*watcher), "10@0[2,3)");
  EXPECT_EQ(integrity(r), "");
}

TEST(DocLocationTest, WriteProtectionFollowsAncestors) {
  DocNode* x;
  DocRootNode* r = sample(&x);
  TreeOwner owner(r);
  DocLocation l(x, 0, 0);
  EXPECT_TRUE(DocRootNode::isWritableAt(l));
  // Only the root is marked, but the question is asked from inside X, so the answer must come from
  // walking up the parents.
  mark_node_read_only(r);
  EXPECT_FALSE(DocRootNode::isWritableAt(l));
  unmark_node_read_only(r);
  EXPECT_TRUE(DocRootNode::isWritableAt(l));
}

TEST(DocLocationTest, RootOwnsWhatIsLeftInItsList) {
  auto* r = sample();
  auto* a = new DocLocation(r, 1, 1);
  auto* b = new DocLocation(r, 2, 2);
  a->attachToRoot(r);
  b->attachToRoot(r);
  // New watchers go to the front of the list, so the last one attached comes first.
  EXPECT_EQ(r->firstWatcher(), b);
  EXPECT_EQ(b->nextWatcher(), a);
  // Removal cuts the link to the next watcher and hands the location back to the caller, who now
  // has to delete it.
  r->removeWatcher(b);
  EXPECT_EQ(r->firstWatcher(), a);
  EXPECT_EQ(b->nextWatcher(), nullptr);
  delete b;
  // The copy of a root is empty, without owner, with copies of the list.
  auto* copy = static_cast<DocRootNode*>(r->clone());
  EXPECT_EQ(copy->length(), 0u);
  // An ASSERT, because the lines below dereference the pointer. The copied watcher must be a
  // separate object, since each root deletes its own list.
  ASSERT_NE(copy->firstWatcher(), nullptr);
  EXPECT_NE(copy->firstWatcher(), a);
  EXPECT_EQ(copy->firstWatcher()->node(), copy);
  EXPECT_EQ(copy->firstWatcher()->root(), copy);
  copy->destroyTree();
  r->destroyTree();  // deletes a (the sanitizer checks)
}

TEST(DocLocationTest, SettingAndSelecting) {
  DocNode *x, *y;
  DocRootNode* r = sample(&x, &y);
  TreeOwner owner(r);
  DocLocation l(x, 1, 1);
  // Selecting a node means covering its placeholder in the parent: X at 3 gives [3,4).
  // setAfterNode below gives the caret behind it, 7+1 = 8 for Y.
  l.selectNode();
  EXPECT_EQ(at(l), "12@0[3,4)");
  l.set(0, 0, y);
  l.setAfterNode();
  EXPECT_EQ(at(l), "12@0[8,8)");
  l.collapse(false);
  l.shift(-2);
  EXPECT_EQ(l.start(), 6u);
  // setActiveEnd answers the previous value, here the initial 0, so a caller can restore it.
  EXPECT_EQ(l.setActiveEnd(1), 0);
  EXPECT_EQ(l.activeEnd(), 1);

  // From here on the selection walks the tree. Each step answers whether there was a node to go
  // to; when there is none, the location stays on the node it had.
  EXPECT_TRUE(l.selectWholeNode(x));
  EXPECT_EQ(at(l), "10@3[0,3)");
  EXPECT_TRUE(l.selectNextSibling());
  EXPECT_EQ(l.node(), y);
  EXPECT_FALSE(l.selectNextSibling());
  EXPECT_EQ(l.node(), y);
  EXPECT_FALSE(l.selectFirstChild());
  EXPECT_TRUE(l.selectParent());
  EXPECT_EQ(at(l), "12@0[0,10)");
  EXPECT_TRUE(l.selectLastChild());
  EXPECT_EQ(l.node(), y);
  EXPECT_TRUE(l.selectPreviousInTree());
  EXPECT_EQ(l.node(), x);
  EXPECT_TRUE(l.selectRoot());
  EXPECT_TRUE(l.selectDeepestLastDescendant());
  EXPECT_EQ(l.node(), y);

  l.setMarkFlag(false);
  EXPECT_FALSE(l.hasMarkFlag());
  l.setMarkFlag(true);
  EXPECT_TRUE(l.hasMarkFlag());
}

TEST(DocLocationTest, ContentSkipsAffixes) {
  TextNode* e = element(1, "|ab|c|");
  TreeOwner owner(e);
  put(e, new AffixNode(true, "<"), 0);
  put(e, element(2, ""), 3);
  put(e, new AffixNode(false, ">"), 5);
  DocLocation l;
  l.selectContent(e);
  EXPECT_EQ(at(l), "10@0[1,5)");
  l.setAtStartOfContent(e, true);
  EXPECT_EQ(at(l), "10@0[1,1)");
  // The flag chooses between a caret and the text run at that edge. Offsets are '<' 0, "ab" 1-2,
  // the element 3, "c" 4, '>' 5, so the run at the start is [1,3) and the one at the end is [4,5).
  l.setAtStartOfContent(e, false);
  EXPECT_EQ(at(l), "10@0[1,3)");
  l.setAtEndOfContent(e, true);
  EXPECT_EQ(at(l), "10@0[5,5)");
  l.setAtEndOfContent(e, false);
  EXPECT_EQ(at(l), "10@0[4,5)");
}

TEST(DocLocationTest, Normalize) {
  TextNode* p = text("ab|cd|");
  TreeOwner owner(p);
  // The box occupies [2,3) in the text node, so a caret pushed out of it can only land at 2 or 3,
  // and a range across it becomes exactly that span.
  DocNode* box = put(p, new DocNode, 2);  // holds no caret
  put(box, new DocNode, 4);               // length 4
  put(p, new AffixNode(false, ">"), 5);
  struct Row {
    DocNode* node;
    uint32_t start, end;
    const char* expected;
  };
  const Row rows[] = {
      {box, 3, 3, "6@0[3,3)"},   // past half: after the node
      {box, 1, 1, "6@0[2,2)"},   // before half: before it
      {box, 1, 3, "6@0[2,3)"},   // across: the node selected
      {p, 4, 9, "6@0[4,5)"},     // clamped, then off the closing affix
      {p, 7, 7, "6@0[5,5)"},     // a caret pulled in front of the affix
      {p, 3, 1, "6@0[1,1)"},     // start clamped to the end
  };
  for (const Row& row : rows) {
    DocLocation l(row.node, row.start, row.end);
    l.normalize();
    EXPECT_EQ(at(l), row.expected) << row.start << "," << row.end;
  }
}

TEST(DocLocationTest, Queries) {
  DocNode *x, *y;
  DocRootNode* r = sample(&x, &y);
  TreeOwner owner(r);
  DocLocation range(r, 2, 5);
  EXPECT_TRUE(range.isValid());
  // The root is 10 long, so an end of 11 is out of bounds.
  EXPECT_FALSE(DocLocation(r, 5, 11).isValid());
  EXPECT_TRUE(range.containsNode(x));
  EXPECT_FALSE(range.containsNode(y));
  // The last argument decides whether the end offset itself counts. An offset inside X counts
  // either way, because X as a whole lies in the range.
  EXPECT_TRUE(range.containsOffset(r, 5, true));
  EXPECT_FALSE(range.containsOffset(r, 5, false));
  EXPECT_TRUE(range.containsOffset(x, 0, false));

  EXPECT_TRUE(DocLocation(r, 3, 3).isInside(range));
  // A caret on the start boundary is not inside, while a range equal to the other one is.
  // Likewise, ranges that only meet at a boundary, such as [5,8) and [2,5), do not overlap.
  EXPECT_FALSE(DocLocation(r, 2, 2).isInside(range));
  EXPECT_TRUE(DocLocation(r, 2, 5).isInside(range));
  EXPECT_TRUE(DocLocation(x, 0, 0).isInside(range));
  EXPECT_FALSE(DocLocation(y, 0, 0).isInside(range));

  EXPECT_TRUE(DocLocation(r, 4, 8).overlaps(range));
  EXPECT_TRUE(DocLocation(r, 0, 3).overlaps(range));
  EXPECT_FALSE(DocLocation(r, 5, 8).overlaps(range));
  EXPECT_FALSE(DocLocation(r, 0, 2).overlaps(range));

  // Document order: a position inside X comes after R:3 and before R:4.
  DocLocation in_x(x, 1, 1);
  EXPECT_TRUE(DocLocation(r, 3, 3).startsBefore(in_x));
  EXPECT_TRUE(in_x.startsBefore(DocLocation(r, 4, 4)));
  EXPECT_TRUE(DocLocation(r, 4, 4).startsAfter(in_x));
  EXPECT_TRUE(in_x.startsBefore(DocLocation(y, 0, 0)));
  EXPECT_FALSE(DocLocation(y, 0, 0).startsBefore(in_x));

  EXPECT_EQ(range.firstChildInRange(), x);
  EXPECT_EQ(range.lastChildInRange(), x);
  // The child need not sit exactly at the end: for end 5 the answer is Y at 7, the next child from
  // there on.
  EXPECT_EQ(range.childAtEnd(), y);
  EXPECT_EQ(range.childBeforeStart(), nullptr);
  // X at 3 lies before this range, and Y at 7 sits on its end, which is exclusive.
  EXPECT_EQ(DocLocation(r, 4, 7).firstChildInRange(), nullptr);
  x->clearVisible();
  EXPECT_EQ(range.firstVisibleChildInRange(), nullptr);
  EXPECT_EQ(DocLocation(r, 5, 10).visibleChildBeforeStart(), nullptr);
  EXPECT_FALSE(range.containsOnlyReferences());
  // Plain text without any child also answers true; the range above fails because it holds an
  // element.
  EXPECT_TRUE(DocLocation(r, 0, 3).containsOnlyReferences());
}

TEST(DocLocationTest, HideNodeAndLeave) {
  DocNode* x;
  DocRootNode* r = sample(&x);
  TreeOwner owner(r);
  DocLocation l(x, 0, 0);
  EXPECT_TRUE(l.hideNodeAndLeave());
  EXPECT_FALSE(x->isVisible());
  // The caret lands at 2, one before X's own placeholder at 3. The root below has no parent to
  // leave to, so the call refuses and the root stays visible.
  EXPECT_EQ(at(l), "12@0[2,2)");
  DocLocation top(r, 0, 0);
  EXPECT_FALSE(top.hideNodeAndLeave());
  EXPECT_TRUE(r->isVisible());
}

TEST(DocLocationTest, StreamFormRoundTripsAndFallsBackToTheRoot) {
  DocNode* x;
  DocRootNode* r = sample(&x);
  TreeOwner owner(r);
  DocLocation l(x, 1, 2);
  // Makes the written flags differ from the default 0xc000 that the reading location starts with,
  // so the 0x8000 checked below can only come from the stream.
  l.setMarkFlag(false);
  TempStream ts;
  l.write(ts.stream());
  EXPECT_EQ(ts.bytes().size(), l.streamSize(ts.stream()));
  ts.rewind();
  DocLocation back(r, 0, 0);
  back.read(ts.stream());
  EXPECT_EQ(back.node(), x);
  EXPECT_EQ(back.start(), 1u);
  EXPECT_EQ(back.end(), 2u);
  EXPECT_EQ(back.flags(), 0x8000);

  // The path no longer exists: a caret at the start of the root.
  DocLocation deep(x, 1, 1);
  TempStream ts2;
  deep.write(ts2.stream());
  DocLocation gone(r, 0, 0);
  x->unlink();
  x->destroyTree();
  r->DocNode::deleteRange(0, 100);
  ts2.rewind();
  // Moves the location off 0 first, so the expected [0,0) has to be set by the read and is not
  // left over from construction.
  gone.set(4, 4);
  gone.read(ts2.stream());
  EXPECT_EQ(at(gone), "12@0[0,0)");
}

TEST(DocLocationTest, ReplaceChildrenExchangesTreesOfOneShape) {
  DocRootNode* a = sample();
  DocRootNode* b = sample();
  TreeOwner oa(a), ob(b);
  DocNode* bx = b->firstChild();
  auto* on_b = new DocLocation(bx, 1, 2);
  b->addWatcher(on_b);
  DocNode* ax = a->firstChild();
  EXPECT_TRUE(a->replaceChildren(b));
  EXPECT_EQ(a->firstChild(), bx);
  EXPECT_EQ(b->firstChild(), ax);
  // The watcher stays with its root, not with its node: b now has a's children, so the watcher
  // moves to the node in the same place there.
  EXPECT_EQ(on_b->node(), ax);
  EXPECT_EQ(integrity(a), "");
  EXPECT_EQ(integrity(b), "");
  TextNode* odd = element(3, "");
  // An additional child inside b's first element makes the two shapes differ, and the exchange is
  // refused.
  put(b->firstChild(), odd, 0);
  static_cast<TextNode*>(b->firstChild())->insertPlaceholder(0);
  EXPECT_FALSE(a->replaceChildren(b));
}

}  // namespace

// locations_touch over "abc|efg|ij" (X at 3, Y at 7): overlaps, carets,
// boundaries, nodes inside a range, and shared ends when asked.
TEST(DocLocationTest, LocationsTouchTable) {
  DocNode *x, *y;
  DocRootNode* r = sample(&x, &y);
  TreeOwner owner(r);
  struct Case {
    const char* what;
    DocNode* aNode;
    uint32_t a0, a1;
    DocNode* bNode;
    uint32_t b0, b1;
    bool touch;        // without shared ends
    bool touchShared;  // with them
  };
  const Case cases[] = {
      {"overlapping ranges", r, 0, 4, r, 2, 6, true, true},
      {"ranges meeting at a boundary", r, 0, 3, r, 3, 6, false, false},
      {"disjoint ranges", r, 0, 2, r, 4, 6, false, false},
      {"one range inside the other", r, 0, 9, r, 2, 4, true, true},
      {"caret strictly inside a range", r, 2, 2, r, 1, 4, true, true},
      {"caret at the range's start", r, 1, 1, r, 1, 4, false, true},
      {"caret at the range's end", r, 4, 4, r, 1, 4, false, true},
      {"the same caret", r, 5, 5, r, 5, 5, false, true},
      {"ranges with the same start", r, 1, 2, r, 1, 6, true, true},
      {"a node inside the range", x, 1, 1, r, 2, 4, true, true},
      {"the range just before the node", x, 0, 0, r, 0, 3, false, false},
      {"two sibling nodes", x, 0, 1, y, 0, 1, false, false},
      {"a location without a node", nullptr, 0, 0, r, 0, 9, false, false},
  };
  // Touching must not depend on the argument order, so the plain form is checked both ways. Asking
  // for shared ends only adds matches: the caret [1,1) against [1,4) goes from false to true. A
  // position inside X counts as lying between 3 and 4 of the root, so [0,3) does not reach it even
  // then.
  for (const Case& c : cases) {
    DocLocation a(c.aNode, c.a0, c.a1);
    DocLocation b(c.bNode, c.b0, c.b1);
    EXPECT_EQ(locations_touch(a, b, false), c.touch) << c.what;
    EXPECT_EQ(locations_touch(b, a, false), c.touch) << c.what << " (swapped)";
    EXPECT_EQ(locations_touch(a, b, true), c.touchShared) << c.what << " (shared ends)";
  }
}
