// Validation by parsing: pages read with the product's HTML rules, made
// invalid by tree edits, and the place the first error selects.
#include "document/editing/validate_by_parsing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/writer/doc_writer.h"
#include "document/model/document.h"
#include "document/build/document_builder.h"
#include "document/tree/element_node.h"
#include "document/tree/text_node.h"
#include "sgml/editable_rules.h"
#include "tests/document/build/document_builder_fixture_test.h"

namespace {

using builder_test::all_alerts;
using builder_test::alerts;

constexpr const char* kDoctype = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n";

// Each test builds a page, edits its tree or its selection, and calls validate, which hands back
// the success flag and the place of the error caret. The alerts are shared state of the test
// support, so they are emptied between the steps that make them and the steps that check them.
class ValidateByParsingTest : public builder_test::BuilderTest {
 protected:
  // A page with the body given.
  std::unique_ptr<Document> page(const std::string& body) {
    auto document = std::make_unique<Document>();
    std::string text = std::string(kDoctype) + "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY>" + body + "</BODY></HTML>";
    EXPECT_TRUE(parse_into_document(*document, text.c_str())) << all_alerts();
    EXPECT_NE(document->rules(), nullptr);
    // Alerts from reading the page are dropped, so that a later check of all_alerts sees what came
    // after.
    alerts().clear();
    return document;
  }
  static int id(Document& document, const char* name) { return document.elementRules()->elementIndexByName(name); }
  // The nth element of that name in document order.
  static DocNode* find(Document& document, const char* name, int nth = 0) {
    int wanted = id(document, name);
    for (DocNode* n = document.root(); n; n = next_in_tree(n)) {
      NodeKind kind = n->nodeKind();
      // elementId is asked of these three kinds alone; nth goes down on a match of the name, so
      // nth 1 gives the second such element.
      bool element = kind == NodeKind::PlainElement || kind == NodeKind::Element || kind == NodeKind::TablePart;
      if (element && n->elementId() == wanted && nth-- == 0) return n;
    }
    return nullptr;
  }
  static DocNode* next_in_tree(DocNode* n) {
    // Document order without recursion: down to the first child, else up to the nearest node with
    // a next sibling. Climbing past the root leaves n null, which ends the walk.
    if (n->firstChild()) return n->firstChild();
    while (n && !n->next()) n = n->parent();
    return n ? n->next() : nullptr;
  }
  static void insert_text(DocNode* node, uint32_t at, const char* text) {
    DocLocation place(node, at, at);
    place.insertText(text, static_cast<uint32_t>(std::strlen(text)));
  }
  // The callers pass a new node and do not delete it: once inserted, it belongs to the tree.
  static void insert_element(DocNode* node, uint32_t at, DocNode* element) {
    DocLocation place(node, at, at);
    place.insertNode(element);
  }
  static void select(Document& document, DocNode* node, uint32_t start, uint32_t end) {
    // validate_by_parsing takes no selection argument; it finds the one kept here by the
    // document's rules checker. With start equal to end the whole document is checked.
    document.rulesChecker().setSelection(node, start, end);
  }

  struct Outcome {
    bool success = false;
    DocNode* node = nullptr;
    uint32_t offset = 0;
  };
  Outcome validate(Document& document, bool noAmpersand = false) {
    Outcome out;
    ValidationRun run;
    run.noAmpersand = noAmpersand;
    // The returned writer marks the place of the error and is null when there is none to show. It
    // is freed at the end of this call, so its node and offset are copied out; as it is a caret,
    // the start alone tells the place.
    std::unique_ptr<DocWriter> error = validate_by_parsing(document, out.success, run);
    if (error) {
      EXPECT_TRUE(error->isCaret());
      out.node = error->node();
      out.offset = error->start();
    }
    return out;
  }
};

TEST_F(ValidateByParsingTest, AValidPageSucceedsWithoutAlerts) {
  auto document = page("<H1>Head</H1><P>One <B>two</B> &amp; three</P><UL><LI>a<LI>b</UL>");
  Outcome out = validate(*document);
  EXPECT_TRUE(out.success);
  EXPECT_EQ(out.node, nullptr);
  EXPECT_EQ(all_alerts(), "");
}

// Typed text whose characters the writer writes as references to the
// rules' character entities validates however often each one comes: a
// reference met a second time reads as well as the first.
TEST_F(ValidateByParsingTest, RepeatedReferencesToTheRulesEntitiesValidate) {
  auto document = page("<P>x</P>");
  insert_text(find(*document, "P"), 1, " say \"hi\" caf\xe9 caf\xe9");
  EntityMapper saved = application_entity_mapper();
  // Gives references for the two characters that occur twice each in the inserted text, and null
  // for the rest.
  application_entity_mapper() = [](unsigned char c) -> const char* {
    return c == '"' ? "&quot;" : c == 0xe9 ? "&eacute;" : nullptr;
  };
  Outcome out = validate(*document);
  // Put back before the checks, since the mapper is shared by the whole program.
  application_entity_mapper() = saved;
  EXPECT_TRUE(out.success);
  EXPECT_EQ(all_alerts(), "");
}

// Each fixture is made invalid by an edit; the error selects a caret.
TEST_F(ValidateByParsingTest, TheFirstErrorBecomesACaretAtItsPlace) {
  {
    SCOPED_TRACE("after a start tag: an element not allowed here");
    auto document = page("<P>ab</P>");
    DocNode* p = find(*document, "P");
    auto* item = new PlainElementNode(id(*document, "LI"));
    insert_element(p, 1, item);
    Outcome out = validate(*document);
    EXPECT_FALSE(out.success);
    // The LI is refused just after its start tag is read, so the caret lies at 0 inside the new
    // item and not in the P around it.
    EXPECT_EQ(out.node, item);
    EXPECT_EQ(out.offset, 0u);
    EXPECT_NE(all_alerts(), "");
  }
  {
    SCOPED_TRACE("text not allowed here, before an element");
    auto document = page("<UL><LI>a</LI><LI>b</LI></UL>");
    DocNode* list = find(*document, "UL");
    insert_text(list, 1, "xy");  // after the first item
    alerts().clear();
    Outcome out = validate(*document);
    EXPECT_FALSE(out.success);
    EXPECT_EQ(out.node, list);
    EXPECT_EQ(out.offset, 1u);
    EXPECT_NE(all_alerts().find("Text not allowed here."), std::string::npos) << all_alerts();
  }
  {
    SCOPED_TRACE("after an end tag: content left incomplete");
    auto document = page("<P>a</P><TABLE><CAPTION>c</CAPTION><TR><TD>x</TD></TR></TABLE>");
    DocNode* table = find(*document, "TABLE");
    // The caption is one position, so deleting from 1 to the end leaves a table without rows; the
    // error comes at the end of what is left, offset 1.
    DocLocation rows(table, 1, table->length());
    rows.deleteRange();
    ASSERT_EQ(table->length(), 1u);
    Outcome out = validate(*document);
    EXPECT_FALSE(out.success);
    EXPECT_EQ(out.node, table);
    EXPECT_EQ(out.offset, 1u);
  }
  {
    SCOPED_TRACE("inside text: an end tag inside a script");
    auto document = page("<P>a</P><SCRIPT type=\"text/javascript\">var x;</SCRIPT>");
    DocNode* script = find(*document, "SCRIPT");
    insert_text(script, 4, "</B>");
    ASSERT_EQ(static_cast<TextNode*>(script)->text().data(), std::string("var </B>x;"));
    Outcome out = validate(*document);
    EXPECT_FALSE(out.success);
    EXPECT_EQ(out.node, script);
    // The inserted end tag covers bytes 4 to 7, and a place at any of them passes.
    EXPECT_GE(out.offset, 4u);
    EXPECT_LE(out.offset, 7u);
  }
}

TEST_F(ValidateByParsingTest, ASelectionIsCheckedInItsPlace) {
  auto document = page("<UL><LI>one <B>two</B> three</LI></UL><P>x</P>");
  DocNode* item = find(*document, "LI");
  DocNode* list = find(*document, "UL");
  // Invalid text elsewhere, before and after the selection.
  insert_text(list, 0, "before");
  DocNode* paragraph = find(*document, "P");
  insert_element(paragraph, 0, new PlainElementNode(id(*document, "LI")));

  // The item's content, valid where it stands: the list is open around it.
  select(*document, item, 0, item->length());
  Outcome out = validate(*document);
  EXPECT_TRUE(out.success) << all_alerts();
  EXPECT_EQ(all_alerts(), "");

  // The whole item, and the text before it in the list.
  select(*document, list, 0, list->length());
  out = validate(*document);
  EXPECT_FALSE(out.success);
  EXPECT_EQ(out.node, list);
  EXPECT_EQ(out.offset, 0u);

  // An empty selection validates the whole document.
  alerts().clear();
  select(*document, item, 2, 2);
  out = validate(*document);
  EXPECT_FALSE(out.success);
  EXPECT_EQ(out.node, list);
}

TEST_F(ValidateByParsingTest, AmpersandsInAttributeValuesPassWithTheOption) {
  auto document = page("<P><A HREF=\"page.htm\">link</A></P>");
  auto* link = static_cast<ElementNode*>(find(*document, "A"));
  BuilderAttributeRules names(document->rules()->elementRules());
  // Set on the tree, the value does not pass through the page's own reading; its bare ampersands,
  // one of them before the name amp without a semicolon, are first read by validate.
  ASSERT_TRUE(link->setAttribute("HREF", names, "find?a=1&b=2&amp=3"));
  Outcome out = validate(*document, true);
  EXPECT_TRUE(out.success) << all_alerts();
  EXPECT_EQ(all_alerts(), "");
}

TEST_F(ValidateByParsingTest, ADocumentWithoutRulesIsReadWithTheRulesOfItsDoctype) {
  Document document;
  std::string text = std::string(kDoctype) + "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><UL>x</UL></BODY></HTML>";
  // The whole page is plain text in the root, so error offsets are offsets in this string.
  document.root()->insertText(0, CountedString(text.c_str()));
  Outcome out = validate(document);
  EXPECT_FALSE(out.success);
  EXPECT_EQ(out.node, document.root());
  // 4 is the length of "<UL>", so at is the place of the x, which may not stand directly in a UL.
  size_t at = text.find("<UL>x") + 4;
  EXPECT_GE(out.offset, at);
  EXPECT_LE(out.offset, at + 1);
  EXPECT_EQ(document.rules(), nullptr);  // the rules the parse took are dropped

  // The counterpart with valid markup shows that the failure above came from the content and not
  // from the missing rules.
  Document valid;
  std::string good = std::string(kDoctype) + "<HTML><HEAD><TITLE>T</TITLE></HEAD><BODY><P>x</BODY></HTML>";
  valid.root()->insertText(0, CountedString(good.c_str()));
  EXPECT_TRUE(validate(valid).success) << all_alerts();
}

}  // namespace
