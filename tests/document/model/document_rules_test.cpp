// A document made for the compiled HTML rules: what it takes from them,
// element usage, attributes, copies, and reading a saved document's rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/tree/element_node.h"
#include "document/tree/reference_nodes.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/editable_rules.h"
#include "sgml/rules_registry.h"
#include "document_fixture.h"
#include "tests/document/tree/tree_fixture.h"

using doctest::TempStream;

namespace {

// Builds documents on compiled HTML rules and checks what they take from them and what a copy, a
// clone or a stored form keeps. SetUp loads the rules and skips the test when there are none. The
// fixture owns the rules and the documents borrow them through rules.get(), so a document must go
// before the fixture does; being local to the test body, they do. append places a new element
// after the root's present content. Failure state is reset before and after a test, so a pending
// failure cannot reach the next one.
struct RulesDocumentTest : ::testing::Test {
  std::unique_ptr<CompiledRules> rules;
  void SetUp() override {
    reset_failure_state();
    rules = doctest::html_rules();
    if (!rules) GTEST_SKIP() << "no compiled rules at " << doctest::html_rules_path();
  }
  void TearDown() override { reset_failure_state(); }
  int element(const char* name) { return element_index_by_name(rules->elementRules(), name); }
  ElementNode* append(Document& doc, const char* name) {
    auto* node = new ElementNode(element(name));
    DocLocation at(doc.root(), doc.root()->length(), doc.root()->length());
    doc.insertNodeAt(at, node);
    return node;
  }
};

TEST_F(RulesDocumentTest, TheDocumentTypeComesFromTheRulesUntilItsOwnIsSet) {
  std::unique_ptr<Document> doc(Document::withRules(rules.get()));
  EXPECT_STREQ(doc->docTypeName(), rules->identifier().docTypeName());
  EXPECT_STREQ(doc->publicId(), rules->identifier().publicId());
  EXPECT_EQ(doc->docTypeElement(), element(rules->identifier().docTypeName()));
  EXPECT_EQ(doc->rulesChecker().rules(), &rules->elementRules());
  EXPECT_NE(doc->entities().defaultIndex(), EntityTable::kNone);
  // From here the document's own type wins as a whole: the null public id is answered as null and
  // does not fall back to the identifier of the rules.
  doc->setDocType("BODY", nullptr, nullptr);
  EXPECT_EQ(doc->docTypeElement(), element("BODY"));
  EXPECT_EQ(doc->publicId(), nullptr);
}

TEST_F(RulesDocumentTest, ElementUsageCountsEveryElement) {
  std::unique_ptr<Document> doc(Document::withRules(rules.get()));
  ElementNode* p = append(*doc, "P");
  append(*doc, "P");
  // B goes inside the first P, so the count has to reach below the top level.
  DocLocation inside(p, 0, 0);
  doc->insertNodeAt(inside, new ElementNode(element("B")));
  const std::vector<ElementUsage>& usage = doc->elementUsage();
  // The table has one entry per element of the rules and is indexed by element index, so BODY has
  // an entry with count 0 although the document has none.
  ASSERT_EQ(usage.size(), static_cast<size_t>(rules->elementRules().elementCount()));
  EXPECT_EQ(usage[static_cast<size_t>(element("P"))].count, 2u);
  EXPECT_EQ(usage[static_cast<size_t>(element("B"))].count, 1u);
  EXPECT_EQ(usage[static_cast<size_t>(element("BODY"))].count, 0u);
  EXPECT_STREQ(usage[static_cast<size_t>(element("P"))].name, "P");
  // Counting again starts from zero.
  EXPECT_EQ(doc->elementUsage()[static_cast<size_t>(element("P"))].count, 2u);
}

TEST_F(RulesDocumentTest, EditableAttributesAndReadOnlyPlaces) {
  std::unique_ptr<Document> doc(Document::withRules(rules.get()));
  ElementNode* body = append(*doc, "BODY");
  EXPECT_TRUE(doc->hasEditableAttributes(body));
  EXPECT_FALSE(doc->hasEditableAttributes(doc->root()));
  EXPECT_TRUE(doc->isReadOnlyAt(nullptr));
  // A location without a node counts as read-only, just as a null location does.
  DocLocation detached(nullptr, 0, 0);
  EXPECT_TRUE(doc->isReadOnlyAt(&detached));
  DocLocation in_body(body, 0, 0);
  EXPECT_FALSE(doc->isReadOnlyAt(&in_body));
  // The flag sits on the container, yet it changes the answer for a location inside it. Or-ing it
  // in keeps the other flags of the node.
  body->setFlags(body->flags() | node_flag::kReadOnly);
  EXPECT_TRUE(doc->isReadOnlyAt(&in_body));
}

TEST_F(RulesDocumentTest, CloningNeedsTheSameRules) {
  std::unique_ptr<Document> doc(Document::withRules(rules.get()));
  append(*doc, "P");
  std::unique_ptr<Document> same(doc->cloneIfSameRules(rules.get()));
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(doctest::dump(same->root()), doctest::dump(doc->root()));
  EXPECT_EQ(same->rules(), rules.get());
  Document* other = nullptr;
  // Rules that differ raise a failure instead of answering null. The frame then answers false, the
  // assignment to other is not reached, and the handler has to clear the pending failure itself.
  bool done = catch_frame([&] { other = doc->cloneIfSameRules(nullptr); },
                          [] {
                            EXPECT_EQ(current_failure()->kind(), AppFail::OutOfMemory);
                            set_pending_failure(nullptr);
                          });
  EXPECT_FALSE(done);
  EXPECT_EQ(other, nullptr);
}

TEST_F(RulesDocumentTest, ACopyTakesTablesAndStringsButNotTheTree) {
  std::unique_ptr<Document> doc(Document::withRules(rules.get()));
  doc->defineTextEntity("e", "E");
  doc->setDocType("HTML", "-//X//DTD//EN", nullptr);
  doc->setCheckingMode(0);
  append(*doc, "P");
  Document copy(*doc);
  EXPECT_EQ(copy.rules(), rules.get());
  EXPECT_NE(copy.entities().indexOf("e"), EntityTable::kNone);
  EXPECT_STREQ(copy.publicId(), "-//X//DTD//EN");
  EXPECT_EQ(copy.checkingMode(), 0);
  // The P appended above shows that the tree stays behind: the copy has a root of its own, without
  // children and owned by the copy.
  EXPECT_EQ(copy.root()->firstChild(), nullptr);
  EXPECT_EQ(copy.root()->owner(), &copy);
}

TEST_F(RulesDocumentTest, RegisteredRulesCountOneUsePerDocument) {
  RulesRegistry& registry = rules_registry();
  CompiledRules* shared = nullptr;
  catch_frame([&] { shared = registry.rulesFromFile(doctest::html_rules_path().c_str(), true); },
              [] { set_pending_failure(nullptr); });
  ASSERT_NE(shared, nullptr);
  // Taken after loading, so the checks below count from whatever uses already exist.
  int base = registry.useCount(shared);
  {
    std::unique_ptr<Document> doc(Document::withRules(shared));
    EXPECT_EQ(registry.useCount(shared), base + 1);
    Document copy(*doc);
    EXPECT_EQ(registry.useCount(shared), base + 2);
    // The uses go base + 1 for doc, base + 2 with the copy, and back to base + 1 here. Leaving the
    // block must then drop just the copy's use, since doc has already given up its own.
    doc->releaseRules();
    EXPECT_EQ(doc->rules(), nullptr);
    EXPECT_EQ(registry.useCount(shared), base + 1);
  }
  EXPECT_EQ(registry.useCount(shared), base);
  // Gives back the use taken by rulesFromFile above.
  registry.release(shared);
}

TEST_F(RulesDocumentTest, ReadingStoredRulesKeepsThemAndTheEntityTable) {
  std::unique_ptr<Document> doc(Document::withRules(rules.get()));
  doc->defineTextEntity("e", "E");
  ElementNode* p = append(*doc, "P");
  DocLocation inside(p, 0, 0);
  doc->insertNodeAt(inside, new EntityRefNode(doc->entities().indexOf("e")));
  TempStream temp;
  doc->write(temp.stream());
  temp.rewind();
  // The reading document is made on the same rules, but the stored rules and entity table are kept
  // beside its own and answered separately.
  std::unique_ptr<Document> back(Document::withRules(rules.get()));
  bool read = catch_frame([&] { back->readStoredRules(temp.stream()); }, [] { set_pending_failure(nullptr); });
  ASSERT_TRUE(read);
  ASSERT_NE(back->storedRules(), nullptr);
  EXPECT_EQ(back->storedRules()->elementCount(), rules->elementRules().elementCount());
  EXPECT_STREQ(back->storedRules()->elementName(element("P")), "P");
  ASSERT_NE(back->storedEntityTable(), nullptr);
  EXPECT_NE(back->storedEntityTable()->indexOf("e"), EntityTable::kNone);
  // One reference was written, so one use is expected: restoring the table and the node must not
  // count it twice.
  EXPECT_EQ(back->entities().useCount(back->entities().indexOf("e")), 1u);
  EXPECT_EQ(doctest::dump(back->root()), doctest::dump(doc->root()));
  // The read has to end exactly at the last byte written, or whatever follows in a stream would be
  // read from the wrong place.
  EXPECT_EQ(temp.stream().tell(), static_cast<int64_t>(temp.bytes().size()));
}

}  // namespace
