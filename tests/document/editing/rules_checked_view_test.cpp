// The rules-checked view: every permission test through checkWith (no
// rules, the HTML rules, quiet probes, the refusal prompt, batch mode), and
// the structural primitives giving back both documents when done twice or
// undone by their inverse.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/tree/element_node.h"
#include "document/build/html_loader.h"
#include "document/build/html_loader_unknown_markup.h"
#include "document/tree/node_tree_stream.h"
#include "document/editing/rules_checked_view.h"
#include "document/rules/rules_checker.h"
#include "document/tree/tree_check.h"
#include "libnvlocal/file_stream.h"
#include "tests/document/build/document_builder_fixture_test.h"

namespace {

// The services as the program starts them (batch mode), taken before any
// test installs its own.
const AppServices kBatchServices = app_services();

std::vector<std::string> questions;
int answer = 1;

int record_question(const char* const* lines, const char* first, const char*) {
  std::string all;
  for (int i = 0; lines && lines[i]; ++i) all += lines[i];
  questions.push_back(all + " -> " + (answer == 0 ? first : "Cancel"));
  return answer;
}

class CountingView : public RulesCheckedView {
 public:
  int toggles = 0;
  void toggleRulesChecking() override {
    ++toggles;
    RulesCheckedView::toggleRulesChecking();
  }
  using RulesCheckedView::checkWith;
};

Document* load_page(const std::string& page) {
  auto* document = new Document();
  DocumentTarget target(*document);
  HtmlLoader loader(&batch_loader_application());
  builder_test::parse_stream(loader, target, page);
  return document;
}

std::string fixture(const char* name) {
  return builder_test::read_file(std::string(QV_SOURCE_DIR) + "/tests/fixtures/html401/" + name);
}

// The node stream of the whole tree.
std::string tree_bytes(Document& doc) {
  FileStream out(std::tmpfile(), "tree", ObjectStream::CreateUpdateBinary);
  bool ok = catch_frame([&] { write_subtree(doc.root(), out, nullptr); }, [] { set_pending_failure(nullptr); });
  if (!ok) return "unwritable";
  std::FILE* f = out.file();
  std::fflush(f);
  std::fseek(f, 0, SEEK_END);
  std::string bytes(static_cast<size_t>(std::ftell(f)), '\0');
  std::fseek(f, 0, SEEK_SET);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
  return bytes;
}

DocNode* find_element(Document& doc, const char* name, int nth = 0) {
  int id = doc.rules()->elementRules().elementIndexByName(name);
  DocNode* root = doc.root();
  for (DocNode* n = root; n; n = n->nextInTreeWithin(root))
    if (n->elementId() == id && nth-- == 0) return n;
  return nullptr;
}

class RulesCheckedViewTest : public builder_test::BuilderTest {
 protected:
  void SetUp() override {
    BuilderTest::SetUp();
    questions.clear();
    answer = 1;
    app_services().ask_want_to_cancel = record_question;
  }
  void TearDown() override {
    app_services().ask_want_to_cancel = record_question;
    BuilderTest::TearDown();
  }
  void loadHtml(const std::string& page) {
    view.setDocument(load_page(page));
    doc = view.document();
    doc->setCheckingMode(RulesChecker::kOn);
  }
  int id(const char* name) { return doc->rules()->elementRules().elementIndexByName(name); }

  CountingView view;
  Document* doc = nullptr;
};

const char* const kPage =
    "<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>one two</P><UL><LI>a</LI><LI>b</LI></UL>"
    "<P>three</P></BODY></HTML>";

// The thirteen tests at one selection, in a fixed order.
std::vector<int> all_answers(RulesCheckedView& v, Document& doc, const DocLocation& at, DocNode* element,
                             int elementId) {
  bool blank = false;
  DocLocation elsewhere(doc.root(), 0, 0);
  return {
      v.canDelete(at, 0, false),
      v.canInsert(at, elementId, false),
      v.canInsertReference(at, 0, false),
      v.containerTakesElements(at, false),
      v.canPaste(at, nullptr, false),
      v.canTypeText(at, 'x', &blank, false),
      v.canReplace(*element, elementId, false),
      v.canMove(at, elsewhere, false),
      v.canSplit(at, -1, false),
      v.canJoin(at, false),
      v.canSurround(at, elementId, false),
      v.canSurroundWithMarkedSection(at, 0x02, false),
      v.canRemoveTags(at, false),
  };
}

TEST_F(RulesCheckedViewTest, EveryTestAnswersWithAndWithoutRules) {
  // Without rules: what a plain text document allows.
  CountingView plain;
  plain.setDocument(new Document());
  auto* element = new ElementNode(0);
  DocLocation start(plain.document()->root(), 0, 0);
  plain.document()->insertNodeAt(start, element);
  DocLocation inside(element, 0, 0);
  EXPECT_EQ(all_answers(plain, *plain.document(), inside, element, 0),
            (std::vector<int>{2, 0, 0, 0, 2, 2, 0, 2, 0, 0, 0, 0, 2}));

  // The HTML rules, a caret in the text of the second paragraph (TITLE
  // asked for): the checker's own answers, routed unchanged; P takes
  // inline content and can be split, but joins no list, and TITLE fits
  // nowhere in it.
  loadHtml(kPage);
  DocNode* p = find_element(*doc, "P", 1);
  ASSERT_NE(p, nullptr);
  DocLocation caret(p, 2, 2);
  EXPECT_EQ(all_answers(view, *doc, caret, p, id("TITLE")),
            (std::vector<int>{2, 0, 2, 2, 2, 2, 0, 0, 2, 0, 0, 2, 0}));
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(view.toggles, 0);
}

// A delete that would empty an element whose content is required grows
// to that element, and on upwards: the only cell of a table's only row
// takes the whole table; a cell beside another takes only itself.
TEST_F(RulesCheckedViewTest, ADeleteGrowsToTheElementsItWouldEmpty) {
  loadHtml("<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY><P>a</P><TABLE><TR><TD>x</TD></TR></TABLE>"
           "<TABLE><TR><TD>y</TD><TD>z</TD></TR></TABLE></BODY></HTML>");
  DocNode* body = find_element(*doc, "BODY", 0);
  DocNode* row = find_element(*doc, "TR", 0);
  DocNode* table = find_element(*doc, "TABLE", 0);
  ASSERT_NE(row, nullptr);
  DocLocation cell(row, 0, 1);
  view.widenToEmptiedElements(cell);
  EXPECT_EQ(cell.node(), body);
  EXPECT_EQ(cell.start(), table->index());
  EXPECT_EQ(cell.end(), table->index() + 1);

  DocNode* second = find_element(*doc, "TR", 1);
  DocLocation one(second, 1, 2);
  view.widenToEmptiedElements(one);
  EXPECT_EQ(one.node(), second);
  EXPECT_EQ(one.start(), 1u);

  DocNode* html = find_element(*doc, "HTML", 0);
  DocLocation everything(html, 0, html->length());
  view.widenToEmptiedElements(everything);
  EXPECT_EQ(everything.node(), html) << "the document element stays";

  doc->setCheckingMode(RulesChecker::kOff);
  DocLocation unchecked(row, 0, 1);
  view.widenToEmptiedElements(unchecked);
  EXPECT_EQ(unchecked.node(), row) << "rules checking off";
  EXPECT_TRUE(questions.empty());
}

TEST_F(RulesCheckedViewTest, ARefusedInsertQuietlyThroughThePromptAndInBatchMode) {
  loadHtml(kPage);
  DocLocation caret(find_element(*doc, "P"), 1, 1);

  // A quiet probe: refused, nothing asked.
  EXPECT_EQ(view.canInsert(caret, id("TITLE"), false), 0);
  EXPECT_TRUE(questions.empty());

  // Asked with the responder cancelling: refused, checking stays on.
  EXPECT_EQ(view.canInsert(caret, id("TITLE"), true), 0);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], "Cannot insert here when rules checking is on. -> Cancel");
  EXPECT_TRUE(doc->rulesChecker().checking());

  // Batch mode: nobody answers, so the question is not put; the edit is
  // refused and checking stays on.
  app_services().ask_want_to_cancel = kBatchServices.ask_want_to_cancel;
  EXPECT_EQ(view.canInsert(caret, id("TITLE"), true), 0);
  EXPECT_TRUE(doc->rulesChecker().checking());
  EXPECT_EQ(view.toggles, 0);
  app_services().ask_want_to_cancel = record_question;

  // The responder turns rules off: allowed after the prompt, checking off
  // through the view's own toggle.
  answer = 0;
  EXPECT_EQ(view.canInsert(caret, id("TITLE"), true), 1);
  EXPECT_EQ(questions.back(), "Cannot insert here when rules checking is on. -> Turn rules off, then insert");
  EXPECT_FALSE(doc->rulesChecker().checking());
  EXPECT_EQ(view.toggles, 1);
  // With checking off everything is allowed.
  EXPECT_EQ(view.canInsert(caret, id("TITLE"), true), 2);
}

TEST_F(RulesCheckedViewTest, BlanksInElementContentAndATestThatRaises) {
  loadHtml(kPage);
  DocNode* ul = find_element(*doc, "UL");
  ASSERT_NE(ul, nullptr);
  DocLocation between(ul, 1, 1);
  bool blank = false;
  EXPECT_EQ(view.canTypeText(between, ' ', &blank, true), 2);
  EXPECT_TRUE(blank);
  EXPECT_EQ(view.canTypeText(between, 'x', &blank, false), 0);
  EXPECT_FALSE(blank);

  int quietDuring = 0;
  EXPECT_EQ(view.checkWith(between, false, 0,
                           [&](RulesChecker& c) {
                             quietDuring = c.quietCounter();
                             raise_failure(new AppFail(4));
                             return false;
                           }),
            2);
  EXPECT_FALSE(failure_pending());
  EXPECT_LT(quietDuring, 0);
  EXPECT_EQ(doc->rulesChecker().quietCounter(), 0);
}

// ---- the primitives ----

struct Snapshot {
  std::string document, fragment;
};

class PrimitivesPropertyTest : public RulesCheckedViewTest {
 protected:
  Snapshot snap(Document& fragment) { return {tree_bytes(*doc), tree_bytes(fragment)}; }
  void expectRestored(const Snapshot& before, Document& fragment, const std::string& what) {
    EXPECT_EQ(tree_bytes(*doc), before.document) << what;
    EXPECT_EQ(tree_bytes(fragment), before.fragment) << what;
    EXPECT_EQ(check_tree(doc->root()), "") << what;
    EXPECT_EQ(check_tree(fragment.root()), "") << what;
    EXPECT_FALSE(doc->validated()) << what;
  }
  // A random node of the document with content, and a random range of it.
  DocNode* randomNode(std::mt19937& rng, Document& d, bool elementsOnly) {
    std::vector<DocNode*> nodes;
    DocNode* root = d.root();
    for (DocNode* n = root->firstChild(); n; n = n->nextInTreeWithin(root))
      if (n->hasText() && (!elementsOnly || n->elementId() >= 0)) nodes.push_back(n);
    if (nodes.empty()) return nullptr;
    return nodes[std::uniform_int_distribution<size_t>(0, nodes.size() - 1)(rng)];
  }
  DocLocation randomRange(std::mt19937& rng, DocNode* node) {
    uint32_t n = node->length();
    uint32_t a = std::uniform_int_distribution<uint32_t>(0, n)(rng);
    uint32_t b = std::uniform_int_distribution<uint32_t>(0, n)(rng);
    if (a > b) std::swap(a, b);
    return DocLocation(node, a, b);
  }
};

unsigned property_seed() {
  if (const char* text = std::getenv("QV_PRIMITIVES_SEED")) return static_cast<unsigned>(std::strtoul(text, nullptr, 10));
  return std::random_device{}();
}

TEST_F(PrimitivesPropertyTest, DoneTwiceOrUndoneEachGivesBackBothDocuments) {
  unsigned seed = property_seed();
  std::printf("primitives seed %u (replay with QV_PRIMITIVES_SEED=%u)\n", seed, seed);
  SCOPED_TRACE("QV_PRIMITIVES_SEED=" + std::to_string(seed));
  std::mt19937 rng(seed);
  const char* pages[] = {"lists.html", "text.html", "tables.html", "forms.html"};
  for (const char* page : pages) {
    loadHtml(fixture(page));
    ASSERT_NE(doc->rules(), nullptr) << page;
    for (int round = 0; round < 6; ++round) {
      std::unique_ptr<Document> fragment(load_page(fixture("entities.html")));
      std::string where = std::string(page) + " round " + std::to_string(round);

      // Swap a range with a range of the fragment, twice.
      {
        DocNode* mine = randomNode(rng, *doc, false);
        DocNode* theirs = randomNode(rng, *fragment, false);
        ASSERT_TRUE(mine && theirs);
        DocLocation a = randomRange(rng, mine);
        DocLocation b = randomRange(rng, theirs);
        Snapshot before = snap(*fragment);
        doc->setValidated(true);
        view.swapWithFragment(a, b, fragment.get(), nullptr);
        view.swapWithFragment(a, b, fragment.get(), nullptr);
        expectRestored(before, *fragment, "swap " + where);
      }
      // Replace an element by one of the fragment, twice.
      {
        DocNode* mine = randomNode(rng, *doc, true);
        DocNode* theirs = randomNode(rng, *fragment, true);
        ASSERT_TRUE(mine && theirs);
        if (!mine->parent() || !theirs->parent()) continue;
        DocLocation a(mine, 0, 0);
        DocLocation b(theirs, 0, 0);
        Snapshot before = snap(*fragment);
        doc->setValidated(true);
        view.replaceNode(a, b, fragment.get());
        DocLocation a2(theirs, 0, 0);
        DocLocation b2(mine, 0, 0);
        view.replaceNode(a2, b2, fragment.get());
        expectRestored(before, *fragment, "replace " + where);
      }
      // Split an element with an empty copy, then join it back.
      {
        DocNode* mine = randomNode(rng, *doc, true);
        ASSERT_TRUE(mine);
        if (!mine->parent() || mine->parent() == doc->root()) continue;
        std::unique_ptr<Document> holder(load_page(""));
        auto* second = new ElementNode(mine->elementId());
        DocLocation at(holder->root(), 0, 0);
        holder->insertNodeAt(at, second);
        Snapshot before = snap(*holder);
        DocLocation split = randomRange(rng, mine);
        split.collapse(false);
        DocLocation inSecond(second, 0, 0);
        doc->setValidated(true);
        view.splitWith(split, inSecond, holder.get());
        ASSERT_EQ(second->parent(), mine->parent()) << where;
        DocLocation join(second, 0, 0);
        DocLocation back(holder->root(), 0, 0);
        view.joinWithPrevious(join, back, holder.get());
        expectRestored(before, *holder, "split and join " + where);
      }
      // Wrap a range with a fragment's element, then unwrap it back.
      {
        DocNode* mine = randomNode(rng, *doc, false);
        DocNode* theirs = randomNode(rng, *fragment, true);
        ASSERT_TRUE(mine && theirs);
        if (!theirs->parent() || theirs->firstChild() || theirs->length() != 0) {
          // Only an empty element leaves its document unchanged by unwrapping;
          // make one.
          theirs = new ElementNode(theirs->elementId());
          DocLocation end(fragment->root(), fragment->root()->length(), fragment->root()->length());
          fragment->insertNodeAt(end, theirs);
        }
        DocLocation range = randomRange(rng, mine);
        uint32_t at = theirs->index();
        DocNode* holderOfIt = theirs->parent();
        Snapshot before = snap(*fragment);
        DocLocation inTheirs(theirs, 0, 0);
        doc->setValidated(true);
        view.rewrapRange(range, inTheirs, fragment.get());
        ASSERT_NE(DocLocation::rootOf(theirs), fragment->root()) << where;
        DocLocation inside(theirs, 0, 0);
        DocLocation back(holderOfIt, at, at);
        view.unwrapNode(nullptr, inside, back, fragment.get());
        expectRestored(before, *fragment, "wrap and unwrap " + where);
      }
      // Exchange the attributes of two elements, twice.
      {
        DocNode* x = randomNode(rng, *doc, true);
        DocNode* y = randomNode(rng, *doc, true);
        ASSERT_TRUE(x && y);
        if (x == y || x->nodeKind() != NodeKind::Element || y->nodeKind() != NodeKind::Element) continue;
        Snapshot before = snap(*fragment);
        doc->setValidated(true);
        view.exchangeAttributes(*static_cast<ElementNode*>(x), *static_cast<ElementNode*>(y));
        view.exchangeAttributes(*static_cast<ElementNode*>(x), *static_cast<ElementNode*>(y));
        expectRestored(before, *fragment, "attributes " + where);
      }
    }
  }
}

}  // namespace
