/*
 * Checks index paths that lead from a root to a node: making them from nodes, resolving them,
 * editing their entries and storing them. Each entry is a child index, with an opening affix left
 * out of the count, so a path still fits a tree without the affix.
 */
#include "document/tree/node_path.h"

#include <gtest/gtest.h>

#include "document/tree/generated_nodes.h"
#include "document/tree/text_node.h"
#include "tree_fixture.h"

using namespace doctest;

namespace {
TEST(NodePathTest, PathsFromNodesAndBack) {
  TextNode* r = text("|||");
  TreeOwner owner(r);
  put(r, text(""), 0);
  DocNode* e = put(r, text("||"), 1);
  DocNode* third = put(r, text(""), 2);
  put(e, new AffixNode(true, "*"), 0);
  DocNode* after_affix = put(e, text(""), 1);

  // The root needs no steps, so its path is empty, as is the path of a null node.
  EXPECT_EQ(NodeAddress(r).count(), 0u);
  NodeAddress p3(third);
  ASSERT_EQ(p3.count(), 1u);
  EXPECT_EQ(p3.at(0), 2);
  EXPECT_EQ(p3.resolve(r), third);
  NodeAddress pa(after_affix);
  ASSERT_EQ(pa.count(), 2u);
  EXPECT_EQ(pa.at(1), 0);  // the opening affix is not counted
  EXPECT_EQ(pa.resolve(r), after_affix);
  // Entry 2 finds the third child, but that one has no child 0, so resolving gives null.
  NodePath stale(2);
  stale.set(0, 2);
  stale.set(1, 0);
  EXPECT_EQ(stale.resolve(r), nullptr);
  EXPECT_EQ(NodeAddress(nullptr).count(), 0u);
}

TEST(NodePathTest, InlineAndHeapForms) {
  const uint16_t entries[] = {1, 2, 3, 4, 5};
  NodePath p;
  p.fromIndices(entries, 5);
  EXPECT_FALSE(p.isInline());
  EXPECT_EQ(p.modeWord(), 0);
  // The arguments are a count and then a position. Dropping the first of five entries leaves four,
  // which fit inline, and the mode word becomes 8 + 4 = 0x000c.
  p.removeEntries(1, 0);
  EXPECT_TRUE(p.isInline());
  EXPECT_EQ(p.modeWord(), 0x000c);
  EXPECT_EQ(p.at(0), 2);
  // Two entries go in at position 1, which moves the old value 3 from position 1 to 3.
  p.insertEntries(2, 1);
  EXPECT_EQ(p.count(), 6u);
  EXPECT_EQ(p.at(3), 3);
  p.resize(0);
  EXPECT_EQ(p.modeWord(), 0x0008);
}

TEST(NodePathTest, StreamForm) {
  const uint16_t entries[] = {7, 0x102};
  NodePath p;
  p.fromIndices(entries, 2);
  TempStream s;
  p.write(s.stream());
  // The bytes are the mode word 8 + 2, the count 2 in four bytes, then the entries, low byte
  // first. The length 10 is given because the text contains NULs.
  EXPECT_EQ(s.bytes(), std::string("\x0a\0\x02\0\0\0\x07\0\x02\x01", 10));
  s.rewind();
  NodePath back;
  back.read(s.stream());
  EXPECT_EQ(back, p);
}
}  // namespace
