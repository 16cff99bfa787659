// TagStringParser over a page imported with the product's HTML rules: what
// a typed tag or reference reads as, every error with its place, and the
// chain of conditions over a small tree.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/build/document_builder_attributes.h"
#include "document/build/document_builder_target.h"
#include "document/tree/element_node.h"
#include "document/build/html_loader.h"
#include "document/build/html_loader_unknown_markup.h"
#include "document/editing/tag_string_parser.h"
#include "sgml/editable_rules.h"
#include "tests/document/build/document_builder_fixture_test.h"

namespace {

// Imports one small page in SetUp, so that each test starts with a document that has rules and a
// tree, and with a parser that holds no items. The DIV holds two P elements, and just the first
// has ALIGN and a B inside, which the chain test relies on.
class TagStringParserTest : public builder_test::BuilderTest {
 protected:
  void SetUp() override {
    BuilderTest::SetUp();
    doc = std::make_unique<Document>();
    const std::string page =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
        "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY>"
        "<DIV CLASS=\"box\"><P ALIGN=\"center\">one <B>two</B></P><P>three</P></DIV></BODY></HTML>\n";
    bool ok = false;
    {
      // The target and loader live in this block alone, so both are destroyed before the rules are
      // checked and the parser is built on the finished document.
      DocumentTarget target(*doc);
      HtmlLoader loader(&batch_loader_application());
      ok = builder_test::parse_stream(loader, target, page);
    }
    // A skip here in SetUp keeps the test body from running, so no test meets the null parser that
    // is left when the rules are not there.
    if (!ok || !doc->rules()) GTEST_SKIP() << "the HTML rules were not built";
    parser = std::make_unique<TagStringParser>(doc.get());
  }

  // The first node of the element in document order.
  DocNode* first(const char* name, int skip = 0) {
    int id = doc->elementRules()->elementIndexByName(name);
    // skip is tested last, so it goes down only on an element of the right name: first("P", 1)
    // passes the centred P with skip 1 and returns the next P with skip 0.
    for (DocNode* n = doc->root(); n; n = n->nextInTree())
      if (n->isElement() && n->elementId() == id && skip-- == 0) return n;
    return nullptr;
  }

  // Members are destroyed in reverse order, so the parser goes before the document whose pointer
  // it was given.
  std::unique_ptr<Document> doc;
  std::unique_ptr<TagStringParser> parser;
};

struct ParseCase {
  const char* text;
  bool onlyElements;
  bool allowTrailing;
  // How far parse got into the text: 3 for "<P>after", which is the offset just past the tag, and
  // 0 when no tag or reference was read.
  int answer;
  const char* name;  // of the newest item; null: no item added
};

TEST_F(TagStringParserTest, WhatATextReadsAs) {
  const ParseCase cases[] = {
      {"", false, false, 0, nullptr},
      {"", true, false, 0, nullptr},
      {"   ", false, false, 0, nullptr},
      {" \t ", true, false, 0, nullptr},
      {"plain words", false, false, 0, nullptr},
      {"&nbsp;", false, false, 6, "nbsp"},
      {"&nbsp", false, false, 5, "nbsp"},  // the name runs to the end
      {"<P>", false, false, 3, "P"},
      {"< P >", true, false, 5, "P"},
      {"<P ALIGN='center'", false, false, 17, "P"},  // the tag runs to the end
      {"<P>after", false, true, 3, "P"},
      {"<.COMMENT>", false, false, 10, ".COMMENT"},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    // parse adds to the list it finds, so the list is emptied first; a null newest item then shows
    // that this text added nothing.
    parser->freeItems();
    // -1 is not an expected status, so the 1 checked below must have been written by parse.
    int status = -1;
    EXPECT_EQ(parser->parse(c.text, c.onlyElements, c.allowTrailing, &status), c.answer);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(parser->errorMessage(), nullptr);
    EXPECT_EQ(parser->errorOffset(), -1);
    if (!c.name) {
      EXPECT_EQ(parser->newestItem(), nullptr);
      continue;
    }
    ASSERT_NE(parser->newestItem(), nullptr);
    EXPECT_EQ(parser->newestItem()->name(), c.name);
  }
  parser->freeItems();
  ASSERT_EQ(parser->parse("<.COMMENT>", false, false), 10);
  EXPECT_TRUE(parser->firstItem()->isComment());
  EXPECT_FALSE(parser->firstItem()->isRealElement());
  parser->freeItems();
  ASSERT_EQ(parser->parse("&nbsp;", false, false), 6);
  EXPECT_TRUE(parser->firstItem()->isEntity());
}

TEST_F(TagStringParserTest, QuotesOfOneKindHoldTheOther) {
  ASSERT_GT(parser->parse("<P TITLE='say \"hi\"' LANG=\"it's\">", false, false), 0);
  // The patterns come in typed order without their outer quotes; a double quote inside single
  // ones, or an apostrophe inside double ones, is an ordinary character of the value.
  AttributePatternList* patterns = parser->firstItem()->patterns();
  ASSERT_NE(patterns, nullptr);
  ASSERT_EQ(patterns->count(), 2u);
  EXPECT_STREQ(patterns->textAt(0), "say \"hi\"");
  EXPECT_STREQ(patterns->textAt(1), "it's");
}

TEST_F(TagStringParserTest, ErrorsAndTheirPlaces) {
  struct Case {
    const char* text;
    bool onlyElements;
    const char* message;
    // Offset of the character at fault: in "&nbsp;x" it is 5, the semicolon before the stray x,
    // and in "<P ALIGN=" it is 9, the length of the text, as the quote is missing at its end.
    long offset;
  } cases[] = {
      {"&nbsp;", true, "Only elements allowed", 0},
      {"  words", true, "Only elements allowed", 2},
      {"&nbsp;x", false, "Entity name cannot be followed by text", 5},
      {"<P>x", false, "Element name cannot be followed by text", 2},
      {"&nosuchname;", false, "Invalid entity name", 1},
      {"&", false, "Invalid entity name", 1},
      {"<NOSUCH>", false, "Invalid element name", 1},
      {"<  >", false, "Invalid element name", 3},
      {"<P FOO='x'>", false, "Bad attribute name", 3},
      {"<.COMMENT ALIGN='x'>", false, "Bad attribute name", 10},
      {"<P ALIGN 'x'>", false, "Missing =", 9},
      {"<P ALIGN=x>", false, "Missing quote", 9},
      {"<P ALIGN=", false, "Missing quote", 9},
      {"<P ALIGN='x>", false, "Missing quote", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    parser->freeItems();
    int status = -1;
    EXPECT_EQ(parser->parse(c.text, c.onlyElements, false, &status), -1);
    ASSERT_NE(parser->errorMessage(), nullptr);
    EXPECT_STREQ(parser->errorMessage(), c.message);
    EXPECT_EQ(parser->errorOffset(), c.offset);
    // No half-made item stays behind.
    EXPECT_EQ(parser->newestItem(), nullptr);
    // The status parts the errors in two: 0 when reading had reached the attributes, 1 when the
    // failure lay in the name or in what stands around it.
    bool attributePart = std::string(c.message).find("attribute") != std::string::npos ||
                         std::string(c.message).find("Missing") != std::string::npos;
    EXPECT_EQ(status, attributePart ? 0 : 1);
  }
  // A value that does not compile as a pattern: the compiler's message
  // at the value's start.
  parser->freeItems();
  parser->optionA = 1;
  EXPECT_EQ(parser->parse("<P ALIGN='a(b'>", false, false), -1);
  EXPECT_NE(parser->errorMessage(), nullptr);
  EXPECT_EQ(parser->errorOffset(), 10);
}

TEST_F(TagStringParserTest, ASecondParseAddsAnItemAndTheFirstStaysCurrent) {
  ASSERT_EQ(parser->parse("<DIV>", false, false), 5);
  ASSERT_EQ(parser->parse("<P ALIGN=\"center\">", false, false), 18);
  // firstItem gives the oldest item still to be matched, here the DIV, while the older links lead
  // from the newest item back to it.
  EXPECT_EQ(parser->firstItem()->name(), "DIV");
  EXPECT_STREQ(parser->currentName(), "DIV");
  EXPECT_EQ(parser->newestItem()->name(), "P");
  EXPECT_EQ(parser->newestItem()->older(), parser->firstItem());
  // A failed third parse leaves the list as it was.
  EXPECT_EQ(parser->parse("<B FOO='x'>", false, false), -1);
  EXPECT_EQ(parser->newestItem()->name(), "P");
}

TEST_F(TagStringParserTest, ChainOfConditionsOverATree) {
  DocNode* b = first("B");
  DocNode* centred = first("P");
  DocNode* plain = first("P", 1);
  ASSERT_TRUE(b && centred && plain);
  // Items are conditions from the outside in: the DIV has to be met before the P is tried, so the
  // order of these two parses matters.
  ASSERT_GT(parser->parse("<DIV CLASS='box'>", false, false), 0);
  ASSERT_GT(parser->parse("<P ALIGN='center'>", false, false), 0);

  EXPECT_TRUE(parser->applyToAncestors(b));
  EXPECT_TRUE(parser->atEnd());
  EXPECT_TRUE(parser->firstItem() == nullptr);
  EXPECT_FALSE(parser->applyNext(b));  // nothing current

  // Leaving the P makes it current again; leaving the DIV then the DIV.
  EXPECT_FALSE(parser->unwind(centred));
  EXPECT_STREQ(parser->currentName(), "P");
  EXPECT_FALSE(parser->unwind(b));  // not the DIV: nothing moves
  EXPECT_STREQ(parser->currentName(), "P");
  EXPECT_TRUE(parser->applyNext(centred));
  EXPECT_FALSE(parser->unwind(centred));
  EXPECT_FALSE(parser->unwind(centred->parent()));
  EXPECT_STREQ(parser->currentName(), "DIV");
  // unwind took back the DIV's match, so its count is 0 again and the next walk starts the chain
  // afresh.
  EXPECT_TRUE(parser->newestItem()->older()->matchCount() == 0);

  // The second P has no ALIGN: the chain stops at the DIV.
  EXPECT_FALSE(parser->applyToAncestors(plain));
  EXPECT_STREQ(parser->currentName(), "P");
  EXPECT_TRUE(parser->newestItem()->older()->matchedOnce());
  EXPECT_FALSE(parser->newestItem()->matchedAtAll());
}

TEST_F(TagStringParserTest, PatternsSetTheAttributesOfANewElement) {
  ASSERT_GT(parser->parse("<P ALIGN='right' TITLE='t'>", false, false), 0);
  ElementNode p(doc->elementRules()->elementIndexByName("P"));
  BuilderAttributeRules rules(*doc->elementRules());
  parser->firstItem()->applyPatterns(p, rules);
  EXPECT_EQ(p.attributesText(rules), "ALIGN=\"right\" TITLE=\"t\"");
  // The round trip: an element given its attributes from the patterns has to meet the condition
  // made of the same patterns.
  EXPECT_TRUE(parser->firstItem()->matches(&p));
}

}  // namespace
