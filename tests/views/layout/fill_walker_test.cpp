// Fill and word wrap: how a paragraph of the test document type becomes
// lines of runs, and what it counts.
#include "views/layout/fill_walker.h"

#include <gtest/gtest.h>

#include <string>

#include "document/tree/generated_nodes.h"
#include "styles/replaced_box.h"
#include "tests/views/layout/layout_test_support.h"

namespace {

class FillWalkerTest : public layouttest::LayoutTest {
 protected:
  // Inserts text into the first text-bearing node of the element at an
  // offset, as typing would.
  void insert(DocNode* node, uint32_t at, const std::string& text) {
    DocLocation location(node, at, at);
    location.insertText(text.data(), static_cast<uint32_t>(text.size()));
  }
};

TEST_F(FillWalkerTest, WrapsTextIntoLines) {
  ASSERT_GE(columns_, 12);
  // A line is exactly columns_ advances wide, so a character that ends at
  // the edge does not fit: a line holds columns_ - 1 characters.
  const int c = columns_ - 1;
  const std::string x(static_cast<size_t>(c), 'x');
  const std::string y(static_cast<size_t>(c), 'y');
  struct Case {
    const char* what;
    std::string content;
    const char* element;
    int crAt;  // a CR inserted at this offset of the element's text, or -1
    bool tags;
    bool entitiesAsText;
    std::string lines;
  };
  const Case cases[] = {
      {"a word wider than an empty line is cut where the width runs out", "<P>" + x + x + "zz</P>", "P", -1,
       false, false, x + "/" + x + "/zz"},
      {"the same word after other text first moves to a new line", "<P>ab " + x + "zz</P>", "P", -1, false,
       false, "ab /" + x + "/zz"},
      {"a space ending exactly at the right edge stays on the line", "<P>" + y + " zz</P>", "P", -1, false,
       false, y + " /zz"},
      {"a CR in PRE ends the line", "<PRE>abcd</PRE>", "PRE", 2, false, false, "ab /cd"},
      {"a CR in P is drawn as a space", "<P>abcd</P>", "P", 2, false, false, "ab cd"},
      {"an empty paragraph has a line with an empty run", "<P></P>", "P", -1, false, false, "{}"},
      {"an empty element gives the caret a place", "<P>a<BR>b</P>", "P", -1, false, false, "a{}b"},
      {"entities as text", "<P>a&co;b</P>", "P", -1, false, true, "aCo.b"},
      {"entities as markers", "<P>a&co;b</P>", "P", -1, false, false, "a&co;b"},
      {"tags shown", "<P>a<EM>b</EM>c</P>", "P", -1, true, false, "<P>a<EM>b</EM>c</P>"},
      {"tags hidden", "<P>a<EM>b</EM>c</P>", "P", -1, false, false, "abc"},
      {"an element declared EMPTY shows no end tag", "<P>a<BR>b</P>", "P", -1, true, false, "<P>a<BR>{}b</P>"},
  };
  for (const Case& t : cases) {
    load(t.content);
    DocNode* node = element(t.element);
    ASSERT_NE(node, nullptr) << t.what;
    if (t.crAt >= 0) insert(node, static_cast<uint32_t>(t.crAt), "\r");
    context_.showTags = t.tags;
    context_.entitiesAsText = t.entitiesAsText;
    LineListBox* box = fill(node);
    EXPECT_EQ(describe(*box), t.lines) << t.what;
  }
}

TEST_F(FillWalkerTest, PositionsAreCountedAsTheDocumentCountsThem) {
  // The walk stops exactly after the positions it was given: where it
  // stops is that many visible positions from where it started.
  const char* contents[] = {"<P>ab <EM>cd</EM> &co; e<BR>f</P><P>next</P>", "<PRE>a b</PRE><P>x</P>"};
  for (const char* content : contents) {
    for (bool tags : {false, true}) {
      load(content);
      context_.showTags = tags;
      context_.entitiesAsText = !tags;
      DocNode* first = document_->root()->firstChild();
      ASSERT_NE(first, nullptr);
      DocNode* block = first->firstChild();
      int32_t count = static_cast<int32_t>(comparePositions(first, block->index(), first, block->index() + 1));
      LineListBox box(&context_);
      FillWalker walker(&context_);
      DocPosition end = walker.run(&box, first, static_cast<int32_t>(block->index()), count);
      EXPECT_EQ(walker.positionsDone, count) << content;
      EXPECT_EQ(comparePositions(first, block->index(), end.node, end.offset), count) << content;
      EXPECT_EQ(box.length, count);
    }
  }
}

TEST_F(FillWalkerTest, AffixTextCountsAsOnePosition) {
  load("<P>ab</P>");
  DocNode* p = element("P");
  DocLocation at(p, 0, 0);
  at.insertNode(new AffixNode(true, "1. "));
  LineListBox* box = fill(p);
  EXPECT_EQ(describe(*box), "1. ab");
  EXPECT_EQ(box->length, 5) << "the element's start and end, the affix and two characters";
  EXPECT_EQ(comparePositions(p->parent(), p->index(), p->parent(), p->index() + 1), 5);
  // The prefix answers its own hit code; the text after it its positions.
  LayoutLine* line = box->lines()->get(0);
  DocNode* node = nullptr;
  int32_t offset = -1;
  bool atStart = false;
  LayoutHit hit;
  box->hitTest(line->indent + a_, box->topMargin + 2, node, offset, atStart, hit);
  EXPECT_EQ(hit.code, kHitPrefix);
  box->hitTest(line->indent + 4 * a_ + 1, box->topMargin + 2, node, offset, atStart, hit);
  EXPECT_EQ(hit.code, kHitText);
  EXPECT_EQ(node, p);
  EXPECT_EQ(offset, 2) << "after the affix's placeholder and the a";
}

TEST_F(FillWalkerTest, TextBetweenTypingMarkersIsSkipped) {
  load("<P>abXYcd</P>");
  DocNode* p = element("P");
  DocLocation at(p, 2, 2);
  at.insertNode(new TypingNode);
  DocLocation after(p, 5, 5);  // "ab" marker "XY" | "cd"
  after.insertNode(new TypingNode);
  LineListBox* box = fill(p);
  EXPECT_EQ(describe(*box), "abcd");
  // Nothing typed is counted: the box covers the element and the four
  // characters around the typed text.
  EXPECT_EQ(box->length, 6);
  EXPECT_EQ(comparePositions(p->parent(), p->index(), p->parent(), p->index() + 1), 6);
}

// A typing run just opened in an empty element leaves it empty: it keeps
// its empty run, beside its tags, as before the marks went in.
TEST_F(FillWalkerTest, AnElementHoldingOnlyARunsMarksIsEmpty) {
  context_.showTags = true;
  load("<P></P>");
  DocNode* p = element("P");
  const std::string empty = describe(*fill(p));
  EXPECT_EQ(empty, "<P>{}</P>");
  DocLocation at(p, 0, 0);
  at.insertNode(new TypingNode);
  DocLocation second(p, 0, 0);
  second.insertNode(new TypingNode);
  EXPECT_EQ(describe(*fill(p)), empty);
}

// A replaced box of a fixed size that records where it is drawn.
class FixedBox : public ReplacedBox {
 public:
  FixedBox(int32_t w, int32_t h, uint16_t style) : ReplacedBox(kControlKind, style), w_(w), h_(h) {}
  int32_t width() override { return w_; }
  int32_t height() override { return h_; }
  void draw(ViewWindow&, const win::POINT& where, const win::RECT&) override { drawn.push_back(where); }
  std::vector<win::POINT> drawn;

 private:
  int32_t w_;
  int32_t h_;
};

TEST_F(FillWalkerTest, ReplacedElementsTakeTheirBoxSize) {
  // A box as wide as the line: the text before it keeps its line, the box
  // takes a line of its own and finishes it; the caret place after it
  // starts the next line.
  load("<P>a<BR>b</P>");
  auto* box = new FixedBox(width_, 30, options_->styleId("BR"));
  delete element("BR")->setFormatValue(box);
  LineListBox* filled = fill(element("P"));
  EXPECT_EQ(describe(*filled), "a/[]/{}b");
  LayoutLine* line = filled->lines()->get(1);
  EXPECT_EQ(line->height, 30);
  EXPECT_EQ(line->firstRun->width, width_);
  // Shown as a replaced box, the element keeps its tags hidden while the
  // window shows tags.
  context_.showTags = true;
  element("BR")->setFlags(element("BR")->flags() | node_flag::kShownReplaced);
  EXPECT_EQ(describe(*fill(element("P"))), "<P>a/[]/{}b</P>");
  context_.showTags = false;
  filled = fill(element("P"));

  // Drawn with its bottom on the line's bottom.
  pane_->box = filled;
  pane_->invalidateDocRect(nullptr);
  win::test::pump();
  ASSERT_FALSE(box->drawn.empty());
  const int32_t top = filled->topMargin + filled->lines()->get(0)->height;
  // The box's top-left: the line holds only the box, so its top is the
  // line's.
  EXPECT_EQ(box->drawn.back().y, top);
  pane_->box = nullptr;
}

TEST_F(FillWalkerTest, BlockSpacesBecomeMargins) {
  load("<P>a</P>");
  LineListBox* box = fill(element("P"));
  EXPECT_EQ(box->topMargin, lineHeight_ * 3 / 2) << "150 percent of the line height";
  EXPECT_EQ(box->bottomMargin, 6);
  EXPECT_EQ(box->contentHeight(), lineHeight_);
  EXPECT_EQ(box->totalHeight(), lineHeight_ + lineHeight_ * 3 / 2 + 6);
}

}  // namespace
