// The document window's editing primitives: each bracketed once, the
// selection where the primitive puts it, and the affixes of a node kept
// out of the edits that join or unwrap it.
#include <memory>
#include <string>
#include <vector>

#include "doc_view_test_support.h"
#include "document/tree/element_node.h"
#include "document/tree/generated_nodes.h"
#include "document/tree/text_node.h"
#include "document/tree/visible_positions.h"
#include "styles/affix_record.h"

namespace docviewtest {
namespace {

const char* const kPage = "<HTML><BODY><P>abcdef</P><P>ghij</P></BODY></HTML>";

std::string text_of(DocNode* node) {
  std::string out;
  const char* t = static_cast<TextNode*>(node)->text().data();
  for (uint32_t i = 0; i < node->length(); ++i) out += t[i] ? t[i] : '|';
  return out;
}

TEST_F(DocViewTest, SwappingWithASelectionInsideTheFragmentKeepsItsLength) {
  load(kPage, false);
  std::unique_ptr<Document> fragment(new Document());
  DocLocation atStart(fragment->root(), 0, 0);
  fragment->insertTextAt(atStart, "XYZW");
  DocNode* p = element("P");
  DocLocation range(p, 1, 3);
  DocLocation theirs(fragment->root(), 0, 4);
  DocLocation mapped(fragment->root(), 1, 3);
  doc->setValidated(true);
  view->swapWithFragment(range, theirs, fragment.get(), &mapped);
  EXPECT_EQ(text_of(p), "aXYZWdef");
  EXPECT_EQ(text_of(fragment->root()), "bc");
  EXPECT_EQ(view->selection().node(), p);
  EXPECT_EQ(view->selection().start(), 1u);
  EXPECT_EQ(view->selection().end(), 3u);
  EXPECT_FALSE(doc->validated());
  std::vector<std::string> told = takeLog();
  EXPECT_EQ(std::count(told.begin(), told.end(), "main lock"), 1);
  EXPECT_EQ(std::count(told.begin(), told.end(), "main unlock redraw"), 1);
  EXPECT_EQ(view->updateDepth(), 0);
}

int64_t all_positions(Document* doc) {
  return comparePositions(doc->root(), 0, doc->root(), doc->root()->length());
}

// The notices of a split and of a join tell the views every position that
// went and came (the join used to tell only what came).
TEST_F(DocViewTest, SplitAndJoinThroughTheWindowSelectAndGiveBackTheNode) {
  load(kPage, false);
  main.positions = all_positions(doc);
  DocNode* p = element("P");
  std::unique_ptr<Document> holder(new Document());
  auto* second = new ElementNode(p->elementId());
  DocLocation at(holder->root(), 0, 0);
  holder->insertNodeAt(at, second);
  DocLocation split(p, 2, 2);
  DocLocation inSecond(second, 0, 0);
  view->splitWith(split, inSecond, holder.get());
  ASSERT_EQ(second->parent(), p->parent());
  EXPECT_EQ(main.positions, all_positions(doc));
  EXPECT_EQ(text_of(p), "ab");
  EXPECT_EQ(text_of(second), "cdef");
  // The new node is selected.
  EXPECT_EQ(view->selection().node(), p->parent());
  EXPECT_EQ(view->selection().start(), second->index());

  DocLocation join(second, 0, 0);
  DocLocation back(holder->root(), 0, 0);
  view->joinWithPrevious(join, back, holder.get());
  EXPECT_EQ(main.positions, all_positions(doc));
  EXPECT_EQ(text_of(p), "abcdef");
  EXPECT_EQ(holder->root()->firstChild(), second);
  EXPECT_EQ(view->selection().node(), p);
  EXPECT_EQ(view->selection().start(), 2u);
  EXPECT_EQ(view->selection().end(), 6u);
  EXPECT_EQ(view->updateDepth(), 0);
}

TEST_F(DocViewTest, UnwrappingANodeLeavesItsAffixesBehind) {
  load(kPage);
  view->rebuildFormatValues();
  DocNode* p = element("P");
  uint16_t style = FormatValue::of(p)->styleId();
  auto record = std::make_unique<AffixRecord>(options->styleId(".AFFIX"));
  record->setPrefix("(");
  record->setSuffix(")");
  options->styleById(style)->setAffixId(options->affixes().add(record));
  // New affixes are counted in, rebuilt ones not counted again.
  main.positions = all_positions(doc);
  view->rebuildAffixes(p);
  ASSERT_TRUE(node_has_opening_affix(p));
  EXPECT_EQ(main.positions, all_positions(doc));
  options->affixesOf(*options->styleById(style))->setPrefix("[");
  view->rebuildAffixes(p);
  EXPECT_EQ(main.positions, all_positions(doc));

  std::unique_ptr<Document> holder(new Document());
  DocLocation inside(p, 0, 0);
  DocLocation back(holder->root(), 0, 0);
  DocLocation former;
  view->unwrapNode(&former, inside, back, holder.get());
  EXPECT_EQ(holder->root()->firstChild(), p);
  EXPECT_EQ(p->firstChild(), nullptr);
  EXPECT_EQ(p->length(), 0u);
  ASSERT_NE(former.node(), nullptr);
  EXPECT_EQ(former.end() - former.start(), 6u);
  EXPECT_EQ(main.positions, all_positions(doc));
}

// A typing run opens in the content: from a caret at a list item's start,
// before its bullet (where a split leaves it), its marks go in after the
// bullet, so that the typed text shows after it.
TEST_F(DocViewTest, ATypingRunOpensAfterAnOpeningAffix) {
  load("<HTML><BODY><UL><LI>one</LI></UL></BODY></HTML>");
  view->rebuildFormatValues();
  DocNode* item = element("LI");
  ASSERT_TRUE(node_has_opening_affix(item));
  view->setSelection(DocLocation(item, 0, 0));
  view->beginTyping();
  ASSERT_TRUE(doc->typingRunOpen());
  EXPECT_EQ(item->firstChild()->nodeKind(), NodeKind::Affix);
  EXPECT_EQ(doc->runPosition(), 1u);
  view->endTyping();
}

}  // namespace
}  // namespace docviewtest
