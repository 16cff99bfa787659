// The generic walk (scanText) as the sequence of call-backs it makes, and
// the element search.
#include <gtest/gtest.h>

#include <string>

#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "document/tree/generated_nodes.h"
#include "document/tree/reference_nodes.h"
#include "document/tree/text_node.h"
#include "tree_fixture.h"

using namespace doctest;

namespace {

// Elements are named by id, other nodes by kind: "e1", "k13".
std::string name(const DocNode* n) {
  if (n->isElement()) return "e" + std::to_string(n->elementId());
  return "k" + std::to_string(n->kind());
}

// Records every call-back; answers as configured.
class Recorder : public DocLocation {
 public:
  using DocLocation::DocLocation;
  std::string log;
  int enter_answer = walk_answer::kDescend;
  // Takes precedence over enter_answer, so a single element can be passed over while the walk
  // descends into others.
  int pass_id = -100;        // element id answered with kPass
  // Left empty, it refuses no run that has text in it.
  std::string stop_at_run;   // the run answered with false
  bool start_answer = true;

  bool onScanStart() override {
    add("start");
    return start_answer;
  }
  bool onTextRun(const char* text, uint32_t length) override {
    // std::string(text) stops at the first NUL, so equal lengths prove both that the run is
    // terminated and that no placeholder is inside it.
    EXPECT_EQ(std::string(text).size(), length);  // NUL-terminated
    add("'" + std::string(text, length) + "'");
    return stop_at_run != std::string(text, length);
  }
  bool onNonTextRun(DocNode* node, uint32_t from, uint32_t to) override {
    add("non:" + name(node) + ":" + std::to_string(from) + "-" + std::to_string(to));
    return true;
  }
  int onEnterNode(DocNode* node) override {
    add("in:" + name(node));
    if (node->elementId() == pass_id) return walk_answer::kPass;
    return enter_answer;
  }
  bool onLeaveNode(DocNode* node) override {
    add("out:" + name(node));
    return true;
  }
  void onScanEnd(bool completed) override { add(completed ? "done" : "stopped"); }

 private:
  void add(const std::string& event) { log += (log.empty() ? "" : " ") + event; }
};

// "ab|ef" with e1 "cd" at 2: the example tree.
struct Sample {
  DocRootNode* r = new DocRootNode;
  DocNode* x;
  // Must follow r: members are initialized in order of declaration, and the owner takes its
  // pointer from r.
  TreeOwner owner{r};
  Sample() {
    // The explicit 5 keeps the text from ending at the NUL inside it.
    CountedString s("ab\0ef", 5);
    r->adoptText(s);
    x = put(r, element(1, "cd"), 2);
  }
};

struct WalkCase {
  const char* what;
  uint32_t start, end;
  bool backward;
  int enter_answer;
  int pass_id;
  const char* stop_at_run;
  const char* expected;
};

// In enter_answer 1 descends and 0 stops the walk. The positions are a0 b1 |2 e3 f4, so the range
// 1 to 4 gives 'b', the child at 2, and 'e'. Backward walks reverse the order of runs and
// children, but each run still reads forward. A child passed over or stopped at gets no "out".
const WalkCase kWalks[] = {
    {"forward", 0, 5, false, 1, -100, "", "start 'ab' in:e1 'cd' out:e1 'ef' done"},
    {"pass over", 0, 5, false, 1, 1, "", "start 'ab' in:e1 'ef' done"},
    {"stop at enter", 0, 5, false, 0, -100, "", "start 'ab' in:e1 stopped"},
    {"run refused", 0, 5, false, 1, -100, "cd", "start 'ab' in:e1 'cd' stopped"},
    {"backward", 0, 5, true, 1, -100, "", "start 'ef' in:e1 'cd' out:e1 'ab' done"},
    {"backward pass", 0, 5, true, 1, 1, "", "start 'ef' in:e1 'ab' done"},
    {"inner range", 1, 4, false, 1, -100, "", "start 'b' in:e1 'cd' out:e1 'e' done"},
    {"inner backward", 1, 4, true, 1, -100, "", "start 'e' in:e1 'cd' out:e1 'b' done"},
    {"text only", 3, 5, false, 1, -100, "", "start 'ef' done"},
    {"child only", 2, 3, true, 1, -100, "", "start in:e1 'cd' out:e1 done"},
};

TEST(TreeWalkTest, BoundedRunSequences) {
  for (const WalkCase& c : kWalks) {
    Sample s;
    Recorder w(s.r, c.start, c.end);
    w.enter_answer = c.enter_answer;
    w.pass_id = c.pass_id;
    w.stop_at_run = c.stop_at_run;
    // The arguments are, in order: keep to the location's range, walk backward, visit hidden
    // nodes, skip generated nodes.
    w.scanText(true, c.backward, false, false);
    EXPECT_EQ(w.log, c.expected) << c.what;
  }
}

TEST(TreeWalkTest, LocationMarksThePlace) {
  Sample s;
  Recorder w(s.r, 0, 5);
  // The walk doubles as a location, so a caller can tell from it where a refused run began.
  w.stop_at_run = "cd";
  w.scanText(true, false, false, false);
  // Stopped at the start of the refused run.
  EXPECT_EQ(w.node(), s.x);
  EXPECT_EQ(w.start(), 0u);
  EXPECT_EQ(w.end(), 0u);

  Recorder full(s.r, 0, 5);
  full.scanText(true, false, false, false);
  EXPECT_EQ(full.node(), s.r);
  // After a complete walk the location is a caret at the far end of the range: 5 going forward, 0
  // going backward.
  EXPECT_EQ(full.start(), 5u);

  Recorder back(s.r, 0, 5);
  back.scanText(true, true, false, false);
  EXPECT_EQ(back.node(), s.r);
  EXPECT_EQ(back.start(), 0u);
  EXPECT_EQ(back.end(), 0u);
}

TEST(TreeWalkTest, EmptyOrCancelledWalks) {
  Sample s;
  Recorder empty(s.r, 2, 2);
  empty.scanText(true, false, false, false);
  // An empty range skips onScanStart and still counts as completed. A walk cancelled at the start
  // also gets its onScanEnd, with false.
  EXPECT_EQ(empty.log, "done");
  Recorder cancelled(s.r, 0, 5);
  cancelled.start_answer = false;
  cancelled.scanText(true, false, false, false);
  EXPECT_EQ(cancelled.log, "start stopped");
}

TEST(TreeWalkTest, UnboundedWalksRunToTheEndOrStartOfTheDocument) {
  Sample s;
  Recorder fwd(s.x, 1, 1);
  fwd.scanText(false, false, false, false);
  // The walk starts inside e1, so there is an "out" for it with no "in" before it.
  EXPECT_EQ(fwd.log, "start 'd' out:e1 'ef' done");
  Recorder back(s.x, 0, 1);
  // The walk sets out from the active end at 1, which leaves only 'c' before it within e1.
  back.setActiveEnd(1);
  back.scanText(false, true, false, false);
  EXPECT_EQ(back.log, "start 'c' out:e1 'ab' done");
}

TEST(TreeWalkTest, HiddenGeneratedTypingAndNonTextNodes) {
  TextNode* r = text("a|b|c|d|e|");
  TreeOwner owner(r);
  DocNode* hidden = put(r, element(2, "h"), 1);
  hidden->clearVisible();
  put(r, new GeneratedNode, 3);
  put(r, new CharRefNode, 5);
  put(r, new TypingNode, 7);
  put(r, new TypingNode, 9);
  struct Row {
    bool visit_hidden, skip_generated;
    const char* expected;
  };
  // A skipped node makes no call at all but still splits the text around it: 'a' and 'b' stay
  // separate runs. Nodes that hold no text report one empty range, 0-0, between "in" and "out".
  const Row rows[] = {
      {false, false,
       "start 'a' 'b' in:k3 non:k3:0-0 out:k3 'c' in:k5 non:k5:0-0 out:k5 'd' in:k13 "
       "non:k13:0-0 out:k13 'e' in:k13 non:k13:0-0 out:k13 done"},
      {true, true,
       "start 'a' in:e2 'h' out:e2 'b' 'c' in:k5 non:k5:0-0 out:k5 'd' in:k13 non:k13:0-0 "
       "out:k13 'e' in:k13 non:k13:0-0 out:k13 done"},
  };
  for (const Row& row : rows) {
    Recorder w(r, 0, r->length());
    w.scanText(true, false, row.visit_hidden, row.skip_generated);
    EXPECT_EQ(w.log, row.expected);
  }
}

TEST(TreeWalkTest, NodeWithoutTextHandsOverItsPositions) {
  auto* box = new DocNode;  // positions 0..3, children at 1 and 3
  TreeOwner owner(box);
  put(box, element(1, "p"), 1);
  put(box, element(2, "q"), 3);
  Recorder fwd(box, 0, 0);
  fwd.scanText(false, false, false, false);
  // Each range ends at the position of the next child: 0-1, the child at 1, then 2-3 and the child
  // at 3.
  EXPECT_EQ(fwd.log, "start non:k1:0-1 in:e1 'p' out:e1 non:k1:2-3 in:e2 'q' out:e2 done");
  Recorder back(box, 3, 3);
  back.scanText(false, true, false, false);
  // Going backward the child at the starting position 3 comes first, and the walk closes with an
  // extra empty range at 0.
  EXPECT_EQ(back.log, "start in:e2 'q' out:e2 non:k1:2-3 in:e1 'p' out:e1 non:k1:0-1 non:k1:0-0 done");
}

// Finds by element id; a filter can skip whole subtrees.
class Finder : public DocLocation {
 public:
  using DocLocation::DocLocation;
  int skip_id = -100;
  // Only skip_id is decided here; every other node gets the base class's answer.
  int filterNode(DocNode* node) override {
    if (node->elementId() == skip_id) return filter_answer::kSkip;
    return DocLocation::filterNode(node);
  }
};

TEST(TreeWalkTest, FindElementInList) {
  // r "a|b|c": e1 "x|" (holding e3 at 1) at 1, e2 "y" at 3.
  DocRootNode* r = new DocRootNode;
  TreeOwner owner(r);
  CountedString s("a\0b\0c", 5);
  r->adoptText(s);
  DocNode* e1 = put(r, element(1, "x|"), 1);
  DocNode* e3 = put(e1, element(3, "z"), 1);
  DocNode* e2 = put(r, element(2, "y"), 3);
  const uint16_t want3[] = {3};
  // The order within the list does not matter: the first match in the direction of the search
  // wins.
  const uint16_t want12[] = {2, 1};

  Finder f(r, 0, 0);
  // A count of 0 leaves nothing to look for, whatever the array holds.
  EXPECT_FALSE(f.findElementInList(want3, 0, false));
  EXPECT_TRUE(f.findElementInList(want3, 1, false));
  EXPECT_EQ(f.node(), e3);
  // Each search continues from the last find. From e3, inside e1, the way forward leads to e2; e1
  // already lies behind.
  EXPECT_TRUE(f.findElementInList(want12, 2, false));
  EXPECT_EQ(f.node(), e2);
  EXPECT_FALSE(f.findElementInList(want12, 2, false));
  EXPECT_EQ(f.node(), e2);  // unchanged

  Finder b(r, 5, 5);
  EXPECT_TRUE(b.findElementInList(want3, 1, true));
  EXPECT_EQ(b.node(), e3);
  EXPECT_TRUE(b.findElementInList(want12, 2, true));
  // Going backward, a parent comes after its children, so the search from e3 reaches e1.
  EXPECT_EQ(b.node(), e1);
  EXPECT_FALSE(b.findElementInList(want12, 2, true));

  Finder skipping(r, 0, 0);
  skipping.skip_id = 1;
  // Skipping e1 hides its whole subtree, so e3 is not found either.
  EXPECT_FALSE(skipping.findElementInList(want3, 1, false));
  EXPECT_EQ(skip_element_filter(e3), filter_answer::kLookInside);  // list gone
}

}  // namespace
