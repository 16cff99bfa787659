// The document: entity use counting through edits, copies and insertions
// between documents with their declarations, transfers that fail part way,
// and the stored form.
#include "document/model/document.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "document/model/entity_clash.h"
#include "document/tree/marked_section_node.h"
#include "document/tree/reference_nodes.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "document_fixture.h"
#include "tests/document/tree/tree_fixture.h"

using doctest::dump;
using doctest::html_rules;
using doctest::TempStream;

namespace {

// Every live and hidden general entity with its uses and mark, every
// parameter entity likewise: what a failed operation must leave alone.
std::string declarations(const Document& doc) {
  std::ostringstream out;
  const EntityTable& t = doc.entities();
  // The id is printed as well as the name, so an entry removed and made again under another id
  // shows up as a change. An unmarked e with two uses and text E prints as its name and id
  // followed by :2=E.
  for (uint16_t i = t.first(); i != EntityTable::kNone; i = t.next(i))
    out << t.nameAt(i) << "#" << i << ":" << t.useCount(i) << (t.isMarked(i) ? "*" : "") << "=" << t.text(i) << " ";
  // The walk above passes over hidden entries, so they need their own.
  for (uint16_t i = t.firstHiddenId(); i != EntityTable::kNone; i = t.nextHiddenId(i))
    out << "hidden " << t.nameAt(i) << "#" << i << ":" << t.useCount(i) << " ";
  const NameDictionary& d = doc.parameterEntities();
  for (uint16_t i = d.first(); i != NameDictionary::kNone; i = d.next(i))
    out << "%" << d.nameAt(i) << "#" << i << ":" << d.useCount(i) << (d.isMarked(i) ? "*" : "") << " ";
  return out.str();
}

// The entity and parameter ids the tree's nodes carry.
std::string references(const Document& doc) {
  std::ostringstream out;
  const DocNode* root = doc.root();
  for (const DocNode* n = root->nextInTreeWithin(root); n; n = n->nextInTreeWithin(root)) {
    // Names are printed rather than ids, so documents that number the same entities differently
    // still compare equal. The sample below gives "&e &e [p ] &f ".
    if (n->nodeKind() == NodeKind::EntityRef) out << "&" << doc.entities().nameAt(static_cast<const EntityRefNode*>(n)->entityId()) << " ";
    if (n->nodeKind() != NodeKind::MarkedSection) continue;
    auto* ms = static_cast<const MarkedSectionNode*>(n);
    out << "[";
    for (uint32_t i = 0; i < ms->parameterCount(); ++i) out << doc.parameterEntities().nameAt(ms->parameterAt(i)) << " ";
    out << "] ";
  }
  return out.str();
}

// Tree, declarations and references in one string, so a single comparison before and after an
// operation notices a change in either of the three.
std::string state(const Document& doc) { return dump(doc.root()) + " | " + declarations(doc) + "| " + references(doc); }

uint32_t uses(const Document& doc, const char* name) {
  return doc.entities().useCount(doc.entities().indexOf(name));
}

uint32_t parameter_uses(const Document& doc, const char* name) {
  return doc.parameterEntities().useCount(doc.parameterEntities().indexOf(name));
}

// Start and end are equal, which makes it an insertion point behind the present content instead of
// a range.
DocLocation caret_at_end(Document& doc) { return DocLocation(doc.root(), doc.root()->length(), doc.root()->length()); }

void append_text(Document& doc, const char* text) {
  DocLocation at = caret_at_end(doc);
  doc.insertTextAt(at, text);
}

void append_node(Document& doc, DocNode* node) {
  DocLocation at = caret_at_end(doc);
  doc.insertNodeAt(at, node);
}

// The node carries just an id from this document's table, so the entity has to be defined first
// and the node belongs in this same document.
EntityRefNode* ref(Document& doc, const char* name) { return new EntityRefNode(doc.entities().indexOf(name)); }

MarkedSectionNode* section(Document& doc, std::initializer_list<const char*> names) {
  auto* ms = new MarkedSectionNode();
  // The count makes room for the slots, so it is set before they are filled. A name listed twice
  // fills two slots and counts as two uses once the section is in the document.
  ms->setParameterCount(static_cast<uint32_t>(names.size()));
  uint32_t i = 0;
  for (const char* n : names) ms->setParameterAt(i++, doc.parameterEntities().indexOf(n));
  return ms;
}

// "ab" &e "cd" &e [%p; x &f] "z": a small document with two text entities
// and a parameter entity.
std::unique_ptr<Document> sample(const char* e_text = "E", const char* f_text = "F") {
  auto doc = std::make_unique<Document>();
  // Definitions come first because ref and section look up ids by name. The text parameters let a
  // test build a sample that agrees or clashes with another document.
  doc->defineTextEntity("e", e_text);
  doc->defineTextEntity("f", f_text);
  doc->defineParameterEntity("p", "INCLUDE");
  // Text takes one position per character, and a reference or section takes one: "ab" is 0 to 2,
  // &e 2 to 3, "cd" 3 to 5, &e 5 to 6, the section 6 to 7 and "z" 7 to 8. Text is not a child
  // node, so the root's first child is the first &e and its last child is the section, even though
  // "z" follows it.
  append_text(*doc, "ab");
  append_node(*doc, ref(*doc, "e"));
  append_text(*doc, "cd");
  append_node(*doc, ref(*doc, "e"));
  MarkedSectionNode* ms = section(*doc, {"p"});
  // The section goes in while empty, so what is added to it below passes through the document and
  // is counted there.
  append_node(*doc, ms);
  DocLocation inside(ms, 0, 0);
  doc->insertTextAt(inside, "x");
  // Moves the location behind the "x", so that &f follows it.
  inside.collapse(true);
  doc->insertNodeAt(inside, ref(*doc, "f"));
  append_text(*doc, "z");
  return doc;
}

// TearDown also disarms the allocation failure, because a test stopped by an ASSERT may leave it
// armed for the next one.
struct DocumentTest : ::testing::Test {
  void SetUp() override { reset_failure_state(); }
  void TearDown() override {
    set_local_alloc_failure(0);
    reset_failure_state();
  }
};

TEST_F(DocumentTest, UsesFollowInsertionsAndDeletions) {
  auto doc = sample();
  EXPECT_EQ(uses(*doc, "e"), 2u);
  EXPECT_EQ(uses(*doc, "f"), 1u);
  EXPECT_EQ(parameter_uses(*doc, "p"), 1u);
  // Deleting "cd" and the second &e.
  DocLocation range(doc->root(), 3, 6);
  doc->deleteAt(range);
  EXPECT_EQ(uses(*doc, "e"), 1u);
  EXPECT_EQ(uses(*doc, "f"), 1u);
  // Deleting everything releases every use.
  DocLocation all(doc->root(), 0, doc->root()->length());
  // &f sits inside the section, so its use is released only if the deletion looks below the top
  // level.
  doc->deleteAt(all);
  EXPECT_EQ(uses(*doc, "e"), 0u);
  EXPECT_EQ(uses(*doc, "f"), 0u);
  EXPECT_EQ(parameter_uses(*doc, "p"), 0u);
}

TEST_F(DocumentTest, EveryCountedEditKeepsTheUsesExact) {
  // Each edit runs on a fresh sample; the expected uses of e, f and p after it.
  struct Case {
    const char* name;
    std::function<void(Document&)> edit;
    uint32_t e, f, p;
  } cases[] = {
      {"surround with a marked section",
       [](Document& d) {
         // Covers "ab" and the first &e. They move into the new section and keep their uses, while
         // naming p twice takes p from 1 to 3.
         DocLocation range(d.root(), 0, 3);
         d.surroundRange(range, section(d, {"p", "p"}));
       },
       2, 1, 3},
      {"split with a marked section",
       [](Document& d) {
         DocNode* ms = d.root()->lastChild();
         // Position 1 lies between "x" and &f. The new section takes one half, so p has two users,
         // and f keeps its single use because its reference is moved and not copied.
         DocLocation at(ms, 1, 1);
         d.splitAtCounted(at, section(d, {"p"}));
       },
       2, 1, 2},
      {"replace a marked section",
       [](Document& d) {
         DocLocation at(d.root()->lastChild(), 0, 0);
         // The replaced section comes back to the caller, who must destroy it. Its use of p goes
         // and two new ones arrive, 1 - 1 + 2 = 2, while the content with &f stays in the
         // document.
         d.replaceNodeCounted(at, section(d, {"p", "p"}))->destroyTree();
       },
       2, 1, 2},
      {"extract a range",
       [](Document& d) {
         // This root belongs to no document. The first &e leaves with the range, so e drops from 2
         // to 1 here and is counted nowhere else.
         std::unique_ptr<DocRootNode> out(new DocRootNode(nullptr));
         DocLocation range(d.root(), 0, 3);
         d.extractRangeInto(range, out.get());
       },
       1, 1, 1},
      {"insert a subtree",
       [](Document& d) {
         // Building the fragment counts nothing, since it has no document and is filled through
         // the location itself. The uses appear when insertSubtree brings it in: e goes from 2 to
         // 3 and p from 1 to 2.
         std::unique_ptr<DocRootNode> fragment(new DocRootNode(nullptr));
         DocLocation in(fragment.get(), 0, 0);
         in.insertNode(ref(d, "e"));
         in.collapse(true);
         in.insertNode(section(d, {"p"}));
         DocLocation at(d.root(), 0, 0);
         d.insertSubtree(at, fragment.get());
       },
       3, 1, 2},
      {"unwrap a marked section",
       [](Document& d) {
         DocLocation at(d.root()->lastChild(), 0, 0);
         // Only the section itself goes, and with it the use of p. Its content moves up into the
         // root, so f stays at 1.
         d.unwrapAt(at)->destroyTree();
       },
       2, 1, 0},
      {"join a marked section with an element before it",
       [](Document& d) {
         DocLocation at(d.root()->lastChild(), 0, 0);
         // The section merges into the empty one placed before it by the loop below. That one
         // names no parameters, so p falls to 0 while &f lives on. The node taken out is handed
         // back and must be destroyed here.
         DocNode* taken = d.joinAt(at);
         ASSERT_NE(taken, nullptr);
         taken->destroyTree();
       },
       2, 1, 0},
  };
  for (const Case& c : cases) {
    auto doc = sample();
    // The case is picked by the start of its name, so a renamed join case must still begin with
    // "join". It needs a second section directly before the last child, which the other cases must
    // not have.
    if (std::string(c.name).rfind("join", 0) == 0) {
      DocLocation before(doc->root(), doc->root()->lastChild()->index(), doc->root()->lastChild()->index());
      doc->insertNodeAt(before, new MarkedSectionNode());
    }
    c.edit(*doc);
    EXPECT_EQ(uses(*doc, "e"), c.e) << c.name;
    EXPECT_EQ(uses(*doc, "f"), c.f) << c.name;
    EXPECT_EQ(parameter_uses(*doc, "p"), c.p) << c.name;
    // An empty string means that no damage was found in the tree.
    EXPECT_EQ(doctest::integrity(doc->root()), "") << c.name;
  }
}

TEST_F(DocumentTest, AMarkedSectionKeepsItsParameterUsesUntilItGoes) {
  auto doc = sample();
  DocNode* ms = doc->root()->lastChild();
  ASSERT_EQ(ms->kind(), 11);
  DocLocation content(ms, 0, ms->length());
  // Emptying the section releases &f, but the section node still stands and still names p. Its use
  // ends with the next deletion, which covers the one position the section takes in the root.
  doc->deleteAt(content);
  EXPECT_EQ(uses(*doc, "f"), 0u);
  EXPECT_EQ(parameter_uses(*doc, "p"), 1u);
  DocLocation whole(doc->root(), ms->index(), ms->index() + 1);
  doc->deleteAt(whole);
  EXPECT_EQ(parameter_uses(*doc, "p"), 0u);
}

TEST_F(DocumentTest, AnEntityThatCameWithATransferIsHiddenAtItsLastRelease) {
  Document doc;
  uint16_t own = doc.defineTextEntity("own", "x");
  uint16_t came = doc.defineTextEntity("came", "y");
  // The mark is the sole difference between the two entities, so the different outcome at the last
  // release must come from it.
  doc.entities().mark(came);
  for (uint16_t id : {own, came}) {
    doc.addEntityUse(id);
    // With two uses the first release leaves 1 and both entities live. The second reaches 0: own
    // stays declared, came turns hidden.
    doc.addEntityUse(id);
    doc.releaseEntityUse(id);
    EXPECT_TRUE(doc.entities().isLive(id));
    doc.releaseEntityUse(id);
  }
  EXPECT_TRUE(doc.entities().isLive(own));
  EXPECT_FALSE(doc.entities().isLive(came));
  // A hidden entity keeps its id, and a new use under that id makes it live again with a count of
  // 1. Content that is put back can thus find its declaration.
  doc.addEntityUse(came);
  EXPECT_TRUE(doc.entities().isLive(came));
  EXPECT_EQ(doc.entities().useCount(came), 1u);
}

TEST_F(DocumentTest, AMarkedParameterEntityIsRemovedAtItsLastRelease) {
  Document doc;
  uint16_t p = doc.defineParameterEntity("p", "IGNORE");
  doc.parameterEntities().mark(p);
  doc.addParameterEntityUse(p);
  doc.addParameterEntityUse(p);
  doc.releaseParameterEntityUse(p);
  // One use is left, so the entry is still found under the same id. After the second release the
  // name is gone from the lookup.
  EXPECT_EQ(doc.parameterEntities().indexOf("p"), p);
  doc.releaseParameterEntityUse(p);
  EXPECT_EQ(doc.parameterEntities().indexOf("p"), NameDictionary::kNone);
}

TEST_F(DocumentTest, MovingARangeToAnotherDocumentMovesItsDeclarations) {
  auto from = sample();
  Document to;
  append_text(to, "12");
  DocLocation range(from->root(), 2, 4);  // &e "c"
  DocLocation target(to.root(), 1, 1);
  // The reference leaves one document and enters the other, so e goes from 2 to 1 here and from
  // nothing to 1 there. The definition travels along, because the target had none.
  from->moveRangeTo(range, target, &to);
  EXPECT_EQ(uses(*from, "e"), 1u);
  EXPECT_EQ(uses(to, "e"), 1u);
  EXPECT_STREQ(to.entities().text(to.entities().indexOf("e")), "E");
  EXPECT_EQ(references(to), "&e ");
  // Within one document nothing is counted twice.
  DocLocation again(to.root(), 0, to.root()->length());
  DocLocation back(from->root(), 0, 0);
  // The first document still declares e with the same text, so the returning reference joins that
  // entry and its count goes from 1 back to 2.
  to.moveRangeTo(again, back, from.get());
  EXPECT_EQ(uses(*from, "e"), 2u);
  EXPECT_EQ(uses(to, "e"), 0u);
}

TEST_F(DocumentTest, CopyingARangeDeclaresItsEntitiesInTheCopy) {
  auto doc = sample();
  std::string before = declarations(*doc);
  DocLocation range(doc->root(), 0, doc->root()->length());
  // The caller owns the new document. The two null arguments mean that no location is to be
  // followed into the copy.
  std::unique_ptr<Document> copy(doc->copyRange(range, nullptr, nullptr));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(declarations(*doc), before);
  EXPECT_EQ(uses(*copy, "e"), 2u);
  EXPECT_EQ(uses(*copy, "f"), 1u);
  EXPECT_EQ(parameter_uses(*copy, "p"), 1u);
  // A marked entity would be hidden at its last release. In the copy it counts as the document's
  // own declaration and must outlast its references.
  EXPECT_FALSE(copy->entities().isMarked(copy->entities().indexOf("e")));
  EXPECT_EQ(references(*copy), references(*doc));
  EXPECT_EQ(dump(copy->root()), dump(doc->root()));
}

TEST_F(DocumentTest, AReferenceReadsItsEntityTextFromItsDocument) {
  auto doc = sample("replacement");
  auto* e = static_cast<EntityRefNode*>(doc->root()->firstChild());
  EXPECT_STREQ(e->replacementText(), "replacement");
  // This is the length of the replacement text, 11 characters, not the single position the
  // reference takes in its parent.
  EXPECT_EQ(e->length(), 11u);
  // The id is valid, but a node outside a tree has no document to look it up in, so the answer is
  // null.
  EntityRefNode loose(doc->entities().indexOf("e"));
  EXPECT_EQ(loose.replacementText(), nullptr);
}

TEST_F(DocumentTest, AReferenceToNoEntryIsCopiedAsItIs) {
  Document doc;
  // The empty table has no entry 777. With nothing to declare in the copy, the id is carried over
  // instead of being mapped or refused.
  append_node(doc, new EntityRefNode(777));
  DocLocation all(doc.root(), 0, doc.root()->length());
  std::unique_ptr<Document> copy(doc.copyRange(all, nullptr, nullptr));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(static_cast<EntityRefNode*>(copy->root()->firstChild())->entityId(), 777);
}

TEST_F(DocumentTest, SettingARootHandsTheOldOneBack) {
  Document doc;
  // The document takes over the new root and gives up the old one with its owner cleared, so the
  // caller has to destroy it.
  DocRootNode* old = doc.setRoot(new DocRootNode(nullptr));
  EXPECT_EQ(old->owner(), nullptr);
  EXPECT_EQ(doc.root()->owner(), &doc);
  old->destroyTree();
}

TEST_F(DocumentTest, CopyingFindsTheInnerLocationInTheCopy) {
  auto doc = sample();
  DocNode* ms = doc->root()->lastChild();
  DocLocation range(doc->root(), 1, doc->root()->length());
  // Spans the "x" inside the section. After copying, out must lie in the copied section and no
  // longer in the original's tree, where it starts.
  DocLocation inner(ms, 0, 1);
  DocLocation out(doc->root(), 0, 0);
  std::unique_ptr<Document> copy(doc->copyRange(range, &inner, &out));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(out.node()->kind(), 11);
  EXPECT_EQ(out.node()->root(), copy->root());
  // The range starts at 1, so positions directly in the root shift down by one: 2 to 3 becomes 1
  // to 2. The node becomes the root of the copy.
  DocLocation same(doc->root(), 2, 3);
  copy.reset(doc->copyRange(range, &same, &out));
  EXPECT_EQ(out.node(), copy->root());
  EXPECT_EQ(out.start(), 1u);
  EXPECT_EQ(out.end(), 2u);
}

TEST_F(DocumentTest, InsertingADocumentKeepsOurDeclarationsAndAddsTheMissingOnes) {
  Document doc;
  // The text matches the one in the inserted sample, so the two declarations agree and this entry
  // is kept with its id.
  doc.defineTextEntity("e", "same");
  uint16_t ours = doc.entities().indexOf("e");
  append_text(doc, "[]");
  auto other = sample("same");
  DocLocation at(doc.root(), 1, 1);
  doc.insertDocument(at, other.get());
  EXPECT_EQ(doc.entities().indexOf("e"), ours);
  EXPECT_EQ(uses(doc, "e"), 2u);
  EXPECT_EQ(uses(doc, "f"), 1u);
  EXPECT_EQ(parameter_uses(doc, "p"), 1u);
  EXPECT_EQ(references(doc), references(*other));
  // The list ends with kNone, so one added entity makes two items. e was already here and p is a
  // parameter entity, which leaves f. Taking the list empties it, as the second call shows.
  std::vector<uint16_t> added = Document::takeAddedEntities();
  ASSERT_EQ(added.size(), 2u);
  EXPECT_STREQ(doc.entities().nameAt(added[0]), "f");
  EXPECT_EQ(added[1], EntityTable::kNone);
  EXPECT_TRUE(Document::takeAddedEntities().empty());
  // The inserted document is unchanged.
  EXPECT_EQ(uses(*other, "e"), 2u);
}

// Content whose reference would come to stand for other text is refused
// before anything changes, pasted or moved; the failure names the entity.
TEST_F(DocumentTest, AReferenceWeDeclareOtherwiseRefusesThePasteOrMove) {
  for (bool move : {false, true}) {
    SCOPED_TRACE(move ? "move" : "insertion");
    Document doc;
    // e is missing here and would be welcome, but f has another text in the sample. The refusal
    // must come before e is added.
    doc.defineTextEntity("f", "ours");
    append_text(doc, "[]");
    auto other = sample("E", "theirs");
    std::string before = state(doc), otherBefore = state(*other);
    AppFail* refused = nullptr;
    catch_frame(
        [&] {
          DocLocation at(doc.root(), 1, 1);
          if (!move) return doc.insertDocument(at, other.get());
          DocLocation range(other->root(), 0, other->root()->length());
          other->moveRangeTo(range, at, &doc);
        },
        [&] { refused = detach_pending_failure(); });
    // The cast answers null for a missing failure as well as for one of another type, so the check
    // below covers both.
    auto* clash = dynamic_cast<EntityClashFailure*>(refused);
    ASSERT_NE(clash, nullptr);
    EXPECT_EQ(clash->name(), "f");
    // Detaching made the test the owner of the failure.
    delete refused;
    EXPECT_EQ(state(doc), before);
    EXPECT_EQ(state(*other), otherBefore);
  }
}

// Every allocation of the operation fails in turn: each run either
// completes or leaves both documents exactly as they were.
template <class Build, class Run>
void fail_each_allocation(Build build, Run run) {
  int failed = 0;
  for (long n = 1; n < 10000; ++n) {
    // Documents are built afresh for a run, and their states recorded, before the failure is
    // armed. The count n thus starts with the operation's own allocations.
    auto documents = build();
    auto& a = documents.first;
    auto& b = documents.second;
    std::string a0 = state(*a), b0 = state(*b);
    set_local_alloc_failure(n);
    bool done = catch_frame([&] { run(*a, *b); }, [] { set_pending_failure(nullptr); });
    // Asked before the failure is turned off again.
    bool fired = local_alloc_failure_fired();
    set_local_alloc_failure(0);
    if (!done) {
      ++failed;
      EXPECT_EQ(state(*a), a0) << "allocation " << n;
      EXPECT_EQ(state(*b), b0) << "allocation " << n;
    }
    // Nothing fired, so n lies past the last allocation and the operation ran undisturbed. One
    // that makes five allocations is tried with n from 1 to 5 and ends the loop at 6.
    if (!fired) {
      // Without this check an allocation hook that does nothing would pass unnoticed.
      EXPECT_GT(failed, 0) << "no run failed: nothing was tested";
      return;
    }
  }
  // The bound keeps an operation that allocates without end from hanging the test.
  FAIL() << "the operation never completed";
}

TEST_F(DocumentTest, AFailedMoveLeavesBothDocumentsAsTheyWere) {
  auto build = [] {
    auto a = sample();
    auto b = std::make_unique<Document>();
    b->defineTextEntity("f", "F");  // declared alike: b's entry stays
    append_text(*b, "12");
    return std::make_pair(std::move(a), std::move(b));
  };
  fail_each_allocation(build, [](Document& a, Document& b) {
    // The whole sample moves, so e and p need new entries in b while f meets an equal one. Undoing
    // has to tell the added entries from the one that was there.
    DocLocation range(a.root(), 0, a.root()->length());
    DocLocation target(b.root(), 1, 1);
    a.moveRangeTo(range, target, &b);
  });
}

// A document whose "e" is only a placeholder (declared, undefined) with
// one reference.
std::unique_ptr<Document> with_placeholder() {
  auto doc = std::make_unique<Document>();
  uint16_t e = doc->entities().declare("e");
  append_node(*doc, new EntityRefNode(e));
  return doc;
}

TEST_F(DocumentTest, APlaceholderTakesTheDefinitionAndKeepsItsUses) {
  auto from = sample();
  auto to = with_placeholder();
  EXPECT_EQ(uses(*to, "e"), 1u);
  DocLocation range(from->root(), 2, 3);
  DocLocation target(to->root(), 0, 0);
  // A placeholder has no text to clash with, so it takes the definition "E". Its own reference
  // keeps its use and the moved one adds another, 1 + 1 = 2.
  from->moveRangeTo(range, target, to.get());
  EXPECT_EQ(uses(*to, "e"), 2u);
  EXPECT_STREQ(to->entities().text(to->entities().indexOf("e")), "E");
  // The same move with failing allocations: the target must return to a bare placeholder with one
  // use, not keep the definition.
  fail_each_allocation([] { return std::make_pair(sample(), with_placeholder()); },
                       [](Document& a, Document& b) {
                         DocLocation r(a.root(), 2, 3);
                         DocLocation t(b.root(), 0, 0);
                         a.moveRangeTo(r, t, &b);
                       });
}

TEST_F(DocumentTest, AFailedInsertionLeavesBothDocumentsAsTheyWere) {
  auto build = [] {
    auto a = std::make_unique<Document>();
    a->defineTextEntity("e", "E");  // declared alike: a's entry stays
    append_text(*a, "[]");
    return std::make_pair(std::move(a), sample());
  };
  // The first document is the target and the second the source, the reverse of the move test
  // above. The source has to stay unchanged even when the insertion succeeds.
  fail_each_allocation(build, [](Document& a, Document& b) {
    DocLocation at(a.root(), 1, 1);
    a.insertDocument(at, &b);
  });
}

TEST_F(DocumentTest, AFailedTransferPutsEveryDeclarationBack) {
  auto build = [] {
    auto a = sample();
    // It declares nothing, so a transferred declaration needs a new entry here, which a later
    // failure has to take out again.
    auto b = std::make_unique<Document>();
    return std::make_pair(std::move(a), std::move(b));
  };
  // The nodes stay where they are; only the declarations travel.
  fail_each_allocation(build, [](Document& a, Document& b) {
    Document::transferDeclarations(a, a.root()->firstChild(), nullptr, b, true, true);
  });
}

TEST_F(DocumentTest, AFailedCopyAnswersNullAndLeavesTheOriginalAlone) {
  int failed = 0;
  // The shared helper does not fit, because it expects a failure to leave the frame. copyRange
  // ends the failure itself and answers null, so done stays true in a failed run too.
  for (long n = 1; n < 10000; ++n) {
    auto doc = sample();
    std::string before = state(*doc);
    DocLocation all(doc->root(), 0, doc->root()->length());
    set_local_alloc_failure(n);
    std::unique_ptr<Document> copy;
    bool done = catch_frame([&] { copy.reset(doc->copyRange(all, nullptr, nullptr)); },
                            [] { set_pending_failure(nullptr); });
    bool fired = local_alloc_failure_fired();
    set_local_alloc_failure(0);
    EXPECT_TRUE(done) << n;  // the failure ends in the null answer
    EXPECT_FALSE(failure_pending()) << n;
    EXPECT_EQ(state(*doc), before) << n;
    if (!copy) {
      ++failed;
    } else {
      EXPECT_EQ(references(*copy), references(*doc)) << n;
    }
    if (!fired) break;
  }
  // Asks for more than two failed runs, so that the failure has struck at several points of the
  // copy.
  EXPECT_GT(failed, 2);
}

TEST_F(DocumentTest, WithoutRulesTheDocumentTypeIsUnknown) {
  Document doc;
  EXPECT_EQ(doc.docTypeName(), nullptr);
  EXPECT_EQ(doc.publicId(), nullptr);
  EXPECT_EQ(doc.systemId(), nullptr);
  // Without rules there are no elements to look a name up in, which gives -1.
  EXPECT_EQ(doc.docTypeElement(), -1);
  EXPECT_EQ(doc.rules(), nullptr);
  doc.setDocType("HTML", nullptr, "x.dtd");
  EXPECT_STREQ(doc.docTypeName(), "HTML");
  EXPECT_EQ(doc.publicId(), nullptr);
}

TEST_F(DocumentTest, WrittenAndReadBackEqual) {
  auto rules = html_rules();
  if (!rules) GTEST_SKIP() << "no compiled rules at " << doctest::html_rules_path();
  std::unique_ptr<Document> doc(Document::withRules(rules.get()));
  EXPECT_STREQ(doc->docTypeName(), rules->identifier().docTypeName());
  int body = element_index_by_name(rules->elementRules(), "BODY");
  ASSERT_GE(body, 0);
  doc->defineTextEntity("e", "E");
  doc->defineParameterEntity("p", "IGNORE");
  auto* element = new ElementNode(body);
  append_node(*doc, element);
  DocLocation inside(element, 0, 0);
  doc->insertTextAt(inside, "hi ");
  inside.collapse(true);
  doc->insertNodeAt(inside, ref(*doc, "e"));
  append_node(*doc, section(*doc, {"p"}));
  doc->setDocType("HTML", nullptr, "qv.dtd");
  doc->setValidated(true);
  doc->setCheckingMode(1);
  TempStream temp;
  doc->write(temp.stream());
  // The announced size must match the bytes really written.
  EXPECT_EQ(temp.bytes().size(), doc->streamSize(temp.stream()));
  temp.rewind();
  std::unique_ptr<Document> back(Document::withRules(rules.get()));
  bool read = catch_frame([&] { back->read(temp.stream()); }, [] { set_pending_failure(nullptr); });
  ASSERT_TRUE(read);
  // The state includes entity ids, so reading must restore the same ids and not just the names and
  // counts.
  EXPECT_EQ(state(*back), state(*doc));
  EXPECT_STREQ(back->docTypeName(), "HTML");
  // The rules could supply a public id, but the stored type was set without one and must come back
  // that way.
  EXPECT_EQ(back->publicId(), nullptr);
  EXPECT_STREQ(back->systemId(), "qv.dtd");
  EXPECT_TRUE(back->validated());
  EXPECT_EQ(back->checkingMode(), 1);
}

TEST_F(DocumentTest, AStoredModeTurnsCheckingOnOrOff) {
  struct Case {
    int saved;
    int before;
    int after;
  } cases[] = {{1, 0, 1}, {2, 0, 1}, {0, 1, 0}, {0, 0, 0}, {1, 1, 1}};
  for (const Case& c : cases) {
    Document doc;
    doc.setCheckingMode(c.saved);
    TempStream temp;
    doc.write(temp.stream());
    temp.rewind();
    Document back;
    back.setCheckingMode(c.before);
    back.read(temp.stream());
    EXPECT_EQ(back.checkingMode(), c.after) << c.saved << " into " << c.before;
  }
}

}  // namespace
