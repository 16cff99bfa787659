// Caret stepping over the places a view lets the caret stop, with a view
// whose answers the test sets.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "document/tree/caret_view.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "document/tree/view_walker.h"
#include "tree_fixture.h"

using namespace doctest;

namespace {

// By default there is a layout, no node is a block or a replaced box, and the caret does not stop
// at node boundaries; a test changes the answers through the public fields.
class FakeView : public CaretView {
 public:
  DocRootNode* root = nullptr;
  bool layout = true;
  bool boundaries = false;
  // The view only compares these pointers and does not own the nodes.
  std::set<const DocNode*> blocks, replaced;
  DocRootNode* documentRoot() const override { return root; }
  bool hasLayout() const override { return layout; }
  bool showsAsBlock(const DocNode* n) const override { return blocks.count(n) > 0; }
  bool isReplacedBox(const DocNode* n) const override { return replaced.count(n) > 0; }
  bool caretStopsInText(const DocNode* n) const override {
    // The replaced box in Sample is an element and has text of its own, though empty, so hasText
    // alone would not rule it out.
    return n->hasText() && !replaced.count(n);
  }
  bool stopsAtBoundaries() const override { return boundaries; }
};

// R "ab|ef|g": X "cd" at 2, a replaced element I at 5.
struct Sample {
  DocRootNode* r = new DocRootNode;
  TreeOwner owner{r};
  DocNode* x;
  DocNode* img;
  FakeView view;
  Sample() {
    CountedString s("ab\0ef\0g", 7);
    r->adoptText(s);
    x = put(r, element(1, "cd"), 2);
    img = put(r, element(2, ""), 5);
    view.root = r;
    view.replaced.insert(img);
  }
  std::string place(const DocLocation& l) const {
    return std::string(l.node() == r ? "R" : l.node() == x ? "X" : "?") + ":" +
           std::to_string(l.start());
  }
  // Every stop from the walker's place to the end (or start).
  std::string steps(ViewWalker& w, bool backward, bool blocks = false) const {
    std::string out;
    // Each step starts from where the last one ended; the walker is left at its final stop.
    while (backward ? w.stepBackward(blocks, true) : w.stepForward(blocks, true)) {
      EXPECT_TRUE(w.isCaret());
      out += (out.empty() ? "" : " ") + place(w);
    }
    return out;
  }
};

TEST(ViewWalkerTest, StepsOverTextReplacedBoxesAndNodeBoundaries) {
  struct Row {
    bool boundaries, backward;
    uint32_t from;
    const char* expected;
  };
  // Without boundary stops, the two sides of a node's edge count as one place, and the side
  // reached first is kept: forward R:2 is followed by X:1, not X:0, and backward R:3 by X:1, not
  // X:2. The replaced box at 5 takes a single step, from R:5 to R:6.
  const Row rows[] = {
      {false, false, 0, "R:1 R:2 X:1 X:2 R:4 R:5 R:6 R:7"},
      {true, false, 0, "R:1 R:2 X:0 X:1 X:2 R:3 R:4 R:5 R:6 R:7"},
      {false, true, 7, "R:6 R:5 R:4 R:3 X:1 X:0 R:1 R:0"},
      {true, true, 7, "R:6 R:5 R:4 R:3 X:2 X:1 X:0 R:2 R:1 R:0"},
  };
  for (const Row& row : rows) {
    Sample s;
    s.view.boundaries = row.boundaries;
    ViewWalker w(&s.view, 0);
    w.set(row.from, row.from);
    EXPECT_EQ(s.steps(w, row.backward), row.expected) << row.boundaries << row.backward;
  }
}

TEST(ViewWalkerTest, PassingIntoAnotherBlockStopsAtItsStart) {
  auto* r = new DocRootNode;
  TreeOwner owner(r);
  CountedString s("\0\0", 2);
  r->adoptText(s);
  DocNode* p1 = put(r, element(1, "ab"), 0);
  DocNode* p2 = put(r, element(1, "cd"), 1);
  FakeView view;
  view.root = r;
  view.blocks = {p1, p2};
  ViewWalker w(&view, 0);
  w.set(2, 2, p1);
  // With the first argument false, the step from the end of p1 passes over the start of p2 and
  // takes one character; with true it stops at that start.
  ASSERT_TRUE(w.stepForward(false, true));
  EXPECT_EQ(w.node(), p2);
  EXPECT_EQ(w.start(), 1u);
  w.set(2, 2, p1);
  ASSERT_TRUE(w.stepForward(true, true));
  EXPECT_EQ(w.node(), p2);
  EXPECT_EQ(w.start(), 0u);
  ASSERT_TRUE(w.stepBackward(true, true));
  EXPECT_EQ(w.node(), p1);
  EXPECT_EQ(w.start(), 2u);
}

TEST(ViewWalkerTest, HiddenChildrenReplacedNodesAndNoLayout) {
  Sample s;
  ViewWalker w(&s.view, 3);
  EXPECT_EQ(w.node(), s.r);
  EXPECT_EQ(w.walkFlag(), 3);
  s.x->clearVisible();
  w.set(2, 2);
  ASSERT_TRUE(w.stepForward(false, true));
  // With X hidden, its placeholder adds no stop: the step goes over it and takes 'e', ending at 4.
  EXPECT_EQ(s.place(w), "R:4");
  // On the replaced node itself: the step goes just past it.
  w.set(0, 0, s.img);
  ASSERT_TRUE(w.stepForward(false, true));
  // The box stands at 5 in its parent, so just past it is 5 + 1 = 6.
  EXPECT_EQ(s.place(w), "R:6");
  s.view.layout = false;
  // Without a layout the step is refused and the place stays as it was.
  EXPECT_FALSE(w.stepForward(false, true));
  EXPECT_EQ(s.place(w), "R:6");
  ViewWalker copy = ViewWalker::fromLocation(DocLocation(s.x, 1, 1), &s.view, 5);
  EXPECT_EQ(copy.node(), s.x);
  EXPECT_EQ(copy.walkFlag(), 5);
  // A walker made from a location gets no document, even though its view has a root.
  EXPECT_EQ(copy.document(), nullptr);
  w.assign(copy);
  EXPECT_EQ(w.node(), s.x);
  EXPECT_EQ(w.walkFlag(), 5);
}

}  // namespace
