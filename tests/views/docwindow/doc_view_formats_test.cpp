// Format values, affixes and hiding of the document window, on a small
// page with the product's HTML display options.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "doc_view_test_support.h"
#include "document/tree/element_node.h"
#include "document/tree/generated_nodes.h"
#include "document/tree/marked_section_node.h"
#include "document/tree/markup_nodes.h"
#include "document/tree/node_attachment.h"
#include "styles/affix_record.h"
#include "styles/replaced_box.h"
#include "styles/style_record.h"
#include "styles/style_record_ex.h"

namespace docviewtest {
namespace {

const char* const kPage =
    "<HTML><BODY><H1>Head</H1><P>some <B>bold</B> text <IMG SRC=\"a.gif\"> and <B>more</B></P>"
    "<!-- a note --><OL START=\"3\"><LI>one<!-- inner --><OL><LI>deep</OL></OL></BODY></HTML>";

FormatValue* value_of(const DocNode* node) { return FormatValue::of(node); }

int count_affixes(DocNode* node) {
  int n = 0;
  for (DocNode* c = node->firstChild(); c; c = c->next()) n += c->nodeKind() == NodeKind::Affix;
  return n;
}

TEST_F(DocViewTest, FormatValuesFollowTheStylesOfTheDisplayOptions) {
  load(kPage);
  view->rebuildFormatValues();
  DocNode* h1 = element("H1");
  DocNode* b = element("B");
  DocNode* p = element("P");
  ASSERT_TRUE(h1 && b && p);
  ASSERT_TRUE(value_of(h1) && value_of(b) && value_of(p));
  EXPECT_EQ(value_of(h1)->kind(), 1);
  EXPECT_EQ(value_of(b)->kind(), 0);
  EXPECT_EQ(value_of(h1)->styleId(), view->matchStyle(h1));
  EXPECT_TRUE(view->nodeFormatIsCurrent(b));
  EXPECT_NE(value_of(b)->styleId(), value_of(p)->styleId());

  // A changed style refreshes only the nodes that carry it: the two B.
  takeLog();
  uint16_t bold = value_of(b)->styleId();
  view->styleChanged(bold, std::make_unique<StyleRecord>());
  std::vector<std::string> told = takeLog();
  EXPECT_EQ(std::count(told.begin(), told.end(), "main style changed"), 2);

  // A node without a value is out of date; refreshing gives it one.
  delete static_cast<FormatValue*>(h1->setFormatValue(nullptr));
  EXPECT_FALSE(view->nodeFormatIsCurrent(h1));
  view->refreshNodeFormat(h1);
  ASSERT_NE(value_of(h1), nullptr);
  EXPECT_EQ(value_of(h1)->kind(), 1);

  view->dropFormatValues();
  EXPECT_EQ(value_of(p), nullptr);
}

TEST_F(DocViewTest, AReplacedBoxOnlySwitchesBetweenItsTwoKinds) {
  load(kPage);
  view->rebuildFormatValues();
  DocNode* img = element("IMG");
  ASSERT_NE(img, nullptr);
  uint16_t style = value_of(img)->styleId();
  auto* box = new ReplacedBox(ReplacedBox::kControlKind, style);
  delete static_cast<FormatValue*>(img->setFormatValue(box));

  view->styleChanged(style, std::make_unique<StyleRecordEx>());
  EXPECT_EQ(value_of(img), box);
  EXPECT_EQ(box->kind(), ReplacedBox::kImageKind);
  view->styleChanged(style, std::make_unique<StyleRecord>());
  EXPECT_EQ(box->kind(), ReplacedBox::kControlKind);

  // A full rebuild keeps the box too, with the kind of its style.
  view->styleChanged(style, std::make_unique<StyleRecordEx>());
  view->styleChanged(style, std::make_unique<StyleRecord>());
  view->rebuildFormatValues();
  EXPECT_EQ(value_of(img), box);
  EXPECT_EQ(box->kind(), ReplacedBox::kControlKind);
}

TEST_F(DocViewTest, TheRefreshWalkDeletesAStaleAffix) {
  load(kPage);
  view->rebuildFormatValues();
  DocNode* p = element("P");
  DocLocation start(p, 0, 0);
  doc->insertNodeAt(start, new AffixNode(true, "stale"));
  ASSERT_EQ(count_affixes(p), 1);
  view->refreshChildFormats(p->parent());
  EXPECT_EQ(count_affixes(p), 0);
  EXPECT_EQ(p->firstChild()->nodeKind(), NodeKind::Element);
}

TEST_F(DocViewTest, NamesAndTheTreeDumpWithFullWidthIdentities) {
  load(kPage);
  view->rebuildFormatValues();
  DocNode* h1 = element("H1");
  EXPECT_EQ(view->elementDisplayName(h1), "H1");
  h1->attachNamed(new NodeText(NodeText::kFormEditorName, "Heading"));
  EXPECT_EQ(view->elementDisplayName(h1), "Heading");

  // "%s n=%X i=%X" per node, two blanks per ancestor; identities are never
  // cut to 32 bits.
  std::string dump = view->treeDump();
  char expected[128];
  std::snprintf(expected, sizeof expected, "Heading n=%llX i=%llX \n",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(h1)),
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(h1->formatValue())));
  EXPECT_NE(dump.find(std::string(6, ' ') + expected), std::string::npos) << dump;
}

// ---- affixes ----

struct AffixCase {
  const char* templateText;
  const char* expanded;
};

TEST_F(DocViewTest, AffixTemplatesExpandTheirKeywords) {
  load(kPage);
  DocNode* ol = element("OL");
  ASSERT_NE(ol, nullptr);
  std::string keyword101(101, 'k');
  std::string argument100(100, 'a');
  std::string argument101(101, 'a');
  const AffixCase cases[] = {
      {"100%% sure", "100% sure"},
      {"<%attribute START;>", "<3>"},
      {"<%attribute   START  ;>", "<3>"},
      {"<%attribute TYPE;>", "<>"},  // unspecified, no default
      {"[%attribute-list;]", "[START=\"3\"]"},
      {"%parameters;", ""},  // not a marked section
      {"a %unknown thing; b", "a %unknown thing; b"},
      {"a %attribute START b", "a %attribute START b"},  // no ";" ends it
      {"%ATTRIBUTE START;", "%ATTRIBUTE START;"},      // compared with case
      {"end %", "end %"},
  };
  for (const AffixCase& c : cases) EXPECT_EQ(view->expandAffixTemplate(ol, c.templateText), c.expanded) << c.templateText;

  std::string longKeyword = "<%" + keyword101 + ";>";
  EXPECT_EQ(view->expandAffixTemplate(ol, longKeyword.c_str()), longKeyword);
  std::string longArgument = "<%attribute " + argument101 + ";>";
  EXPECT_EQ(view->expandAffixTemplate(ol, longArgument.c_str()), longArgument);
  std::string fullArgument = "<%attribute " + argument100 + ";>";
  EXPECT_EQ(view->expandAffixTemplate(ol, fullArgument.c_str()), "<>");

  // A marked section's status parameters, as references.
  doc->defineParameterEntity("draft", "IGNORE");
  doc->defineParameterEntity("final", "INCLUDE");
  MarkedSectionNode section;
  section.setParameterCount(2);
  section.setParameterAt(0, doc->parameterEntities().indexOf("draft"));
  section.setParameterAt(1, doc->parameterEntities().indexOf("final"));
  EXPECT_EQ(view->expandAffixTemplate(&section, "(%parameters;)"), "(%draft; %final;)");
}

TEST_F(DocViewTest, RebuildingAffixesInsertsReplacesAndDeletesThem) {
  load(kPage);
  view->rebuildFormatValues();
  DocNode* b = element("B");
  uint16_t style = value_of(b)->styleId();
  auto record = std::make_unique<AffixRecord>(options->styleId(".AFFIX"));
  record->setPrefix("[");
  record->setSuffix("]");
  uint16_t affixId = options->affixes().add(record);
  options->styleById(style)->setAffixId(affixId);
  AffixRecord* affixes = options->affixes().lookup(affixId);
  ASSERT_NE(affixes, nullptr);

  // A caret inside the node moves with its content.
  DocLocation inBold(b, 2, 2);
  view->setSelection(inBold);
  uint32_t length = b->length();
  view->rebuildAffixes(b);
  ASSERT_TRUE(node_has_opening_affix(b));
  EXPECT_STREQ(static_cast<AffixNode*>(b->firstChild())->text(), "[");
  EXPECT_EQ(b->lastChild()->nodeKind(), NodeKind::Affix);
  EXPECT_EQ(b->length(), length + 2);
  EXPECT_EQ(view->selection().node(), b);
  EXPECT_EQ(view->selection().start(), 3u);

  // A changed template replaces the text in the same node.
  DocNode* opening = b->firstChild();
  affixes->setPrefix("<<");
  view->rebuildAffixes(b);
  EXPECT_EQ(b->firstChild(), opening);
  EXPECT_STREQ(static_cast<AffixNode*>(opening)->text(), "<<");

  // An empty prefix deletes the opening affix; the caret moves back.
  affixes->setPrefix("");
  view->rebuildAffixes(b);
  EXPECT_FALSE(node_has_opening_affix(b));
  EXPECT_EQ(count_affixes(b), 1);
  EXPECT_EQ(view->selection().start(), 2u);

  // Without affixes the closing one goes too.
  options->styleById(style)->setAffixId(0xFFFF);
  view->rebuildAffixes(b);
  EXPECT_EQ(count_affixes(b), 0);
  EXPECT_EQ(b->length(), length);
}

// ---- hiding ----

int visible_comments(Document& doc) {
  int n = 0;
  DocNode* root = doc.root();
  for (DocNode* c = root; c; c = c->nextInTreeWithin(root)) n += c->nodeKind() == NodeKind::Comment && c->isVisible();
  return n;
}

TEST_F(DocViewTest, CommentsHiddenWhileTheyAreNotShownComeBack) {
  load(kPage);
  ASSERT_EQ(visible_comments(*doc), 2);
  view->setShowComments(false);
  view->applyHideSettings();
  EXPECT_EQ(visible_comments(*doc), 0);
  EXPECT_EQ(std::count(log.begin(), log.end(), "main hidden"), 2);

  view->setShowComments(true);
  view->applyHideSettings();
  EXPECT_EQ(visible_comments(*doc), 2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "main shown"), 2);
}

TEST_F(DocViewTest, HidingByTypeSkipsMatchedSubtreesAndTableParts) {
  load(kPage);
  // The outer list matches; the list inside it is not searched.
  view->setElementTypeHidden(nullptr, id("OL"), true);
  EXPECT_FALSE(element("OL", 0)->isVisible());
  EXPECT_TRUE(element("OL", 1)->isVisible());
  EXPECT_EQ(std::count(log.begin(), log.end(), "main hidden"), 1);

  // A table part other than a cell is never hidden by its type; its
  // content is searched, and a cell is hidden.
  DocNode* body = element("BODY");
  auto* rows = new TablePartNode(id("DIV"), TablePartNode::Rows);
  auto* cell = new TablePartNode(id("DIV"), TablePartNode::Cell);
  DocLocation end(body, body->length(), body->length());
  doc->insertNodeAt(end, rows);
  DocLocation inRows(rows, 0, 0);
  doc->insertNodeAt(inRows, cell);
  view->setElementTypeHidden(nullptr, id("DIV"), true);
  EXPECT_TRUE(rows->isVisible());
  EXPECT_FALSE(cell->isVisible());
}

TEST_F(DocViewTest, HidingANodeThatFailsClosesTheBracketAndPassesTheFailureOn) {
  load(kPage);
  DocNode* h1 = element("H1");
  main.failNextHide = true;
  bool done = catch_frame([&] { view->setNodeVisible(h1, false); }, [] { set_pending_failure(nullptr); });
  EXPECT_FALSE(done);
  EXPECT_EQ(view->updateDepth(), 0);
  EXPECT_EQ(log.back(), "second unlock redraw");

  // Hiding the node that holds the selection moves the selection out.
  DocLocation inside(h1, 1, 1);
  view->setSelection(inside);
  view->hideNode(h1);
  EXPECT_FALSE(h1->isVisible());
  EXPECT_NE(view->selection().node(), h1);
}

TEST_F(DocViewTest, ATableWrapperIsKnownWithoutTheTableEditor) {
  // TBODY declares NVTABLE "TBLBODY" as its fixed default; TR declares
  // another role and TABLE none.
  load("<HTML><BODY><TABLE><TBODY><TR><TD>x</TD></TR></TBODY></TABLE></BODY></HTML>");
  DocNode* tbody = element("TBODY");
  ASSERT_TRUE(tbody && element("TD"));
  EXPECT_TRUE(view->isTableWrapper(tbody));
  EXPECT_FALSE(view->isTableWrapper(element("TR")));
  EXPECT_FALSE(view->isTableWrapper(element("TABLE")));
  EXPECT_EQ(view->enclosingTableElement(element("TD")), tbody);
  EXPECT_EQ(view->findTableBody(element("TD")), tbody);
  EXPECT_TRUE(view->isTableElement(tbody));
  // No table editor: no set, no re-layout, no table rebuilt.
  EXPECT_TRUE(view->tableSets().empty());
  EXPECT_FALSE(view->reformatRange(DocLocation(doc->root(), 0, doc->root()->length())));
  EXPECT_EQ(view->formatTableAtSelection(tbody, nullptr, false), nullptr);
}

}  // namespace
}  // namespace docviewtest
