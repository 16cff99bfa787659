// A parent with many children answers a child's number, the n-th child and
// the child at a position without walking its chain each time, and stays
// right through every structural operation: after each, every look-up
// agrees with a plain walk of the links and the tree check passes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/tree/doc_node.h"
#include "document/tree/node_path.h"
#include "document/tree/text_node.h"
#include "tree_fixture.h"

using namespace doctest;

namespace {

constexpr uint32_t kMany = 300;

// A plain parent of n element children, indexes 0..n-1.
DocNode* many_children(uint32_t n) {
  auto* parent = new DocNode;
  for (uint32_t i = 0; i < n; ++i) parent->appendChild(new DocNode, i);
  return parent;
}

// A text parent of n children, one between each two characters: "a|a|a|".
TextNode* many_in_text(uint32_t n) {
  std::string t;
  for (uint32_t i = 0; i < n; ++i) t += "a|";
  TextNode* parent = text(t.c_str());
  for (uint32_t i = 0; i < n; ++i) put(parent, text(""), 2 * i + 1);
  return parent;
}

// Every look-up against the chain walked by hand.
std::string look_ups_agree(const DocNode* parent) {
  std::vector<DocNode*> chain;
  for (DocNode* c = parent->firstChild(); c; c = c->next()) chain.push_back(c);
  if (parent->childCount() != chain.size()) return "child count";
  if (parent->lastChild() != (chain.empty() ? nullptr : chain.back())) return "last child";
  for (uint32_t i = 0; i < chain.size(); ++i) {
    if (chain[i]->siblingIndex() != i) return "number of child " + std::to_string(i);
    if (parent->childAt(i) != chain[i]) return "child at " + std::to_string(i);
    const uint32_t at = chain[i]->index();
    if (parent->childAtOrAfter(at) != chain[i]) return "child at or after " + std::to_string(at);
    if (parent->childBefore(at + 1) != chain[i]) return "child before " + std::to_string(at + 1);
    if (parent->childBefore(at) != (i ? chain[i - 1] : nullptr)) return "child before " + std::to_string(at);
  }
  if (parent->childAt(static_cast<uint32_t>(chain.size())) != nullptr) return "child past the end";
  return integrity(parent);
}

struct Case {
  const char* name;
  std::function<void(DocNode* parent)> edit;
};

// Each edit is made after every look-up has filled the table.
const Case kEdits[] = {
    {"insert near the start", [](DocNode* p) { p->insertChild(new DocNode, 3); }},
    {"insert in the middle", [](DocNode* p) { p->insertChild(new DocNode, kMany / 2); }},
    {"append", [](DocNode* p) { p->appendChild(new DocNode, p->positionSpan()); }},
    {"delete a range", [](DocNode* p) { p->deleteRange(10, 200); }},
    {"delete everything", [](DocNode* p) { p->deleteRange(0, p->positionSpan()); }},
    {"unlink one", [](DocNode* p) {
       DocNode* c = p->childAt(150);
       c->unlink();
       c->destroyTree();
     }},
    {"wrap a range", [](DocNode* p) { (new DocNode)->wrapRange(p, 20, 120); }},
    {"unwrap a child", [](DocNode* p) {
       DocNode* wrapper = new DocNode;
       wrapper->wrapRange(p, 20, 120);
       wrapper->unwrap();
       wrapper->destroyTree();
     }},
    {"move a range out", [](DocNode* p) {
       DocNode* holder = new DocNode;
       holder->moveRangeFrom(p, 50, 250);
       holder->destroyTree();
     }},
    {"replace a child", [](DocNode* p) {
       DocNode* old = p->childAt(77);
       old->replaceWith(new DocNode);
       old->destroyTree();
     }},
    {"swap two children", [](DocNode* p) { p->childAt(5)->swapWith(p->childAt(250)); }},
    {"replace a range by one", [](DocNode* p) { p->replaceRangeWith(30, 40, new DocNode); }},
    {"insert a sibling after", [](DocNode* p) { p->childAt(200)->insertSiblingAfter(new DocNode, 0); }},
    {"insert a sibling before", [](DocNode* p) { p->childAt(200)->insertSiblingBefore(new DocNode, 0); }},
};

TEST(ChildTableTest, LookUpsAgreeWithTheChainAfterEveryEdit) {
  for (const Case& c : kEdits) {
    SCOPED_TRACE(c.name);
    DocNode* parent = many_children(kMany);
    TreeOwner owner(parent);
    ASSERT_EQ(look_ups_agree(parent), "");
    c.edit(parent);
    EXPECT_EQ(look_ups_agree(parent), "");
    // And again after a second edit of the same kind on the mended table.
    if (parent->childCount() > 260) c.edit(parent);
    EXPECT_EQ(look_ups_agree(parent), "");
  }
}

TEST(ChildTableTest, TextParentsAgreeToo) {
  TextNode* parent = many_in_text(kMany);
  TreeOwner owner(parent);
  ASSERT_EQ(look_ups_agree(parent), "");
  parent->insertText(0, CountedString("xyz"));
  EXPECT_EQ(look_ups_agree(parent), "");
  parent->insertChild(text(""), 101);
  EXPECT_EQ(look_ups_agree(parent), "");
  parent->deleteRange(40, 400);
  EXPECT_EQ(look_ups_agree(parent), "");
  DocNode* split = text("");
  parent->splitAt(100, split);
  EXPECT_EQ(look_ups_agree(parent), "");
  EXPECT_EQ(look_ups_agree(split), "");
  split->destroyTree();
}

TEST(ChildTableTest, ChildrenMovedToAnotherNodeTakeTheirTableAlong) {
  DocNode* parent = many_children(kMany);
  TreeOwner owner(parent);
  ASSERT_EQ(look_ups_agree(parent), "");
  DocNode* other = new DocNode;
  DocNode::transplantLinks(parent, other);  // parent has no place: only children move
  EXPECT_EQ(parent->firstChild(), nullptr);
  EXPECT_EQ(look_ups_agree(other), "");
  DocNode::transplantLinks(other, parent);
  EXPECT_EQ(look_ups_agree(parent), "");
  other->destroyTree();
}

// Numbering every child of a long parent costs steps in proportion to the
// children, not to their square; the same for the n-th child of each.
TEST(ChildTableTest, NumberingEveryChildOfALongParentIsLinear) {
  constexpr uint32_t kLong = 20000;
  DocNode* parent = many_children(kLong);
  TreeOwner owner(parent);
  std::vector<DocNode*> chain;
  for (DocNode* c = parent->firstChild(); c; c = c->next()) chain.push_back(c);
  const uint64_t before = tree_steps;
  uint64_t sum = 0;
  for (uint32_t i = kLong; i-- > 0;) sum += chain[i]->siblingIndex();
  for (uint32_t i = 0; i < kLong; ++i) sum += parent->childAt(i) == chain[i];
  const uint64_t steps = tree_steps - before;
  EXPECT_EQ(sum, uint64_t{kLong} * (kLong - 1) / 2 + kLong);
  EXPECT_LT(steps, 4u * kLong) << steps;
}

// A child past the 65,535th has a path that finds it again.
TEST(ChildTableTest, PathsReachChildrenPastTheSixteenBitRange) {
  constexpr uint32_t kVeryMany = 70000;
  DocNode* root = new DocNode;
  TreeOwner owner(root);
  DocNode* body = many_children(kVeryMany);
  root->appendChild(body, 0);
  DocNode* far = body->childAt(kVeryMany - 3);
  NodeAddress path(far);
  ASSERT_EQ(path.count(), 2u);
  EXPECT_EQ(path.at(1), kVeryMany - 3);
  EXPECT_EQ(path.resolve(root), far);
}

}  // namespace
