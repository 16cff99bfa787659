// Moving the active end of a location to a place in another node while
// widening it to whole nodes: the final placement in the node reached, the
// climbs up and down the tree, the common parent, and the stops where a
// node cannot hold the caret.
#include "document/tree/select_up_to_node.h"

#include <gtest/gtest.h>

#include <string>

#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "tree_fixture.h"

using namespace doctest;

namespace {

// R "x|y|z|": A "a|a" at 1 with A1 "pq" at 1; B "bb" at 3; C, a container
// that holds no caret, at 5 with E "ee" (index 0) and F "ff" (index 1).
struct Tree {
  DocRootNode* r = new DocRootNode;
  TreeOwner owner{r};
  DocNode *a, *a1, *b, *c, *e, *f;
  Tree() {
    CountedString s("x\0y\0z\0", 6);
    r->adoptText(s);
    a = put(r, element(1, "a|a"), 1);
    a1 = put(a, element(2, "pq"), 1);
    b = put(r, element(3, "bb"), 3);
    c = put(r, new DocNode, 5);
    e = put(c, element(4, "ee"), 0);
    f = put(c, element(5, "ff"), 1);
  }
  std::string name(const DocNode* n) const {
    return n == r ? "R" : n == a ? "A" : n == a1 ? "A1" : n == b ? "B" : n == c ? "C" : n == e ? "E" : n == f ? "F" : "?";
  }
  DocNode* byName(const std::string& n) const {
    return n == "R" ? r : n == "A" ? a : n == "A1" ? a1 : n == "B" ? b : n == "C" ? c : n == "E" ? e : f;
  }
  // "node start end s|e" after the move.
  std::string run(const char* node, uint32_t start, uint32_t end, int active, const char* target, uint32_t t) {
    DocLocation l(byName(node), start, end);
    l.setActiveEnd(active);
    select_up_to_node(l, byName(target), t);
    return name(l.node()) + " " + std::to_string(l.start()) + " " + std::to_string(l.end()) + " " +
           (l.activeEnd() ? "e" : "s");
  }
};

struct Case {
  const char* what;
  const char* node;
  uint32_t start, end;
  int active;
  const char* target;
  uint32_t t;
  const char* expected;
};

TEST(SelectUpToNode, FinalPlacementInTheNodeReached) {
  const Case cases[] = {
      {"end active, target after the end", "R", 1, 3, 1, "R", 4, "R 1 4 e"},
      {"end active, target at the end", "R", 1, 3, 1, "R", 3, "R 1 3 e"},
      {"end active, target before the start flips", "R", 1, 3, 1, "R", 0, "R 0 1 s"},
      {"end active, target inside", "R", 1, 3, 1, "R", 2, "R 1 2 e"},
      {"end active, target at the start", "R", 1, 3, 1, "R", 1, "R 1 1 e"},
      {"start active, target before the start", "R", 1, 3, 0, "R", 0, "R 0 3 s"},
      {"start active, target at the start", "R", 1, 3, 0, "R", 1, "R 1 3 s"},
      {"start active, target after the end flips", "R", 1, 3, 0, "R", 4, "R 3 4 e"},
      {"start active, target inside", "R", 1, 3, 0, "R", 2, "R 2 3 s"},
      {"start active, target at the end", "R", 1, 3, 0, "R", 3, "R 3 3 s"},
  };
  for (const Case& c : cases) {
    Tree tree;
    EXPECT_EQ(tree.run(c.node, c.start, c.end, c.active, c.target, c.t), c.expected) << c.what;
  }
}

TEST(SelectUpToNode, ClimbsAndDescends) {
  const Case cases[] = {
      // The location below the target climbs node by node; in the target
      // the active end faces the target offset.
      {"below, target after", "A1", 1, 1, 1, "R", 6, "R 1 6 e"},
      {"below, target before", "A1", 1, 1, 1, "R", 0, "R 0 2 s"},
      {"below, target inside the covered node", "A1", 1, 1, 1, "R", 1, "R 1 2 s"},
      // One child covered: into its content, then the target becomes a
      // place in that node.
      {"one child covered", "R", 1, 2, 1, "A1", 2, "A 0 2 e"},
      // A caret just before or just after the child on the path enters it.
      {"caret before the child", "R", 1, 1, 1, "A1", 1, "A 0 2 e"},
      {"caret after the child", "R", 2, 2, 1, "A1", 1, "A 1 3 s"},
      {"caret after, down to the target", "A", 2, 2, 1, "A1", 0, "A1 0 2 s"},
      {"caret before, down to the target", "A", 1, 1, 1, "A1", 1, "A1 0 1 e"},
      // Elsewhere in the node: the target becomes the child's place.
      {"range beside the path, end active", "R", 4, 5, 1, "A1", 0, "R 1 4 s"},
      {"range beside the path, start active", "R", 0, 1, 0, "B", 1, "R 1 3 e"},
      // Neither above nor below: both sides climb to their common parent.
      {"common parent, target later", "A1", 1, 1, 1, "B", 1, "R 1 4 e"},
      {"common parent, target earlier", "B", 1, 1, 1, "A1", 0, "R 1 4 s"},
  };
  for (const Case& c : cases) {
    Tree tree;
    EXPECT_EQ(tree.run(c.node, c.start, c.end, c.active, c.target, c.t), c.expected) << c.what;
  }
}

TEST(SelectUpToNode, StopsWhereANodeCannotHoldTheCaret) {
  const Case cases[] = {
      {"climbing into a container", "E", 1, 1, 1, "R", 0, "E 1 1 e"},
      {"common parent is a container", "E", 1, 1, 1, "F", 0, "E 1 1 e"},
      {"covered child is a container", "R", 5, 6, 1, "E", 0, "R 5 6 e"},
      {"caret before a container on the path", "R", 5, 5, 1, "E", 0, "R 5 5 e"},
  };
  for (const Case& c : cases) {
    Tree tree;
    EXPECT_EQ(tree.run(c.node, c.start, c.end, c.active, c.target, c.t), c.expected) << c.what;
  }
}

}  // namespace
