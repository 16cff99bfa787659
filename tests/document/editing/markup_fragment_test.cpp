/*
 * Checks the percent escaping of text lists and the handling of HTML fragments: parsing them into
 * a target or a document of their own, asking where they may be pasted, and inserting them. The
 * later tests load a page first, build the fragment with that page's rules, and then look at the
 * dumped tree, the paste answer or the merged entities. Alerts collected on the way serve as the
 * message when a parse fails.
 */
#include "document/editing/markup_fragment.h"

#include <memory>

#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/build/document_builder.h"
#include "document/build/html_loader.h"
#include "document/build/html_loader_unknown_markup.h"
#include "document/rules/rules_checker.h"

#include "tests/document/build/document_builder_fixture_test.h"

using namespace builder_test;

namespace {

TEST(PercentEscape, SemicolonAndBackslashAreEscapedAndSplitGivesTheTextsBack) {
  EXPECT_EQ(percent_escape("a;b\\c\"d'e%f"), "a%3Bb%5Cc%22d%27e%25f");
  // Each text is followed by a semicolon, the last one too, and a null leaves an empty field,
  // hence the two semicolons in a row. Semicolons inside a text are escaped and cannot be taken
  // for separators.
  std::string joined = join_percent_escaped({"x;y", nullptr, "back\\slash"});
  EXPECT_EQ(joined, "x%3By;;back%5Cslash;");
  // Asking with 4 still gives three fields: the end of the text after the last semicolon does not
  // count as another empty one.
  std::vector<std::string> fields = split_percent_escaped(joined, 4);
  EXPECT_EQ(fields, (std::vector<std::string>{"x;y", "", "back\\slash"}));
}

TEST(PercentEscape, UnescapeCases) {
  // Two hex digits after the percent sign are decoded, so %41 gives A, and a doubled sign gives a
  // single one. An incomplete or invalid sequence such as %4 at the end or %zz stays as written.
  struct {
    const char* in;
    const char* out;
  } cases[] = {{"%41%62", "Ab"}, {"100%%", "100%"}, {"tail%4", "tail%4"}, {"%zz", "%zz"}, {"%", "%"}};
  for (const auto& c : cases) {
    std::string text = c.in;
    percent_unescape(text);
    EXPECT_EQ(text, c.out) << c.in;
  }
}

class MarkupFragmentTest : public BuilderTest {};

TEST_F(MarkupFragmentTest, FragmentParsesInTheTargetsRules) {
  StandaloneTarget target(find_rules_file(nullptr, nullptr, "qvapp4.qvr", true));
  // Stays false if the parse raises, because the assignment in the lambda is then never reached;
  // the assertion reports both kinds of failure.
  bool ok = false;
  catch_frame([&] { ok = parse_html_fragment_into(target, "<I>x</I>  y", false); },
              [] { set_pending_failure(nullptr); });
  ASSERT_TRUE(ok) << all_alerts();
  // The two blanks before y have become one.
  EXPECT_EQ(dump(target), "<I>x</I> y");
}

TEST_F(MarkupFragmentTest, ListItemsWithoutTheirListStaySiblings) {
  StandaloneTarget target(find_rules_file(nullptr, nullptr, "qvapp4.qvr", true));
  bool ok = false;
  catch_frame([&] { ok = parse_html_fragment_into(target, "<LI>one<LI>two", false); },
              [] { set_pending_failure(nullptr); });
  ASSERT_TRUE(ok) << all_alerts();
  // The missing end tags are supplied, but no list element is put around the items.
  EXPECT_EQ(dump(target), "<LI>one</LI><LI>two</LI>");
}

}  // namespace

namespace {

// A document built from a page as the product imports HTML.
std::unique_ptr<Document> page_document(const std::string& text) {
  auto document = std::make_unique<Document>();
  DocumentTarget target(*document);
  HtmlLoader loader(&batch_loader_application());
  // On failure the unfinished document is freed with its unique_ptr and the caller gets null,
  // which each test asserts against before using the page.
  if (!parse_stream(loader, target, text)) return nullptr;
  return document;
}

// The first node of the element in document order.
DocNode* find_element(Document& document, const char* name) {
  // The name is looked up through the document's rules, so this must not be called for a document
  // whose rules() is null.
  int id = document.rules()->elementRules().elementIndexByName(name);
  for (DocNode* n = document.root(); n; n = n->nextInTree())
    if (n->isElement() && n->elementId() == id) return n;
  return nullptr;
}

TEST_F(MarkupFragmentTest, FragmentDocumentWithoutRulesHoldsTheTextAsWritten) {
  Document context;
  std::unique_ptr<Document> fragment(parse_html_fragment_document("<B>x</B> &amp;", context));
  ASSERT_NE(fragment, nullptr);
  EXPECT_EQ(fragment->rules(), nullptr);
  DocumentTarget target(*fragment);
  // Without rules the entity is not resolved: the dump still shows &amp; as it was typed.
  EXPECT_EQ(dump(target), "<B>x</B> &amp;");
}

TEST_F(MarkupFragmentTest, FragmentDocumentUsesTheContextsRules) {
  std::unique_ptr<Document> page = page_document("<P>text");
  ASSERT_NE(page, nullptr) << all_alerts();
  std::unique_ptr<Document> fragment(parse_html_fragment_document("<B>x</B> y", *page));
  ASSERT_NE(fragment, nullptr) << all_alerts();
  // The pointers are compared, so the fragment has to share the page's rules object and not hold
  // an equal copy.
  EXPECT_EQ(fragment->rules(), page->rules());
  DocumentTarget target(*fragment);
  EXPECT_EQ(dump(target), "<B>x</B> y");
  EXPECT_EQ(parse_html_fragment_document(nullptr, *page), nullptr);
}

TEST_F(MarkupFragmentTest, WhereAFragmentMayBePasted) {
  std::unique_ptr<Document> page = page_document("<P>text<UL><LI>item</UL>");
  ASSERT_NE(page, nullptr) << all_alerts();
  // Both refusals below depend on the rules, so checking is switched on before any placement is
  // asked.
  page->setCheckingMode(RulesChecker::kOn);
  DocNode* p = find_element(*page, "P");
  // The page text has no TITLE tag; the element comes from the loader, and the assertion below
  // makes sure that it is there.
  DocNode* title = find_element(*page, "TITLE");
  ASSERT_TRUE(p && title);
  std::unique_ptr<Document> inline_text(parse_html_fragment_document("<B>x</B>", *page));
  std::unique_ptr<Document> item(parse_html_fragment_document("<LI>x</LI>", *page));
  ASSERT_TRUE(inline_text && item) << all_alerts();
  struct Placement {
    const char* name;
    Document& fragment;
    // Equal start and end make an empty range, a caret: nothing is replaced by the paste.
    DocLocation at;
    bool fits;
  } cases[] = {
      {"inline text in a paragraph", *inline_text, DocLocation(p, 2, 2), true},
      {"inline text in the title", *inline_text, DocLocation(title, 0, 0), false},
      {"a list item in a paragraph", *item, DocLocation(p, 2, 2), false},
  };
  for (Placement& c : cases) EXPECT_EQ(can_paste_html_fragment(c.fragment, *page, c.at), c.fits) << c.name;
}

}  // namespace

namespace {

// The pasted entities keep their own definitions though the page declared
// other entities first, at the positions the fragment uses for them.
TEST_F(MarkupFragmentTest, PastedEntitiesKeepTheirDefinitions) {
  std::unique_ptr<Document> page = page_document("<P>&fnof;&Alpha;x");
  ASSERT_NE(page, nullptr) << all_alerts();
  std::unique_ptr<Document> fragment(Document::withRules(page->rules()));
  ASSERT_TRUE(parse_into_document(*fragment, "&amp;&lt;")) << all_alerts();
  DocLocation at(page->root(), 0, 0);
  // The fragment brings amp and lt into a page that already has fnof and Alpha, so an entity
  // reference carried over by position alone would mean another entity.
  page->insertDocument(at, fragment.get());
  Document::takeAddedEntities();
  for (const char* name : {"amp", "lt", "fnof", "Alpha"}) {
    const EntityTable& own = page->entities();
    // Looked up by name because the merge may give an entity another position. The page's own two
    // names are in the list to show that they were not overwritten.
    uint16_t i = own.indexOf(name);
    ASSERT_NE(i, EntityTable::kNone) << name;
    DeclRef ref = page->entities().findInRulesSets(name);
    EXPECT_EQ(std::string(own.text(i)), page->entities().refText(ref)) << name;
  }
}

}  // namespace
