#include "views/layout/structured_layout.h"

#include <random>
#include <sstream>

#include "tests/views/layout/layout_test_support.h"
#include "styles/format_value_factory.h"
#include "views/layout/layout_box.h"
#include "views/layout/segment_list.h"
#include "views/layout/structured_layout_dump.h"

namespace {

// A value that hides its node's content.
class HidingValue : public FormatValue {
 public:
  bool showsContent() const override { return false; }
  ObjectBase* clone() override { return new HidingValue(*this); }
};


class StructuredLayoutTest : public layouttest::LayoutTest {
 protected:
  StructuredLayout* lay(const std::string& content) {
    load(content);
    layout_ = std::make_unique<StructuredLayout>(&context_, document_->root());
    layout_->rebuild();
    return layout_.get();
  }
  std::vector<int32_t> fresh() {
    SegmentList list(document_->root(), options_.get());
    list.build();
    return list.lengths();
  }
  int32_t indexOf(DocNode* node, uint32_t offset) { return layout_->indexOf(node, static_cast<int32_t>(offset)); }
  void TearDown() override {
    layout_.reset();
    LayoutTest::TearDown();
  }
  std::unique_ptr<StructuredLayout> layout_;
};

TEST_F(StructuredLayoutTest, SegmentsBreakAtBlocks) {
  const std::string longText(400, 'w');
  struct Case {
    std::string content;
    std::vector<int32_t> lengths;
  } cases[] = {
      // <DOC><P>aaa</P> | <P>bbb</P></DOC>
      {"<P>aaa</P><P>bbb</P>", {6, 6}},
      // Inline elements stay in their paragraph.
      {"<P>a<EM>b</EM>c</P>", {9}},
      {"<P>" + longText + "</P>", {404}},
  };
  for (const Case& c : cases) {
    StructuredLayout* l = lay(c.content);
    EXPECT_EQ(l->segments().lengths(), c.lengths) << c.content;
    EXPECT_EQ(l->extent(), l->indexOf(document_->root(), static_cast<int32_t>(document_->root()->length())))
        << c.content;
  }
}

TEST_F(StructuredLayoutTest, OneLongParagraphIsOneBoxWhileScrolling) {
  std::string words;
  for (int i = 0; i < 300; ++i) words += "word ";
  StructuredLayout* l = lay("<P>" + words + "</P>");
  ASSERT_EQ(l->segments().count(), 1);
  EXPECT_GT(l->extendDown(100), 100);
  ASSERT_EQ(l->boxes().size(), 1u);
  const int32_t h = l->height();
  EXPECT_EQ(l->extendDown(1000), 0) << "the one segment is laid out";
  EXPECT_EQ(l->dropTop(h / 2), 0) << "scrolling inside the box keeps it";
  EXPECT_EQ(l->boxes().size(), 1u);
  int32_t y = 0;
  EXPECT_TRUE(l->yOfIndex(l->indexAtY(h / 2), y));
  EXPECT_LE(std::abs(y - h / 2), lineHeight_ + 1);
}

TEST_F(StructuredLayoutTest, WindowGrowsAndShrinksByWholeSegments) {
  StructuredLayout* l = lay("<P>a</P><P>b</P><P>c</P><P>d</P>");
  ASSERT_EQ(l->segments().count(), 4);
  l->extendDown(1);
  ASSERT_EQ(l->boxes().size(), 1u);
  const int32_t h1 = l->height();
  l->extendDown(100000);
  EXPECT_EQ(l->boxes().size(), 4u);
  EXPECT_EQ(l->endIndex(), l->extent());
  EXPECT_EQ(l->dropTop(h1 + 1), h1);
  EXPECT_EQ(l->startIndex(), l->segments().lengths()[0]);
  EXPECT_GT(l->extendUp(1), 0);
  EXPECT_EQ(l->startIndex(), 0);
  // A position of the second box answers its own y and back.
  DocNode* b = element("P", 1);
  int32_t x = 0, y = 0, height = 0;
  l->caretBox(b, 1, false, x, y, height);
  EXPECT_GT(y, h1);
  DocNode* node = nullptr;
  int32_t offset = 0;
  bool atLineStart = false;
  l->hitTest(x, y - 1, node, offset, atLineStart);
  EXPECT_EQ(node, b);
  EXPECT_EQ(offset, 1);
  EXPECT_EQ(l->compareWithWindow(b, 0, false), 0);
  l->moveToIndex(indexOf(b, 1));
  EXPECT_EQ(l->startIndex(), l->segments().lengths()[0]) << "the window starts at its segment's start";
  EXPECT_EQ(l->compareWithWindow(element("P"), 0, false), -1);
  EXPECT_EQ(l->compareWithWindow(element("P", 3), 0, false), 1);
}

TEST_F(StructuredLayoutTest, DeletingTheParagraphsHoldingTheWindowStartMovesItToTheDeletion) {
  StructuredLayout* l = lay("<P>aaa</P><P>bbb</P><P>ccc</P>");
  DocNode* doc = element("DOC");
  DocNode* second = element("P", 1);
  l->moveToIndex(indexOf(second, 1));
  l->extendDown(1000);
  ASSERT_EQ(l->start().node, doc);
  DocLocation range(doc, element("P")->index(), second->index() + 1);
  const int32_t at = indexOf(doc, element("P")->index());
  l->rangeRemoving(range);
  range.deleteRange();
  EXPECT_EQ(l->startIndex(), at);
  EXPECT_EQ(l->start().node, doc);
  EXPECT_EQ(l->start().offset, 0u);
  EXPECT_TRUE(l->resyncPending());
  EXPECT_EQ(l->segments().lengths(), fresh());
  l->extendDown(1000);
  EXPECT_EQ(l->endIndex(), l->extent());
}

TEST_F(StructuredLayoutTest, TypingThatKeepsTheHeightAnswersFalse) {
  StructuredLayout* l = lay("<P>aaa</P><P>bbb</P>");
  l->extendDown(1000);
  DocNode* p = element("P");
  const int32_t h = l->height();
  DocLocation(p, 3, 3).insertText("z", 1);
  EXPECT_FALSE(l->charInserted(p, 3, 'z'));
  EXPECT_EQ(l->height(), h);
  EXPECT_EQ(l->segments().lengths(), fresh());
  EXPECT_EQ(l->boxes().front().length, l->segments().lengths()[0]);
  // A word that no longer fits goes to a second line.
  const std::string fill(static_cast<size_t>(columns_), 'y');
  for (int i = 0; i < columns_; ++i) {
    DocLocation(p, 4 + i, 4 + i).insertText(i == 0 ? " " : "y", 1);
    if (l->charInserted(p, 4 + i, 'y')) {
      EXPECT_GT(l->height(), h);
      EXPECT_EQ(l->segments().lengths(), fresh());
      return;
    }
  }
  ADD_FAILURE() << "the paragraph never grew";
}

// Random edits through the document's editing operations, each followed
// by the notice the document window sends; the segments always equal a
// fresh division of the same tree.
TEST_F(StructuredLayoutTest, SegmentsStayEqualToAFreshBuildThroughRandomEdits) {
  StructuredLayout* l = lay("<P>one two</P>\n<PRE>pre\nformatted</PRE><P>a<EM>b</EM>c</P><P>last</P>");
  std::mt19937 random(48);
  for (int step = 0; step < 300; ++step) {
    l->extendDown(400);
    std::vector<DocNode*> texts;
    for (DocNode* n = document_->root(); n; n = n->nextInTree())
      if (n->hasText() && n != document_->root()) texts.push_back(n);
    ASSERT_FALSE(texts.empty());
    DocNode* node = texts[random() % texts.size()];
    const uint32_t length = node->length();
    const uint32_t at = length ? random() % (length + 1) : 0;
    const int choice = static_cast<int>(random() % 5);
    std::string what;
    if (choice <= 1) {
      const char* chars = " x\n";
      char c = chars[random() % 3];
      DocLocation(node, at, at).insertText(&c, 1);
      l->charInserted(node, static_cast<int32_t>(at), c);
      what = std::string("typed ") + (c == '\n' ? "LF" : c == ' ' ? "space" : "x") + " at " + std::to_string(at) +
             " of " + std::to_string(length) + " in kind " + std::to_string(node->kind()) + " children " +
             std::to_string(node->childCount()) + (node->firstChild() ? " child at " + std::to_string(node->firstChild()->index()) + " kind " +
                                       std::to_string(node->firstChild()->kind()) + " len " +
                                       std::to_string(node->firstChild()->length())
                                 : std::string()) +
             " text " + (node->hasText() ? std::string(static_cast<TextNode*>(node)->text().data(), node->length()) : "");
    } else if (choice == 2 && at < length && !(node->childAtOrAfter(at) && node->childAtOrAfter(at)->index() == at)) {
      DocLocation(node, at, at + 1).deleteRange();
      l->charDeleted(node, static_cast<int32_t>(at), 0);
      what = "deleted a character";
    } else if (choice == 3) {
      const uint32_t end = std::min(length, at + 1 + static_cast<uint32_t>(random() % 4));
      DocLocation range(node, at, end);
      l->rangeRemoving(range);
      range.deleteRange();
      what = "deleted a range";
    } else {
      DocLocation range(node, at, at);
      range.insertText("ab", 2);
      l->rangeInserted(DocLocation(node, at, at + 2));
      what = "inserted a range";
    }
    ASSERT_EQ(l->segments().lengths(), fresh()) << "step " << step << ": " << what;
  }
}

// A node's new format value may show content the previous one hid: the
// node's range is taken
// out as the previous value counted it and counted again under the new
// one, both ways.
TEST_F(StructuredLayoutTest, AChangedFormatValueIsCountedOutUnderThePreviousOne) {
  StructuredLayout* l = lay("<P>aaa</P><P>bbbbbb</P><P>ccc</P>");
  l->extendDown(1000);
  DocNode* p = element("P", 1);
  auto* shown = static_cast<FormatValue*>(p->formatValue());
  std::unique_ptr<FormatValue> hiding(new HidingValue);
  hiding->setStyleId(shown->styleId());
  ASSERT_FALSE(hiding->showsContent());
  struct Step {
    FormatValue* now;
    FormatValue* before;
  } steps[] = {{hiding.get(), shown}, {shown, hiding.get()}};
  for (const Step& step : steps) {
    p->setFormatValue(step.now);
    l->formatChanged(p, step.before);
    EXPECT_EQ(l->segments().lengths(), fresh()) << (step.now == shown ? "shown again" : "hidden");
    EXPECT_EQ(l->extent(), indexOf(document_->root(), document_->root()->length()));
    l->extendDown(1000);
    EXPECT_EQ(l->endIndex(), l->extent());
  }
}

// Places at or after the window start are counted from the start: with the
// window anywhere in the document, the start's index stays that of its
// place and every index and segment look-up equals a count from the root,
// through random typing, deletions and insertions before, inside and
// after the window.
TEST_F(StructuredLayoutTest, IndexesCountedFromTheWindowStartStayExactThroughRandomEdits) {
  std::string content;
  for (int i = 0; i < 12; ++i) content += "<P>para " + std::to_string(i) + " text</P><PRE>pre\nx</PRE>";
  StructuredLayout* l = lay(content);
  std::mt19937 random(4848);
  DocNode* root = document_->root();
  for (int step = 0; step < 200; ++step) {
    l->moveToIndex(static_cast<int32_t>(random() % static_cast<uint32_t>(l->extent() + 1)));
    l->extendDown(static_cast<int32_t>(random() % 200));
    std::vector<DocNode*> texts;
    for (DocNode* n = root; n; n = n->nextInTree())
      if (n->hasText() && n != root) texts.push_back(n);
    DocNode* node = texts[random() % texts.size()];
    const uint32_t length = node->length();
    const uint32_t at = length ? static_cast<uint32_t>(random() % (length + 1)) : 0;
    const int choice = static_cast<int>(random() % 3);
    if (choice == 0) {
      DocLocation(node, at, at).insertText("y", 1);
      l->charInserted(node, static_cast<int32_t>(at), 'y');
    } else if (choice == 1 && at < length && !(node->childAtOrAfter(at) && node->childAtOrAfter(at)->index() == at)) {
      DocLocation(node, at, at + 1).deleteRange();
      l->charDeleted(node, static_cast<int32_t>(at), 0);
    } else {
      DocLocation(node, at, at).insertText("ab", 2);
      l->rangeInserted(DocLocation(node, at, at + 2));
    }
    l->extendDown(100);
    const DocPosition start = l->start();
    ASSERT_EQ(l->startIndex(), comparePositions(root, 0, start.node, start.offset)) << "step " << step;
    ASSERT_EQ(l->segments().lengths(), fresh()) << "step " << step;
    for (uint32_t o : {0u, node->length() / 2, node->length()})
      ASSERT_EQ(indexOf(node, o), comparePositions(root, 0, node, o)) << "step " << step << " offset " << o;
    const std::vector<int32_t> lengths = l->segments().lengths();
    const int32_t index = static_cast<int32_t>(random() % static_cast<uint32_t>(l->extent() + 1));
    int32_t expected = 0;
    for (size_t i = 0; i + 1 < lengths.size() && index >= expected + lengths[i]; ++i) expected += lengths[i];
    int32_t first = -1;
    l->segments().segmentAt(index, first);
    ASSERT_EQ(first, expected) << "step " << step << " index " << index;
  }
}

// Every index is counted from the window start or from the nearest anchor
// the segment build left.  With an anchor at every node, the window
// anywhere, and random typing, deletions of characters, ranges and whole
// elements, insertions, hidden elements and content hidden by a format
// value, each anchor keeps a live node and the index a count from the
// root gives, every look-up and every window move equals a walk from the
// root, and none of them walks from the root.
TEST_F(StructuredLayoutTest, AnchorsStayExactThroughRandomEdits) {
  // Content a format value hides is not counted, as in the program.
  install_content_shown_test();
  struct Uninstall {
    ~Uninstall() { content_shown_test() = nullptr; }
  } uninstall;
  std::string content;
  for (int i = 0; i < 30; ++i) content += "<P>para " + std::to_string(i) + " <EM>em</EM> text</P><PRE>pre\nx</PRE>";
  load(content);
  layout_ = std::make_unique<StructuredLayout>(&context_, document_->root());
  StructuredLayout* l = layout_.get();
  l->anchors().setSpacing(0);
  l->rebuild();
  DocNode* root = document_->root();
  ASSERT_GT(l->anchors().size(), 90u);
  ASSERT_TRUE(l->anchors().check(root));
  std::unique_ptr<FormatValue> hiding(new HidingValue);
  std::mt19937 random(7373);
  for (int step = 0; step < 400; ++step) {
    l->moveToIndex(static_cast<int32_t>(random() % static_cast<uint32_t>(l->extent() + 1)));
    l->extendDown(static_cast<int32_t>(random() % 200));
    std::vector<DocNode*> texts, elements;
    for (DocNode* n = root; n; n = n->nextInTree()) {
      if (n->hasText() && n != root) texts.push_back(n);
      if (n->isMarkupNode() && n->parent() && n->parent() != root) elements.push_back(n);
    }
    DocNode* node = texts[random() % texts.size()];
    const uint32_t length = node->length();
    const uint32_t at = length ? static_cast<uint32_t>(random() % (length + 1)) : 0;
    const DocNode* child = node->childAtOrAfter(at);
    const bool onChild = child && child->index() == at;
    std::string what;
    switch (random() % 6) {
      case 0:
        DocLocation(node, at, at).insertText("y", 1);
        l->charInserted(node, static_cast<int32_t>(at), 'y');
        what = "typed";
        break;
      case 1:
        if (at == length || onChild) continue;
        DocLocation(node, at, at + 1).deleteRange();
        l->charDeleted(node, static_cast<int32_t>(at), 0);
        what = "deleted a character";
        break;
      case 2: {
        DocLocation range(node, at, std::min(length, at + 1 + static_cast<uint32_t>(random() % 6)));
        l->rangeRemoving(range);
        range.deleteRange();
        what = "deleted a range";
        break;
      }
      case 3:
        DocLocation(node, at, at).insertText("ab", 2);
        l->rangeInserted(DocLocation(node, at, at + 2));
        what = "inserted a range";
        break;
      case 4: {
        if (elements.empty()) continue;
        DocNode* element = elements[random() % elements.size()];
        DocLocation selecting(element, 0, 0);
        selecting.selectNode();
        // The window start stays at the top: a hide notice moves a start
        // later in the same parent as if the node were deleted.
        l->moveToIndex(0);
        if (element->isVisible()) {
          l->rangeRemoving(selecting);
          DocLocation(element, 0, 0).hideNodeAndLeave();
          what = "hid an element";
        } else {
          element->setVisible();
          l->rangeInserted(selecting);
          what = "showed an element";
        }
        break;
      }
      default: {
        DocNode* p = element("P", static_cast<int>(random() % 30));
        if (!p) continue;
        auto* shown = static_cast<FormatValue*>(p->formatValue());
        hiding->setStyleId(shown->styleId());
        p->setFormatValue(hiding.get());
        if (p->isVisible()) {
          ASSERT_EQ(comparePositions(p->parent(), p->index(), p->parent(), p->index() + 1), 2);
        }
        l->formatChanged(p, shown);
        ASSERT_TRUE(l->anchors().check(root)) << "step " << step << ": hid a paragraph's content";
        p->setFormatValue(shown);
        l->formatChanged(p, hiding.get());
        what = "hid and showed a paragraph's content";
        break;
      }
    }
    ASSERT_TRUE(l->anchors().check(root)) << "step " << step << ": " << what;
    ASSERT_EQ(l->extent(), comparePositions(root, 0, root, root->length())) << "step " << step << ": " << what;
    for (uint32_t o : {0u, node->length() / 2, node->length()})
      ASSERT_EQ(indexOf(node, o), comparePositions(root, 0, node, o)) << "step " << step << ": " << what;
    const int32_t index = static_cast<int32_t>(random() % static_cast<uint32_t>(l->extent() + 1));
    l->moveToIndex(index);
    DocPosition walked{root, 0};
    move_position(walked, l->startIndex());
    ASSERT_EQ(l->start().node, walked.node) << "step " << step << ": " << what;
    ASSERT_EQ(l->start().offset, walked.offset) << "step " << step << ": " << what;
  }
  EXPECT_EQ(l->rootWalks(), 0);
  // Removed anchors are not made again until the next build.
  l->rebuild();
  EXPECT_TRUE(l->anchors().check(root));
}

}  // namespace

namespace {

// Typing runs as the document window drives them: the run's two marks go
// in (they hold no position), characters are typed and erased before them
// one by one, and the marks come out when the run closes.  After every
// notice the segments equal a fresh division, the window start and every
// box start where their indexes say, and the laid-out window equals a
// fresh layout's from the same index; the window may start anywhere,
// before or after the run, and a run may open in an empty element.
class TypingRunLayoutTest : public StructuredLayoutTest {
 protected:
  void expectFresh(const std::string& what) {
    DocNode* root = document_->root();
    StructuredLayout* l = layout_.get();
    ASSERT_EQ(l->segments().lengths(), fresh()) << what;
    l->extendDown(200);
    ASSERT_EQ(l->startIndex(), comparePositions(root, 0, l->start().node, l->start().offset)) << what;
    int32_t index = l->startIndex();
    for (const BoxEntry& entry : l->boxes()) {
      ASSERT_EQ(comparePositions(root, 0, entry.box->node, static_cast<uint32_t>(entry.box->offset)), index)
          << what << ": the box at index " << index;
      index += entry.length;
    }
    std::ostringstream live, again;
    dump_structured_layout(*l, live);
    StructuredLayout other(&context_, root);
    other.rebuild();
    other.moveToIndex(l->startIndex());
    while (other.endIndex() < l->endIndex() && other.extendDown(1) > 0) {
    }
    dump_structured_layout(other, again);
    ASSERT_EQ(live.str(), again.str()) << what;
  }
};

TEST_F(TypingRunLayoutTest, RunsKeepTheLayoutEqualToAFreshOne) {
  std::string content;
  // Empty paragraphs too: an element holding only a run's marks is empty
  // (with tags shown its line holds more than its empty run).
  context_.showTags = true;
  // Paragraphs that wrap: a run's marks cut the text the fill wraps.
  for (int i = 0; i < 6; ++i)
    content += "<P>para " + std::to_string(i) + " <EM>em</EM> " + std::string(static_cast<size_t>(columns_), 'w') +
               " text</P>\n<PRE>pre\nx</PRE>\n<P></P>";
  StructuredLayout* l = lay(content);
  std::mt19937 random(70);
  DocNode* root = document_->root();
  for (int run = 0; run < 60; ++run) {
    l->moveToIndex(static_cast<int32_t>(random() % static_cast<uint32_t>(l->extent() + 1)));
    std::vector<DocNode*> texts;
    for (DocNode* n = root; n; n = n->nextInTree())
      if (n->hasText() && n != root) texts.push_back(n);
    DocNode* node = texts[random() % texts.size()];
    const uint32_t at = static_cast<uint32_t>(random() % (node->length() + 1));
    const std::string where = "run " + std::to_string(run) + " at " + std::to_string(at);
    document_->beginTypingRun(node, at);
    l->typingRunOpened(node, static_cast<int32_t>(at));
    ASSERT_NO_FATAL_FAILURE(expectFresh(where + ", opened"));
    for (int key = 0; key < 6; ++key) {
      const uint32_t place = document_->runPosition();
      if (random() % 3 == 0) {
        bool passed = true;
        const int erased = document_->backspaceInRun(passed);
        if (erased < 0) continue;
        l->charDeleted(node, static_cast<int32_t>(document_->runPosition()), erased);
      } else {
        const char c = " x\n"[random() % 3];
        document_->typeInRun(c == '\n' ? '\r' : c);
        l->charInserted(node, static_cast<int32_t>(place), c);
      }
      ASSERT_NO_FATAL_FAILURE(expectFresh(where + ", key " + std::to_string(key)));
    }
    const uint32_t start = document_->runStart();
    const uint32_t count = document_->endTypingRun();
    l->typingRunClosed(node, static_cast<int32_t>(start + count), DocLocation(node, start, start + count));
    ASSERT_NO_FATAL_FAILURE(expectFresh(where + ", closed"));
  }
}

}  // namespace

namespace {

// A table cell's own layout ends with the cell's text: typing after a
// block at that end divides the layout's segments as a fresh division of
// the same element does, the block's segment closed by its break.
TEST_F(StructuredLayoutTest, TypingAtTheEndOfALayoutAfterABlock) {
  for (const char* content : {"<P>alpha</P>", "<P>alpha</P><P>beta</P>"}) {
    SCOPED_TRACE(content);
    load(content);
    DocNode* doc = element("DOC");
    layout_ = std::make_unique<StructuredLayout>(&context_, doc);
    layout_->rebuild();
    layout_->extendDown(1000);
    uint32_t at = doc->length();
    for (char c : std::string(" a")) {
      DocLocation(doc, at, at).insertText(&c, 1);
      layout_->charInserted(doc, static_cast<int32_t>(at), c);
      ++at;
      SegmentList list(doc, options_.get());
      list.build();
      EXPECT_EQ(layout_->segments().lengths(), list.lengths()) << "after typing '" << c << "'";
    }
  }
}

}  // namespace
