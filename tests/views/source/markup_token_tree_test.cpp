/*
 * Builds token trees from short texts and checks their shape, their line counts and the cursor
 * that walks them. The tree nests what stands inside a tag, comment or quoted value under the node
 * of its opener, and the cursor finds a node by offset or by line. The last test makes node
 * allocations fail one after another and checks what is left of the tree.
 */
#include "views/source/markup_token_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "libnvlocal/memory.h"
#include "platform/qt/dialog_answers.h"
#include "platform/qt/message_box.h"

namespace {

// "type:length", children in parentheses.
std::string dump(const TokenNode& node) {
  // The length is that of the node's own characters, without its children: in "1:2(...)" the 2
  // covers only "<p".
  std::string out = std::to_string(static_cast<int>(node.type)) + ":" + std::to_string(node.length);
  if (!node.first_child) return out;
  out += "(";
  for (const TokenNode* child = node.first_child; child; child = child->next_sibling) {
    if (child != node.first_child) out += " ";
    out += dump(*child);
  }
  return out + ")";
}

// The tree is given a pointer into text, so text has to be declared first: members are constructed
// in the order of their declaration.
struct Built {
  explicit Built(const std::string& source) : text(source), tree(text.data(), static_cast<std::uint32_t>(text.size())) {
    tree.build();
  }
  std::string text;
  MarkupTokenTree tree;
};

TEST(MarkupTokenTreeTest, BuildsNodesLinesAndLongestLine) {
  struct Case {
    const char* what;
    const char* text;
    const char* tree;
    // One more than the number of line breaks, so even an empty text has one line. The longest
    // line leaves out its line break: "<!--a" gives 5 against 4 for "b-->".
    std::uint32_t lines;
    std::uint32_t longest;
  };
  const Case cases[] = {
      {"empty text", "", "0:0", 1, 0},
      {"text without markup", "abc", "0:0(10:3)", 1, 3},
      {"start tag with a quoted value", "a<p x=\"v\">", "0:0(10:1 1:2(10:3 7:1(10:1 12:1) 12:1))", 1, 10},
      {"line break inside a comment", "<!--a\nb-->", "0:0(6:4(10:1 11:1 10:1 12:3))", 2, 5},
      {"text after a line break is a new node", "ab\ncd", "0:0(10:2 11:1 10:2)", 2, 2},
      {"CR LF ends two lines", "abc\r\n", "0:0(10:3 11:1 11:1)", 3, 3},
      {"script block stays open for its body", "<SCRIPT a>x</SCRIPT>b",
       "0:0(14:7(10:2 12:1 10:1 12:9) 10:1)", 1, 21},
      {"unclosed constructs end at the text's end", "<p a='x\ny", "0:0(1:2(10:3 7:1(10:1 11:1 10:1)))", 2, 7},
  };
  for (const Case& c : cases) {
    Built b(c.text);
    EXPECT_EQ(dump(b.tree.root()), c.tree) << c.what;
    EXPECT_EQ(b.tree.lineCount(), c.lines) << c.what;
    EXPECT_EQ(b.tree.longestLine(), c.longest) << c.what;
    EXPECT_FALSE(b.tree.abandoned()) << c.what;
  }
}

TEST(MarkupTokenTreeTest, CursorSeeksOffsetsBothWays) {
  // 0 a | 1 <p | 3 " x=" | 6 " | 7 v | 8 " | 9 > | 10 LF | 11 bc
  Built b("a<p x=\"v\">\nbc");
  // One cursor serves all steps, so each seek starts from where the last one stopped, and the
  // order of the steps makes it go both forwards and backwards.
  TokenCursor& cursor = b.tree.cursor();
  struct Step {
    std::int64_t offset;
    TokenNodeType type;
    std::uint32_t start;
    TokenNodeType context;
    std::uint32_t line;
    // True anywhere in the last node, not only behind its last character: offset 12 is the c of
    // "bc", which starts at 11.
    bool at_end;
  };
  using T = TokenNodeType;
  const Step steps[] = {
      {12, T::text, 11, T::root, 1, true},
      {7, T::text, 7, T::quoted_value, 0, false},
      {3, T::text, 3, T::start_tag, 0, false},
      {9, T::closing, 9, T::start_tag, 0, false},
      {8, T::closing, 8, T::quoted_value, 0, false},
      {1, T::start_tag, 1, T::root, 0, false},
      {10, T::line_break, 10, T::root, 0, false},
      {0, T::root, 0, T::no_context, 0, false},
      {0, T::root, 0, T::no_context, 0, false},
      {-5, T::root, 0, T::no_context, 0, false},
      {40, T::text, 11, T::root, 1, true},
  };
  for (const Step& s : steps) {
    cursor.seekOffset(s.offset);
    EXPECT_EQ(cursor.type(), s.type) << s.offset;
    EXPECT_EQ(cursor.start(), s.start) << s.offset;
    EXPECT_EQ(cursor.contextType(), s.context) << s.offset;
    EXPECT_EQ(cursor.line(), s.line) << s.offset;
    EXPECT_EQ(cursor.atEnd(), s.at_end) << s.offset;
    // A negative offset becomes 0, but one past the end is kept: seeking 40 reports position 40
    // although the node still starts at 11.
    EXPECT_EQ(cursor.position(), s.offset > 0 ? s.offset : 0) << s.offset;
  }
}

TEST(MarkupTokenTreeTest, CursorSeeksLines) {
  struct Step {
    const char* text;
    std::int64_t line;
    TokenNodeType type;
    std::uint32_t start;
    std::uint32_t cursor_line;
    bool at_end;
  };
  using T = TokenNodeType;
  const Step steps[] = {
      {"a\nb", 1, T::text, 2, 1, true},
      // Past the last line: the end.
      {"a\nb", 2, T::text, 2, 1, true},
      // A text that ends with a line break stops on it.
      {"a\n", 1, T::line_break, 1, 0, true},
      {"a\n\nb\nc", 2, T::text, 3, 2, false},
      {"a\n\nb\nc", 0, T::root, 0, 0, false},
  };
  for (const Step& s : steps) {
    // A new tree for each step, so that every seek starts from a cursor not moved before.
    Built b(s.text);
    TokenCursor& cursor = b.tree.cursor();
    cursor.seekLine(s.line);
    EXPECT_EQ(cursor.type(), s.type) << s.text << " " << s.line;
    EXPECT_EQ(cursor.start(), s.start) << s.text << " " << s.line;
    EXPECT_EQ(cursor.line(), s.cursor_line) << s.text << " " << s.line;
    EXPECT_EQ(cursor.atEnd(), s.at_end) << s.text << " " << s.line;
  }
  // Backwards from the middle, and forwards again; an empty line starts
  // at its own line break.
  Built b("a\n\nb\nc");
  TokenCursor& cursor = b.tree.cursor();
  // Pairs of line and expected start, run in this order on one cursor: back from 3 to 1, on to 2,
  // back to 0 and forward to 3 again.
  const std::pair<std::int64_t, std::uint32_t> line_starts[] = {{3, 5}, {1, 2}, {2, 3}, {0, 0}, {3, 5}};
  for (auto [line, start] : line_starts) {
    cursor.seekLine(line);
    EXPECT_EQ(cursor.line(), line);
    EXPECT_EQ(cursor.start(), start) << line;
  }
}

// Every node allocation in turn fails: the tree is then the root alone,
// after exactly one "Out of memory!" box, and still knows its lines.
TEST(MarkupTokenTreeTest, FailedAllocationAbandonsTheTree) {
  const std::string text = "a<p x=\"v\">\nbc<!--\n-->";
  // Round n lets allocation n fail. The loop has no bound of its own: it ends in the first round
  // where n is beyond the number of allocations and nothing fails.
  for (long n = 1;; ++n) {
    // Each round drops the earlier requests, so that the box count below is that of this round
    // alone, and sets an answer for the one box that may open.
    win::test::clear_dialog_answers();
    win::test::answer_message_box(win::IDOK);
    set_local_alloc_failure(n);
    // The constructor builds the tree, so the failure has to be armed before this line. It is
    // turned off again before the checks.
    Built b(text);
    bool fired = local_alloc_failure_fired();
    set_local_alloc_failure(0);
    // The lines are 10, 6 and 3 characters long. These two checks stand before the branch because
    // they hold with and without a failure.
    EXPECT_EQ(b.tree.lineCount(), 3u);
    EXPECT_EQ(b.tree.longestLine(), 10u);
    if (!fired) {
      EXPECT_FALSE(b.tree.abandoned());
      EXPECT_TRUE(win::test::requests().empty());
      // Makes sure that at least ten rounds did fail; otherwise a hook that never fires would pass
      // in the first round.
      EXPECT_GT(n, 10);
      break;
    }
    EXPECT_TRUE(b.tree.abandoned()) << n;
    EXPECT_EQ(dump(b.tree.root()), "0:0") << n;
    // Fatal, since the next line reads element 0.
    ASSERT_EQ(win::test::requests().size(), 1u) << n;
    const win::test::Request& box = win::test::requests()[0];
    EXPECT_EQ(box.texts, std::vector<std::string>{"Out of memory!"});
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.flags, win::MB_OK);
    TokenCursor& cursor = b.tree.cursor();
    EXPECT_TRUE(cursor.atEnd());
    // With the root alone there is nowhere to go, and both seeks must leave the cursor on it.
    cursor.seekOffset(5);
    cursor.seekLine(2);
    EXPECT_EQ(cursor.type(), TokenNodeType::root);
  }
  // The last round opens no box, so its answer is still waiting and would otherwise reach a later
  // test.
  win::test::clear_dialog_answers();
}

}  // namespace
