// The node stream: golden bytes, round trips and damaged input.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "document/tree/attribute_rules.h"
#include "document/tree/element_node.h"
#include "document/tree/generated_nodes.h"
#include "document/tree/marked_section_node.h"
#include "document/tree/markup_nodes.h"
#include "document/tree/node_codec.h"
#include "document/tree/node_tree_stream.h"
#include "document/tree/reference_nodes.h"
#include "document/tree/text_node.h"
#include "libnvlocal/catch_frame.h"
#include "tree_fixture.h"

using namespace doctest;

namespace {
// Attribute numbers equal attribute indexes; nothing is declared by name.
struct FlatRules : AttributeRules {
  int attributeStart(int) const override { return 0; }
  int attributeIndexByName(int, const char*) const override { return -1; }
  const char* attributeName(int) const override { return ""; }
  int attributeDeclaredValue(int) const override { return 0; }
  const char* attributeDefault(int) const override { return nullptr; }
};

std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  // Reading the bytes as unsigned keeps c >> 4 within 0 to 15; a negative char would index outside
  // the digits.
  for (unsigned char c : bytes) {
    if (!out.empty()) out += ' ';
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// A failed write is reported but the bytes so far are still returned, so callers get a string in
// either case.
std::string written(DocNode* top) {
  TempStream s;
  EXPECT_TRUE(guarded([&] { DocNode::writeTree(top, s.stream(), nullptr); }));
  return s.bytes();
}

// Everything a record stores, for comparing a tree with its read-back copy.
std::string full_dump(const DocNode* top) {
  std::string out;
  // The walk is bounded by the top and runs in document order, the order in which the records are
  // stored.
  for (const DocNode* n = top; n; n = n->nextInTreeWithin(top)) {
    // kChanged is masked out so that a copy which differs from its source in that bit alone still
    // compares equal.
    out += std::to_string(n->depth()) + ":" + std::to_string(n->kind()) + "@" +
           std::to_string(n->index()) + "/" +
           std::to_string(n->flags() & ~node_flag::kChanged) + "/" + std::to_string(n->elementId());
    if (n->hasText()) {
      const CountedString& t = static_cast<const TextNode*>(n)->text();
      // The explicit length keeps NUL characters, which stand for the children inside a text; a
      // plain C string would end at the first child.
      out += "'" + std::string(t.data(), t.length()) + "'";
    }
    if (n->hasAttributeList()) {
      auto* e = static_cast<const ElementNode*>(n);
      for (uint32_t i = 0; i < e->attributeCount(); ++i)
        out += " " + std::to_string(e->pairAt(i).number) + "=" + e->valueAt(i);
    }
    switch (n->nodeKind()) {
      case NodeKind::MarkedSection: {
        auto* m = static_cast<const MarkedSectionNode*>(n);
        out += " ms" + std::to_string(m->declaredStatus()) + "," + std::to_string(m->effectiveStatus());
        for (uint32_t i = 0; i < m->parameterCount(); ++i) out += "," + std::to_string(m->parameterAt(i));
        break;
      }
      case NodeKind::CharRef: {
        auto* c = static_cast<const CharRefNode*>(n);
        out += " #" + std::to_string(c->code()) + (c->name() ? c->name() : "-");
        break;
      }
      case NodeKind::EntityRef:
        out += " &" + std::to_string(static_cast<const EntityRefNode*>(n)->entityId());
        break;
      case NodeKind::Affix: {
        auto* a = static_cast<const AffixNode*>(n);
        // A missing text prints as "(none)", so it cannot be mistaken for an empty one.
        out += std::string(" affix") + (a->isPrefix() ? "+" : "-") + (a->text() ? a->text() : "(none)");
        break;
      }
      case NodeKind::TablePart:
        out += " role" + std::to_string(static_cast<const TablePartNode*>(n)->role());
        break;
      default:
        break;
    }
    out += "\n";
  }
  return out;
}

// Reads bytes into a fresh top of the given kind; answers whether the read
// completed, and the tree when it did.
bool read_back(const std::string& bytes, int kind, std::string* tree = nullptr) {
  TempStream s;
  s.load(bytes);
  // The top node has to exist before reading, and its class must match the first record, so
  // callers pass the class number: 6 for a text node, 10 for an element.
  DocNode* top = make_node_for_class(kind);
  bool ok = guarded([&] { DocNode::readTree(top, s.stream(), nullptr); });
  if (ok && tree) *tree = full_dump(top);
  if (ok) {
    EXPECT_EQ(integrity(top), "");
  }
  // The top is destroyed after a refused read too, along with whatever had been attached to it by
  // then. The dump and the integrity check must therefore come first.
  top->destroyTree();
  return ok;
}

TEST(NodeStreamTest, OneNodeGolden) {
  DocNode n;
  // The first word is -1. Then come depth 0, class 1, four zero bytes, the flags 0x5000 with the
  // low byte first, and a zero byte that ends the tree: 4 + 1 + 1 + 4 + 2 + 1 = 13 bytes. Writing
  // also clears the changed flag.
  EXPECT_EQ(hex(written(&n)), "ff ff ff ff 00 01 00 00 00 00 00 50 00");
  EXPECT_FALSE(n.hasFlag(node_flag::kChanged));
  TempStream probe;
  EXPECT_EQ(DocNode::treeStreamSize(&n, probe.stream()), 13u);
}

TEST(NodeStreamTest, TextTreeGolden) {
  TextNode* t = text("a|");
  TreeOwner owner(t);
  put(t, new CommentNode("c"), 1);
  // The text record adds its length 2 in four bytes, then "a" and a NUL where the child's
  // placeholder stands. The child follows with depth 1, class 7 and index 1, and the -1 word is
  // not repeated.
  EXPECT_EQ(hex(written(t)),
            "ff ff ff ff 00 06 00 00 00 00 00 50 02 00 00 00 61 00 "
            "01 07 01 00 00 00 00 50 01 00 00 00 63 00");
}

TEST(NodeStreamTest, ElementGolden) {
  ElementNode e(3);
  e.setFlags(node_flag::kVisible);
  FlatRules rules;
  e.addAttribute(0, rules, "1");
  e.addAttribute(1, rules, "xy");
  // After the flags come an empty text (four zero bytes), element id 3, a value buffer of 5 bytes
  // and 2 attributes. The buffer holds "1" and "xy" with their NULs, followed by one number and
  // offset pair each: 0 at 0, and 1 at 2.
  EXPECT_EQ(hex(written(&e)),
            "ff ff ff ff 00 0a 00 00 00 00 00 40 00 00 00 00 03 00 05 00 02 00 "
            "31 00 78 79 00 00 00 00 00 01 00 02 00 00");
}

TEST(NodeStreamTest, DepthsRebuildTheShape) {
  TextNode* r = text("||");
  TreeOwner owner(r);
  DocNode* a = put(r, element(1, "|"), 0);
  put(a, element(2, "a1"), 0);
  put(r, element(3, "b"), 1);
  std::string bytes = written(r);
  std::string tree;
  // The records carry the depths 0, 1, 2, 1. The step back from 2 to 1 is what makes the last
  // element a sibling of the first and not its child.
  ASSERT_TRUE(read_back(bytes, 6, &tree));
  EXPECT_EQ(tree, full_dump(r));
}

// Builds a random tree through the structural operations.
class RandomTree {
 public:
  explicit RandomTree(unsigned seed) : rng_(seed) {}

  TextNode* build(int nodes) {
    auto* top = new ElementNode(1);
    // Each round adds one node, and in about a third of the rounds some text first. The length is
    // read again after that text went in, and the + 1 lets a node land at the very end.
    for (int i = 0; i < nodes; ++i) {
      TextNode* parent = pickTextNode(top);
      if (rng_() % 3 == 0) parent->insertText(pick(parent->length() + 1), CountedString(word().c_str()));
      parent->insertChild(makeNode(), pick(parent->length() + 1));
    }
    return top;
  }

 private:
  // n must not be 0, because it is the divisor. Lengths are therefore passed with 1 added.
  uint32_t pick(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }
  std::string word() { return std::string(1 + pick(5), static_cast<char>('a' + pick(26))); }

  // Picks a text node in one walk without counting them first. The k-th one found replaces the
  // choice with a chance of 1 in k, so each ends up about equally likely. The first is always
  // taken, since pick(1) is 0.
  TextNode* pickTextNode(TextNode* top) {
    TextNode* found = top;
    uint32_t seen = 0;
    for (DocNode* n = top; n; n = n->nextInTreeWithin(top))
      if (n->hasText() && pick(++seen) == 0) found = static_cast<TextNode*>(n);
    return found;
  }

  DocNode* makeNode() {
    // The results 9 and 10 both fall to the default branch, which makes elements with attributes
    // twice as likely as any other kind.
    switch (pick(11)) {
      case 0: return new CommentNode(word().c_str());
      case 1: return new ProcessingInstructionNode(word().c_str());
      case 2: {
        auto* m = new MarkedSectionNode;
        // Values from 1 to 31 cover each combination of the five status bits except none at all.
        m->setDeclaredStatus(static_cast<uint16_t>(1 + pick(31)));
        m->setParameterCount(pick(3));
        return m;
      }
      case 3: return new EntityRefNode(static_cast<uint16_t>(pick(100)));
      case 4: {
        auto* c = new CharRefNode;
        if (pick(2)) c->setName(word().c_str()); else c->setCode(pick(1000));
        return c;
      }
      case 5: return new AffixNode(pick(2), pick(2) ? word().c_str() : nullptr);
      case 6: return new PlainElementNode(static_cast<int>(pick(50)));
      case 7: return new TablePartNode(static_cast<int>(pick(50)), static_cast<uint8_t>(pick(7)));
      case 8: return new GeneratedNode;
      default: {
        auto* e = new ElementNode(static_cast<int>(pick(50)));
        // Up to three attributes are added with numbers from 0 to 9, so the same number can turn
        // up twice in one element.
        for (uint32_t i = pick(4); i > 0; --i) {
          FlatRules rules;
          e->addAttribute(static_cast<int>(pick(10)), rules, word().c_str());
        }
        // One element in four gets arbitrary flag bits, to show that they survive the stream.
        // kScriptData is left out because no script text is attached here.
        if (pick(4) == 0) e->setFlags(static_cast<uint16_t>(rng_() & ~node_flag::kScriptData));
        return e;
      }
    }
  }

  std::mt19937 rng_;
};

TEST(NodeStreamTest, RandomTreesReadBackEqual) {
  // Fixed seeds make a failing tree repeatable within a build. The trees grow from 3 to 120 added
  // nodes.
  for (unsigned seed = 1; seed <= 40; ++seed) {
    RandomTree gen(seed);
    TextNode* top = gen.build(static_cast<int>(seed * 3));
    TreeOwner owner(top);
    // The generated tree is checked before it is written, so that a fault in the structural
    // operations is not taken for one in the stream.
    ASSERT_EQ(integrity(top), "") << "seed " << seed;
    std::string bytes = written(top);
    TempStream size_probe;
    // The predicted size must match the written bytes exactly.
    EXPECT_EQ(DocNode::treeStreamSize(top, size_probe.stream()), bytes.size()) << "seed " << seed;
    std::string tree;
    ASSERT_TRUE(read_back(bytes, 10, &tree)) << "seed " << seed;
    EXPECT_EQ(tree, full_dump(top)) << "seed " << seed;
  }
}

// The size a saved document reserves for its tree is what write_subtree
// writes: the tree and the empty address after it.
TEST(NodeStreamTest, SubtreeSizeCountsTheTrailingAddress) {
  for (unsigned seed = 1; seed <= 10; ++seed) {
    RandomTree gen(seed);
    TextNode* top = gen.build(static_cast<int>(seed * 3));
    TreeOwner owner(top);
    TempStream s;
    ASSERT_TRUE(guarded([&] { write_subtree(top, s.stream(), nullptr); })) << "seed " << seed;
    EXPECT_EQ(subtree_stream_size(top, s.stream()), s.bytes().size()) << "seed " << seed;
  }
}

TEST(NodeStreamTest, TruncatedStreamsAreRefused) {
  RandomTree gen(7);
  TextNode* top = gen.build(25);
  TreeOwner owner(top);
  std::string bytes = written(top);
  // The prefixes run from empty to one byte short of the whole. Even the longest must fail,
  // because the zero byte that ends the tree is then gone.
  for (size_t n = 0; n < bytes.size(); ++n)
    EXPECT_FALSE(read_back(bytes.substr(0, n), 10)) << "prefix " << n;
}

TEST(NodeStreamTest, CorruptedStreamsAreRefusedOrSound) {
  RandomTree gen(11);
  TextNode* top = gen.build(20);
  TreeOwner owner(top);
  std::string bytes = written(top);
  int refused = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // The masks flip the lowest bit, the highest bit and all eight, so a small number becomes
    // slightly wrong, very large or completely different.
    for (unsigned char flip : {0x01, 0x80, 0xff}) {
      std::string damaged = bytes;
      damaged[i] = static_cast<char>(damaged[i] ^ flip);
      refused += !read_back(damaged, 10);  // a completed read passed check_tree
    }
  }
  // Not every damaged stream can be refused: a changed letter in a text is still a valid tree. The
  // test asks for some refusals, and read_back checks the tree of each read that completes.
  EXPECT_GT(refused, 0);
}

TEST(NodeStreamTest, DamagedRecordsAreRefused) {
  // The length is spelled out because this start, the -1 word and depth 0, ends in a NUL that
  // would otherwise be dropped.
  const std::string head = std::string("\xff\xff\xff\xff\x00", 5);
  struct Case {
    const char* what;
    std::string bytes;
    // Each record is sound up to the one field named in its description. The attribute case, for
    // example, has a buffer of 2 bytes and an offset of 5, and the depth case goes from 0 straight
    // to 2.
    int top_kind;
  } cases[] = {
      {"class differs from the top", head + std::string("\x06\0\0\0\0\0\x50\0\0\0\0\0", 12), 1},
      {"unknown class", head + std::string("\x01\0\0\0\0\0\x50\x01\x0d\0\0\0\0\0\x50\0", 16), 1},
      {"class 0 where a node is needed", head + std::string("\x01\0\0\0\0\0\x50\x01\x00\0", 10), 1},
      {"depth jumps two levels", head + std::string("\x01\0\0\0\0\0\x50\x02\x01\0\0\0\0\0\x50\0", 16), 1},
      {"text length beyond the data", head + std::string("\x06\0\0\0\0\0\x50\xff\xff\0\0a\0", 13), 6},
      {"child without a placeholder",
       head + std::string("\x06\0\0\0\0\0\x50\1\0\0\0a\x01\x01\0\0\0\0\0\x50\0", 21), 6},
      {"attribute offset outside the buffer",
       head + std::string("\x0a\0\0\0\0\0\x50\0\0\0\0\0\0\x02\0\x01\0x\0\0\0\x05\0\0", 24), 10},
      {"attribute values without a final NUL",
       head + std::string("\x0a\0\0\0\0\0\x50\0\0\0\0\0\0\x02\0\x01\0xy\0\0\0\0\0", 24), 10},
      {"script text beyond the data", head + std::string("\x01\0\0\0\0\x40\x50\xff\0\0\0\0", 12), 1},
  };
  for (const Case& c : cases) EXPECT_FALSE(read_back(c.bytes, c.top_kind)) << c.what;
}

TEST(NodeStreamTest, OlderFormIsRead) {
  // First word not -1; a 32-bit word before every node after the first.
  std::string bytes = std::string("\0\0\0\0\x00\x06\0\0\0\0\0\x50\1\0\0\0\0", 17) +
                      std::string("\0\0\0\0\x01\x01\0\0\0\0\0\x50", 12) + std::string("\0\0\0\0\0", 5);
  std::string tree;
  ASSERT_TRUE(read_back(bytes, 6, &tree));
  // 20480 is the flag word 0x5000 in decimal, and -1 is the element id of a node without one. The
  // text is the single NUL that holds the child's place.
  EXPECT_EQ(tree, "0:6@0/20480/-1'" + std::string(1, '\0') + "'\n1:1@0/20480/-1\n");
}

TEST(NodeStreamTest, UnstorableTreesAreRefusedBeforeWriting) {
  // Each case holds a function, so its tree is built when its turn comes and destroyed right
  // after.
  struct Case {
    const char* what;
    std::function<DocNode*()> make;
  } cases[] = {
      {"typing node",
       [] {
         TextNode* t = text("|");
         put(t, new TypingNode, 0);
         return t;
       }},
      {"attribute values over 64 KiB",
       [] {
         auto* e = new ElementNode(1);
          FlatRules rules;
         // The buffer length is stored in two bytes, which end at 65535, so 70000 characters
         // cannot be recorded.
         e->addAttribute(0, rules, std::string(70000, 'v').c_str());
         return e;
       }},
      {"nesting deeper than 255",
       [] {
         TextNode* t = text("|");
         TextNode* n = t;
         // The loop ends at depth 256 and the last child lies at 257, while the depth of a record
         // is a single byte.
         for (int i = 0; i < 256; ++i) n = static_cast<TextNode*>(put(n, text("|"), 0));
         put(n, text(""), 0);
         return t;
       }},
  };
  for (const Case& c : cases) {
    DocNode* top = c.make();
    TempStream s;
    std::string cause;
    EXPECT_FALSE(guarded([&] { DocNode::writeTree(top, s.stream(), nullptr); }, &cause)) << c.what;
    EXPECT_FALSE(cause.empty()) << c.what;
    // The stream must still be empty: the whole tree has to be checked before the first byte goes
    // out, or a refusal would leave half a tree behind.
    EXPECT_EQ(s.bytes(), "") << c.what;
    top->destroyTree();
  }
  // 255 levels below the top still fit, and read back.
  TextNode* t = text("|");
  TreeOwner owner(t);
  TextNode* n = t;
  // The loop ends at depth 254, so the last child sits at 255, the largest value one byte can
  // hold.
  for (int i = 0; i < 254; ++i) n = static_cast<TextNode*>(put(n, text("|"), 0));
  put(n, text(""), 0);
  std::string tree;
  ASSERT_TRUE(read_back(written(t), 6, &tree));
  EXPECT_EQ(tree, full_dump(t));
}

TEST(NodeStreamTest, VeryDeepTreesAreRefusedInOnePass) {
  TextNode* t = text("|");
  TextNode* n = t;
  // With 100000 levels, counting each node's depth from the root would take about five billion
  // steps, and recursion by level could exhaust the stack. The check and destroyTree both have to
  // cope with this depth.
  for (int i = 0; i < 100000; ++i) n = static_cast<TextNode*>(put(n, text("|"), 0));
  put(n, text(""), 0);
  TempStream s;
  EXPECT_FALSE(guarded([&] { DocNode::writeTree(t, s.stream(), nullptr); }));
  t->destroyTree();
}

TEST(NodeStreamTest, SubtreeWithAddress) {
  TextNode* t = text("x");
  TreeOwner owner(t);
  TempStream s;
  ASSERT_TRUE(guarded([&] { write_subtree(t, s.stream(), nullptr); }));
  std::string bytes = s.bytes();
  // These six bytes are the empty address after the tree: the mode word 8 and a count of 0.
  EXPECT_EQ(hex(bytes.substr(bytes.size() - 6)), "08 00 00 00 00 00");
  s.rewind();
  TextNode* back = text("");
  TreeOwner back_owner(back);
  ASSERT_TRUE(guarded([&] { read_subtree(back, s.stream(), nullptr); }));
  EXPECT_EQ(dump(back), "6@0'x'");
  // Nothing may remain, which shows that the address was read along with the tree.
  EXPECT_EQ(s.stream().remaining(), 0);
}

TEST(NodeStreamTest, ReferenceNodesIgnoreUnlink) {
  TextNode* t = text("|");
  TreeOwner owner(t);
  DocNode* r = put(t, new EntityRefNode(3), 0);
  // The call has no effect on a reference node: it keeps its parent, and the tree stays
  // consistent.
  r->unlink();
  EXPECT_EQ(r->parent(), t);
  EXPECT_EQ(integrity(t), "");
}
}  // namespace
