// Script values on nodes: a collector root while attached, stored as their
// printed text and read back as data.
#include <gtest/gtest.h>

#include <string>

#include "document/tree/node_codec.h"
#include "document/tree/text_node.h"
#include "libpsi/cons.h"
#include "libpsi/gcprot.h"
#include "libpsi/glob.h"
#include "libpsi/init.h"
#include "libpsi/print.h"
#include "libpsi/read.h"
#include "libpsi/scio.h"
#include "tests/document/tree/tree_fixture.h"

using namespace doctest;

namespace {
// Attaches script values to document nodes and checks that they survive collections and a write
// and read of the node. read_text() makes such a value through a string port, protected because
// reading can allocate. The bracket's protection does not cover the returned value, so the caller
// attaches it to a node at once. The tests then store nodes with writeTree(), or lay out the bytes
// by hand, and load them with readTree().
Cell* read_text(const char* text) {
  GcBracket bracket;
  Cell* port = mopen(text, static_cast<long>(std::strlen(text)), CellType::InputString);
  protect(port);
  Cell* value = psi_read(port);
  port_close(port);
  return value;
}

class ScriptDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (interp_state != InterpState::Ready) psi_init();
  }
};

TEST_F(ScriptDataTest, ValueSurvivesCollectionAndRoundTrips) {
  TextNode* t = text("x");
  TreeOwner owner(t);
  t->setScriptData(read_text("(1 \"two\" three #(4))"));
  // Collecting before the check proves that the node itself keeps the value alive, since no other
  // root holds it.
  collect_garbage();
  ASSERT_NE(t->scriptData(), nullptr);
  EXPECT_EQ(cell_to_std_string(t->scriptData()), "(1 \"two\" three #(4))");

  TempStream s;
  ASSERT_TRUE(guarded([&] { DocNode::writeTree(t, s.stream(), nullptr); }));
  EXPECT_TRUE(t->hasFlag(node_flag::kScriptData));
  s.rewind();
  DocNode* back = make_node_for_class(6);
  TreeOwner back_owner(back);
  ASSERT_TRUE(guarded([&] { DocNode::readTree(back, s.stream(), nullptr); }));
  // The value read back needs the same protection from its new node.
  collect_garbage();
  ASSERT_NE(back->scriptData(), nullptr);
  EXPECT_EQ(cell_to_std_string(back->scriptData()), "(1 \"two\" three #(4))");

  // Dropping the value clears the flag on the next write.
  EXPECT_NE(t->setScriptData(nullptr), nullptr);
  TempStream again;
  ASSERT_TRUE(guarded([&] { DocNode::writeTree(t, again.stream(), nullptr); }));
  EXPECT_FALSE(t->hasFlag(node_flag::kScriptData));
}

TEST_F(ScriptDataTest, StoredTextIsReadAsDataNeverEvaluated) {
  // "(define x 1)" stays a list; a broken text stores nothing.
  const std::string head("\xff\xff\xff\xff\x00\x01\0\0\0\0\x40\x50", 12);
  for (const std::string& datum : {std::string("(define x 1)"), std::string("(((")}) {
    // The text's length goes first as four bytes, lowest first, and the closing zero is not
    // counted: "(define x 1)" has 12 characters, so the bytes are 12, 0, 0, 0. Filling only the
    // first byte is enough for texts this short.
    std::string bytes = head + std::string(1, static_cast<char>(datum.size())) +
                        std::string("\0\0\0", 3) + datum + std::string(1, '\0');
    TempStream s;
    s.load(bytes);
    DocNode* n = make_node_for_class(1);
    ASSERT_TRUE(guarded([&] { DocNode::readTree(n, s.stream(), nullptr); }));
    // The second character tells the two texts apart: 'd' in the list, '(' in the broken one.
    if (datum[1] == 'd')
      EXPECT_EQ(cell_to_std_string(n->scriptData()), "(define x 1)");
    else
      EXPECT_EQ(n->scriptData(), nullptr);
    n->destroyTree();
  }
}
}  // namespace
