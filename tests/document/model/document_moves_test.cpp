// Moving nodes and ranges within a document and between two: content,
// declarations and use counts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/tree/marked_section_node.h"
#include "document/tree/reference_nodes.h"
#include "document/tree/text_node.h"
#include "document/tree/counted_string.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory.h"
#include "tests/document/tree/tree_fixture.h"

using doctest::dump;

namespace {

// 999 stands for a name the document does not declare, which keeps it apart from one declared with
// no uses, 0; a declaration left behind after its last use therefore shows.
uint32_t uses(const Document& doc, const char* name) {
  uint16_t id = doc.entities().indexOf(name);
  return id == EntityTable::kNone ? 999 : doc.entities().useCount(id);
}

uint32_t parameter_uses(const Document& doc, const char* name) {
  uint16_t id = doc.parameterEntities().indexOf(name);
  return id == NameDictionary::kNone ? 999 : doc.parameterEntities().useCount(id);
}

DocLocation end_of(Document& doc) { return DocLocation(doc.root(), doc.root()->length(), doc.root()->length()); }

void text(Document& doc, const char* t) {
  DocLocation at = end_of(doc);
  doc.insertTextAt(at, t);
}

void node(Document& doc, DocNode* n) {
  DocLocation at = end_of(doc);
  doc.insertNodeAt(at, n);
}

// Appends a marked section with one parameter, an entity that doc must already declare. The
// parameter is set before the node goes in, as the node cannot reach the document's counts until
// then; the content follows through a location inside it. The tree owns the section returned.
MarkedSectionNode* section(Document& doc, const char* parameter, const char* content) {
  auto* ms = new MarkedSectionNode();
  ms->setParameterCount(1);
  ms->setParameterAt(0, doc.parameterEntities().indexOf(parameter));
  node(doc, ms);
  DocLocation inside(ms, 0, 0);
  doc.insertTextAt(inside, content);
  return ms;
}

const char* parameter_name(const Document& doc, const DocNode* n) {
  auto* ms = static_cast<const MarkedSectionNode*>(n);
  // Indexes belong to each document's own table, so the name has to be looked up in the document
  // that now holds the node.
  return doc.parameterEntities().nameAt(ms->parameterAt(0));
}

struct MovesTest : ::testing::Test {
  // The failure state is shared by the program, so it is reset on both sides of each test, and a
  // failure left by one does not reach the next.
  void SetUp() override { reset_failure_state(); }
  void TearDown() override { reset_failure_state(); }
};

TEST_F(MovesTest, SwappingTwoRangesOfOneDocument) {
  Document doc;
  text(doc, "abcdef");
  DocLocation a(doc.root(), 0, 2);
  DocLocation b(doc.root(), 4, 6);
  doc.swapRanges(a, b, nullptr);
  // The ranges are half open: [0,2) is ab and [4,6) is ef, and the cd between them stays.
  EXPECT_EQ(dump(doc.root()), "12@0'efcdab'");
}

TEST_F(MovesTest, SwappingRangesBetweenDocumentsTakesTheirDeclarations) {
  Document one;
  one.defineTextEntity("e", "E");
  text(one, "ab");
  node(one, new EntityRefNode(one.entities().indexOf("e")));
  Document two;
  text(two, "XY");
  DocLocation a(one.root(), 0, one.root()->length());
  DocLocation b(two.root(), 0, 2);
  one.swapRanges(a, b, &two);
  EXPECT_EQ(dump(one.root()), "12@0'XY'");
  // In a dump, | marks a child within the text and the parentheses give the child as kind@index:
  // here the reference follows ab, at position 2.
  EXPECT_EQ(dump(two.root()), "12@0'ab|'(4@2)");
  EXPECT_EQ(uses(two, "e"), 1u);
  // 0 and not 999: the use moves, while the declaration of e stays in the first document.
  EXPECT_EQ(uses(one, "e"), 0u);
  auto* ref = static_cast<EntityRefNode*>(two.root()->firstChild());
  EXPECT_STREQ(two.entities().nameAt(ref->entityId()), "e");
}

TEST_F(MovesTest, AFailedSwapBetweenDocumentsPutsBothBack) {
  int failed = 0;
  // Run n fails the nth allocation of the swap, on fresh documents. The loop ends with the first
  // run in which no failure fired, because n has then passed the last allocation; 10000 is just a
  // stop against an endless loop.
  for (long n = 1; n < 10000; ++n) {
    Document one;
    one.defineTextEntity("e", "E");
    text(one, "ab");
    node(one, new EntityRefNode(one.entities().indexOf("e")));
    Document two;
    two.defineParameterEntity("p", "IGNORE");
    text(two, "XY");
    section(two, "p", "in");
    std::string before = dump(one.root()) + dump(two.root());
    DocLocation a(one.root(), 0, one.root()->length());
    DocLocation b(two.root(), 0, two.root()->length());
    set_local_alloc_failure(n);
    bool done = catch_frame([&] { one.swapRanges(a, b, &two); }, [] { set_pending_failure(nullptr); });
    bool fired = local_alloc_failure_fired();
    // The injection is switched off before the checks, so that it cannot hit them.
    set_local_alloc_failure(0);
    if (!done) {
      ++failed;
      EXPECT_EQ(dump(one.root()) + dump(two.root()), before) << n;
      EXPECT_EQ(uses(one, "e"), 1u) << n;
      EXPECT_EQ(parameter_uses(two, "p"), 1u) << n;
    } else {
      EXPECT_EQ(uses(two, "e"), 1u) << n;
      EXPECT_EQ(parameter_uses(one, "p"), 1u) << n;
    }
    // Stops after the checks, so the run without a failure is checked as a finished swap too.
    if (!fired) break;
  }
  // Guards against a test that passes without a single failed swap.
  EXPECT_GT(failed, 0);
}

TEST_F(MovesTest, JoiningAndReinsertingAMarkedSectionInAnotherDocument) {
  Document one;
  one.defineParameterEntity("p", "INCLUDE");
  one.defineParameterEntity("q", "IGNORE");
  section(one, "p", "x");
  MarkedSectionNode* second = section(one, "q", "y");
  Document two;
  text(two, "12");
  DocLocation a(second, 0, 0);
  DocLocation b(two.root(), 1, 2);
  // The y joins the x of the section before it, and the emptied section goes into the second
  // document at 1. The 2 in the range given there stays, and q's declaration comes along.
  one.joinAndReinsert(a, b, &two);
  EXPECT_EQ(dump(one.root()), "12@0'|'(11@0'xy')");
  EXPECT_EQ(dump(two.root()), "12@0'1|2'(11@1'')");
  EXPECT_EQ(parameter_uses(one, "q"), 0u);
  EXPECT_EQ(parameter_uses(two, "q"), 1u);
  EXPECT_STREQ(parameter_name(two, two.root()->firstChild()), "q");
}

TEST_F(MovesTest, UnwrappingAndRewrappingWithinOneDocumentKeepsTheCounts) {
  Document doc;
  doc.defineParameterEntity("p", "INCLUDE");
  text(doc, "ab");
  MarkedSectionNode* ms = section(doc, "p", "xy");
  text(doc, "cd");
  DocLocation a(ms, 0, 0);
  DocLocation b(doc.root(), 0, 2);
  // The xy leaves its section and stays in the root, and the section closes round ab instead. It
  // is the same use of p, so the count is still 1.
  doc.rewrapRange(a, b, nullptr);
  EXPECT_EQ(dump(doc.root()), "12@0'|xycd'(11@0'ab')");
  EXPECT_EQ(parameter_uses(doc, "p"), 1u);
}

TEST_F(MovesTest, ReplacingNodesAcrossDocumentsExchangesTheirDeclarations) {
  Document one;
  one.defineTextEntity("e", "E");
  node(one, new EntityRefNode(one.entities().indexOf("e")));
  Document two;
  two.defineTextEntity("g", "G");
  node(two, new EntityRefNode(two.entities().indexOf("g")));
  DocLocation a(one.root()->firstChild(), 0, 0);
  DocLocation b(two.root()->firstChild(), 0, 0);
  one.replaceNodeFrom(a, b, &two);
  auto name = [](const Document& d) {
    return std::string(d.entities().nameAt(static_cast<EntityRefNode*>(d.root()->firstChild())->entityId()));
  };
  EXPECT_EQ(name(one), "g");
  EXPECT_EQ(name(two), "e");
  EXPECT_EQ(uses(one, "g"), 1u);
  EXPECT_EQ(uses(one, "e"), 0u);
  EXPECT_EQ(uses(two, "e"), 1u);
  EXPECT_EQ(uses(two, "g"), 0u);
}

TEST_F(MovesTest, ExchangingMarkedSectionParametersAcrossDocuments) {
  Document one;
  one.defineParameterEntity("p", "IGNORE");
  MarkedSectionNode* x = section(one, "p", "x");
  x->setDeclaredStatus(ms_status::kIgnore);
  Document two;
  two.defineParameterEntity("q", "INCLUDE");
  MarkedSectionNode* y = section(two, "q", "y");
  DocLocation a(x, 0, 0);
  DocLocation b(y, 0, 0);
  one.exchangeMarkedSectionParameters(a, b, &two);
  EXPECT_STREQ(parameter_name(one, x), "q");
  EXPECT_STREQ(parameter_name(two, y), "p");
  EXPECT_EQ(parameter_uses(one, "q"), 1u);
  EXPECT_EQ(parameter_uses(two, "p"), 1u);
  EXPECT_EQ(parameter_uses(one, "p"), 0u);
  EXPECT_EQ(parameter_uses(two, "q"), 0u);
  // Each status fits the new parameter: q reads INCLUDE and p reads IGNORE.
  EXPECT_EQ(x->declaredStatus(), ms_status::kInclude);
  EXPECT_EQ(y->declaredStatus(), ms_status::kIgnore);
}

TEST_F(MovesTest, ADocumentFromAMarkedSectionHoldsItsParameters) {
  Document doc;
  doc.defineParameterEntity("p", "IGNORE");
  MarkedSectionNode* ms = section(doc, "p", "content");
  // fromNode hands over a new document that the caller owns. The section comes across without its
  // content, but with p declared, its text copied and one use counted.
  std::unique_ptr<Document> copy(doc.fromNode(ms));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(dump(copy->root()), "12@0'|'(11@0'')");
  EXPECT_EQ(parameter_uses(*copy, "p"), 1u);
  EXPECT_STREQ(copy->parameterEntities().text(copy->parameterEntities().indexOf("p")), "IGNORE");
  EXPECT_EQ(parameter_uses(doc, "p"), 1u);
}

// Each move that takes a node out and puts it in elsewhere, within one
// document and between two, with an injected failure at every allocation
// in turn: a failed move leaves both trees, the counts and the taking
// location as they were.  The target place is an element whose text is
// one byte short of a growth step, so that putting the node in needs room.
TEST_F(MovesTest, AFailedReinsertionPutsTheNodeBack) {
  enum class Move { JoinAndReinsert, UnwrapAndReinsert, Rewrap, RewrapAsSplit };
  const Move moves[] = {Move::JoinAndReinsert, Move::UnwrapAndReinsert, Move::Rewrap, Move::RewrapAsSplit};
  for (Move move : moves) {
    for (bool across : {false, true}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(move)) + (across ? " across" : " within"));
      int failed = 0;
      bool fired = true;
      for (long n = 1; fired && n < 10000; ++n) {
        Document one;
        one.defineParameterEntity("p", "INCLUDE");
        one.defineParameterEntity("q", "IGNORE");
        text(one, "ab");
        section(one, "p", "x");
        MarkedSectionNode* taken = section(one, "q", "yz");
        text(one, "cd");
        Document two;
        Document& target = across ? two : one;
        TextNode* place = doctest::element(7, std::string(counted_string_growth() * 2 - 2, 't').c_str());
        node(target, place);
        DocLocation a(taken, 0, 0);
        DocLocation b(place, 5, 5);
        // Captures by reference, so the same call gives the state before and after. It takes in
        // the location a, and q of the second document reads 999 while undeclared, so a
        // declaration left by a failed move also shows as a difference.
        auto state = [&] {
          return dump(one.root()) + dump(two.root()) + " p" + std::to_string(parameter_uses(one, "p")) + " q" +
                 std::to_string(parameter_uses(one, "q")) + " q" + std::to_string(parameter_uses(two, "q")) +
                 " a" + std::to_string(a.node()->kind()) + "@" + std::to_string(a.node()->index()) + "[" +
                 std::to_string(a.start()) + "," + std::to_string(a.end()) + ")";
        };
        std::string before = state();
        // A null other document means that the move stays within one.
        Document* other = across ? &two : nullptr;
        set_local_alloc_failure(n);
        bool done = catch_frame(
            [&] {
              switch (move) {
                case Move::JoinAndReinsert: one.joinAndReinsert(a, b, other); break;
                case Move::UnwrapAndReinsert: one.unwrapAndReinsert(a, b, other); break;
                case Move::Rewrap: one.rewrapRange(a, b, other); break;
                case Move::RewrapAsSplit: one.rewrapAsSplit(a, b, other); break;
              }
            },
            [] { set_pending_failure(nullptr); });
        fired = local_alloc_failure_fired();
        set_local_alloc_failure(0);
        // Checked after failed and finished moves alike.
        EXPECT_EQ(doctest::integrity(one.root()), "") << n;
        EXPECT_EQ(doctest::integrity(two.root()), "") << n;
        if (!done) {
          ++failed;
          EXPECT_EQ(state(), before) << "failing allocation " << n;
        } else {
          EXPECT_NE(state(), before) << n;
          // target is where the section had to arrive, so q is used once there even when the move
          // stayed in one document.
          EXPECT_EQ(parameter_uses(target, "q"), 1u) << n;
        }
        // A section left outside both trees is freed by no document, so the test destroys it.
        if (taken->isDetached()) taken->destroyTree();
      }
      EXPECT_GT(failed, 0);
    }
  }
}

}  // namespace
