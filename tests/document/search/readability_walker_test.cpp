// The readability and statistics walks: the figures of small pages with
// and without the proofing layer's syllable entry, every statistics
// counter over a page holding each kind of node, and the number forms the
// dialogs show.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "document/build/html_loader.h"
#include "document/build/html_loader_unknown_markup.h"
#include "document/editing/document_services.h"
#include "document/model/document.h"
#include "document/search/readability_walker.h"
#include "document/search/search_node_path.h"
#include "document/tree/doc_root_node.h"
#include "sgml/editable_rules.h"
#include "tests/document/build/document_builder_fixture_test.h"

namespace {

const char* kDoctype = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n";

std::unique_ptr<Document> load_page(const std::string& page) {
  auto doc = std::make_unique<Document>();
  DocumentTarget target(*doc);
  HtmlLoader loader(&batch_loader_application());
  if (!builder_test::parse_stream(loader, target, page) || !doc->rules()) return nullptr;
  return doc;
}

// The engine's answer for the tests: "syllable" breaks twice, "happy"
// once, "broken" fails; every other word is unknown to it.
int test_breaks(const char* word) {
  if (std::strcmp(word, "syllable") == 0) return 2;
  if (std::strcmp(word, "happy") == 0) return 1;
  if (std::strcmp(word, "broken") == 0) return -1;
  return 0;
}

class ReadabilityWalkerTest : public builder_test::BuilderTest {
 protected:
  void TearDown() override {
    document_services().proofing.syllableBreaks = nullptr;
    BuilderTest::TearDown();
  }
  std::unique_ptr<Document> body(const std::string& content) {
    auto doc = load_page(std::string(kDoctype) + "<HTML><HEAD><TITLE></TITLE></HEAD><BODY>" + content +
                         "</BODY></HTML>");
    if (!doc) ADD_FAILURE() << "the HTML rules were not built";
    return doc;
  }
  int elementId(Document& doc, const char* name) {
    return element_index_by_name(*doc.elementRules(), name);
  }
};

TEST_F(ReadabilityWalkerTest, ReadabilityFiguresOfSmallPages) {
  struct Case {
    const char* content;
    bool engine;
    int words, sentences, syllables;
    const char* perWord;
    const char* perSentence;
    const char* grade;
  } cases[] = {
      // Unknown words take one syllable per four letters, rounded up.
      {"<P>abcdefghi</P>", false, 1, 0, 3, "3", "0", "0"},
      {"<P>abcdefgh</P>", false, 1, 0, 2, "2", "0", "0"},
      // 10 words, 15 syllables, 2 sentences: grade 4.06.
      {"<P>abcde ab ab ab abcde. abcde ab ab ab abcde.</P>", false, 10, 2, 14, "1.4", "5", "2.9"},
      {"<P>abcde abcde ab ab ab. abcde abcde abcde ab ab.</P>", false, 10, 2, 15, "1.5", "5", "4.1"},
      // Without a sentence end there is no grade.
      {"<P>one two three</P>", false, 3, 0, 4, "1.3", "0", "0"},
      // A comment's words and a processing instruction's do not count.
      {"<P>one <!-- two three --> four<?pi five six?></P>", false, 2, 0, 2, "1", "0", "0"},
      // The engine's breaks: 1 + the breaks, the fallback for the rest.
      {"<P>syllable happy words.</P>", true, 3, 1, 3 + 2 + 2, "2.3", "3", "13.1"},
      {"<P>syllable happy words.</P>", false, 3, 1, 2 + 2 + 2, "2", "3", "9.2"},
      {"", false, 0, 0, 0, "0", "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    document_services().proofing.syllableBreaks = c.engine ? test_breaks : nullptr;
    auto doc = body(c.content);
    if (!doc) return;
    ReadabilityWalker walker(doc.get());
    EXPECT_TRUE(walker.run(false));
    EXPECT_EQ(walker.wordCount(), c.words);
    EXPECT_EQ(walker.sentenceCount(), c.sentences);
    EXPECT_EQ(walker.syllableCount(), c.syllables);
    EXPECT_EQ(readability_ratio_text(walker.syllablesPerWord()), c.perWord);
    EXPECT_EQ(readability_ratio_text(walker.wordsPerSentence()), c.perSentence);
    EXPECT_EQ(readability_ratio_text(walker.readingGrade()), c.grade);
  }
}

TEST_F(ReadabilityWalkerTest, ExcludedElementsIgnoredSectionsAndEntityTexts) {
  auto doc = load_page(std::string("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" [\n"
                                   "<!ENTITY motto \"Words count here.\">\n]>\n") +
                       "<HTML><HEAD><TITLE></TITLE></HEAD><BODY><P>one &motto;</P><P>two <B>three four</B></P>"
                       "<![ IGNORE [ five six ]]></BODY></HTML>");
  ASSERT_NE(doc, nullptr);
  ReadabilityWalker walker(doc.get());
  EXPECT_TRUE(walker.run(false));
  // one + the entity's three words + two three four; the ignored section
  // counts nothing.
  EXPECT_EQ(walker.wordCount(), 7);
  EXPECT_EQ(walker.sentenceCount(), 1);
  uint16_t bold = static_cast<uint16_t>(elementId(*doc, "B"));
  EXPECT_TRUE(walker.run(false, &bold, 1));
  EXPECT_EQ(walker.wordCount(), 5);
}

TEST_F(ReadabilityWalkerTest, AnEngineFailureEndsTheWalkKeepingTheCounts) {
  document_services().proofing.syllableBreaks = test_breaks;
  auto doc = body("<P>one happy broken words</P>");
  ASSERT_NE(doc, nullptr);
  ReadabilityWalker walker(doc.get());
  EXPECT_FALSE(walker.run(false));
  EXPECT_EQ(walker.wordCount(), 3);
  EXPECT_EQ(walker.syllableCount(), 1 + 2);
}

TEST_F(ReadabilityWalkerTest, SelectionMeasuresOnlyItsRange) {
  auto doc = body("<P>one two three</P><P>four five</P>");
  ASSERT_NE(doc, nullptr);
  DocNode* second = nullptr;
  for (DocNode* n = doc->root(); n; n = n->nextInTree())
    if (search_node_path(n, *doc) == "HTML/BODY/P[2]") second = n;
  ASSERT_NE(second, nullptr);
  ReadabilityWalker walker(doc.get());
  walker.selectContent(second);
  EXPECT_TRUE(walker.run(true));
  EXPECT_EQ(walker.wordCount(), 2);
  // Without the flag the whole document counts, whatever the range.
  walker.selectContent(second);
  EXPECT_TRUE(walker.run(false));
  EXPECT_EQ(walker.wordCount(), 5);
}

TEST_F(ReadabilityWalkerTest, StatisticsOfAPageWithEveryKindOfNode) {
  auto doc = load_page(builder_test::read_file(std::string(QV_SOURCE_DIR) + "/tests/fixtures/proofing/stats_page.htm"));
  ASSERT_NE(doc, nullptr);
  ReadabilityWalker walker(doc.get());
  EXPECT_TRUE(walker.runStatistics());
  struct Figure {
    const char* name;
    double got;
    double expected;
  } figures[] = {
      // Every text: the title, the paragraphs, the comment, the processing
      // instruction and both marked sections.
      {"characters", static_cast<double>(walker.characterCount()), 161},
      // The entity's five words count, and the ignored section's three.
      {"words", static_cast<double>(walker.wordCount()), 36},
      {"elements", static_cast<double>(walker.elementCount()), 7},
      // "Stats page", the three paragraphs' own texts.
      {"element characters", static_cast<double>(walker.elementCharacterCount()), 10 + 34 + 16 + 11},
      {"marked sections", static_cast<double>(walker.markedSectionCount()), 2},
      {"parameter entities", static_cast<double>(walker.parameterEntityCount()), 2},
      {"comments", static_cast<double>(walker.commentCount()), 1},
      {"processing instructions", static_cast<double>(walker.processingInstructionCount()), 1},
      // &#233; is read as the character itself; &#SPACE; stays a reference.
      {"character references", static_cast<double>(walker.characterReferenceCount()), 1},
      {"internal entities", static_cast<double>(walker.internalEntityCount()), 1},
      {"external data entities", static_cast<double>(walker.externalDataEntityCount()), 1},
      {"external entities", static_cast<double>(walker.externalEntityCount()), 1},
      {"entities defined", static_cast<double>(walker.entitiesDefined()), 3},
      // HTML, HEAD, TITLE, BODY and P of the rules' element types.
      {"element types used", static_cast<double>(walker.elementTypesUsed()), 5},
      {"characters per element", walker.charactersPerElement(), 71.0 / 7},
      {"percent of types", walker.elementTypesUsedPercent(), 5.0 / doc->elementRules()->elementCount() * 100},
  };
  for (const Figure& f : figures) EXPECT_DOUBLE_EQ(f.got, f.expected) << f.name;
}

TEST(ReadabilityNumberForm, RatiosAndElementUsage) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {{12.0, "12"}, {12.5, "12.5"}, {4.06, "4.1"}, {0, "0"}, {-2.04, "-2"}, {1234567.25, "1234567.2"},
               {0.96, "1"}};
  for (const Case& c : cases) EXPECT_EQ(readability_ratio_text(c.value), c.text) << c.value;
  EXPECT_EQ(element_usage_text(12, 12.0 / 48 * 100), "12 (25%)");
  EXPECT_EQ(element_usage_text(1, 1.0 / 3 * 100), "1 (33.3%)");
  EXPECT_EQ(element_usage_text(0, 0), "0");
}

}  // namespace
