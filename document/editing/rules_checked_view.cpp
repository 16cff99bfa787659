/*
 * Stands between commands and the document tree. A permission question goes through checkWith,
 * which points the document's checker at the given selection, runs one test and turns the outcome
 * into 0, 1 or 2. An edit is handed to a Document operation, run on the view's document or on the
 * fragment that supplies the node, after which the validated flag is cleared and, for some edits,
 * the selection is moved. The document, the selection its root watches and the tag parser made for
 * it are replaced together, with the document deleted last.
 */
#include "document/editing/rules_checked_view.h"

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/tree/element_node.h"
#include "document/rules/rules_checker.h"
#include "document/editing/tag_string_parser.h"
#include "document/tree/text_node.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"

namespace {

// Lowers the checker's prompt level for a quiet question.
class QuietQuestion {
 public:
  // The counter is saved before beginQuiet, and the destructor writes the saved value back rather
  // than counting down, so the level is restored even when the test changed it or left by a
  // failure.
  QuietQuestion(RulesChecker& checker, bool quiet) : checker_(checker), saved_(checker.quietCounter()) {
    if (quiet) checker_.beginQuiet();
  }
  ~QuietQuestion() { checker_.setQuietCounter(saved_); }
  QuietQuestion(const QuietQuestion&) = delete;
  QuietQuestion& operator=(const QuietQuestion&) = delete;

 private:
  RulesChecker& checker_;
  int saved_;
};

}  // namespace

RulesCheckedView::RulesCheckedView() = default;

// During construction the virtual calls reach this class's own versions, so the copy starts with a
// plain caret from makeSelection here, not one from a derived window. The selection and tag parser
// of the other view are not copied.
RulesCheckedView::RulesCheckedView(const RulesCheckedView& other) : DocumentObject(other) {
  if (other.document_) setDocument(static_cast<Document*>(other.document_->clone()));
}

RulesCheckedView::~RulesCheckedView() {
  // Commands may still need the document when they are released.
  releaseHistory();
  // The parser was made for the document and the selection is in its root's watch list, so both
  // must go while the document still exists.
  tagParser_.reset();
  detachSelection();
  delete document_;
}

// Takes the selection off its root's watch list before deleting it, since the root would otherwise
// keep a dangling pointer. A selection without a root, such as the one selection() makes, is
// simply deleted.
void RulesCheckedView::detachSelection() {
  if (!selection_) return;
  DocRootNode* root = selection_->root();
  if (root && root->hasWatcher(selection_)) root->removeWatcher(selection_);
  delete selection_;
  selection_ = nullptr;
}

DocLocation* RulesCheckedView::makeSelection(DocRootNode* root) { return new DocLocation(root, 0, 0); }

void RulesCheckedView::attachSelection() {
  detachSelection();
  if (!document_) return;
  // The view owns what makeSelection returns; detachSelection deletes it.
  selection_ = makeSelection(document_->root());
  // The selection stays in the document when content moves out of it (to
  // a command's fragment): it collapses at the gap instead.
  selection_->setMarkFlag(false);
  document_->root()->addWatcher(selection_);
}

void RulesCheckedView::setDocument(Document* document) {
  // Without this return, setting the same document again would delete it and then go on using it.
  if (document == document_) return;
  tagParser_.reset();
  detachSelection();
  delete document_;
  document_ = document;
  // Null is accepted: the view then has no document, and attachSelection leaves it without a
  // selection.
  if (document_) document_->rulesChecker().setOwningView(this);
  attachSelection();
}

bool RulesCheckedView::hasRules() const { return document_ && document_->rulesChecker().rules(); }

// Runs one test against the checker. noRules is the answer for a document without rules, chosen by
// the caller: 2 for deleting, pasting, typing, moving and removing tags, which make sense without
// rules, and 0 for tests that need an element or a content model.
int RulesCheckedView::checkWith(const DocLocation& selection, bool ask, int noRules,
                                const std::function<bool(RulesChecker&)>& test) {
  if (!hasRules()) return noRules;
  RulesChecker& checker = document_->rulesChecker();
  if (!checker.checking()) return 2;
  QuietQuestion quiet(checker, !ask || !questions_are_answered());
  // Stays 2 when the test passes and checking is still on afterwards.
  int answer = 2;
  catch_frame(
      [&] {
        checker.setSelection(selection);
        if (!test(checker)) {
          answer = 0;
          return;
        }
        // Checking was on before the test, so finding it off now means that it changed during the
        // question.
        if (checker.checking()) return;
        // The user turned rules checking off at the prompt: it goes off
        // again through the view, so that everyone sees it go.
        checker.setMode(RulesChecker::kOn);
        // The mode was set back to on just above because this call flips it: flipping from off
        // would turn checking on again.
        toggleRulesChecking();
        answer = 1;
      },
      [&] {
        set_pending_failure(nullptr);
        answer = 2;
      });
  return answer;
}

int RulesCheckedView::canDelete(const DocLocation& selection, int command, bool ask) {
  return checkWith(selection, ask, 2, [&](RulesChecker& c) { return c.canDelete(command); });
}

// Climbs one element per pass. If the range is 0 to 1 in a list and the checker names that list,
// child 3 of its parent, the range becomes 3 to 4 in the parent and the question is asked again. A
// failure leaves emptied null, which ends the loop with the range reached so far.
void RulesCheckedView::widenToEmptiedElements(DocLocation& range) {
  if (!hasRules()) return;
  RulesChecker& checker = document_->rulesChecker();
  while (checker.checking()) {
    DocNode* emptied = nullptr;
    catch_frame(
        [&] {
          checker.setSelection(range);
          emptied = checker.elementEmptiedByDelete();
        },
        [&] { set_pending_failure(nullptr); });
    // The document element stays, emptied or not: a document without it
    // would be worse off than one with an incomplete one.
    if (!emptied || !emptied->parent() || emptied->parent() == emptied->root()) return;
    range.set(emptied->index(), emptied->index() + 1, emptied->parent());
  }
}

int RulesCheckedView::canInsert(const DocLocation& selection, int element, bool ask) {
  return checkWith(selection, ask, 0, [&](RulesChecker& c) { return c.canInsert(element); });
}

int RulesCheckedView::canPaste(const DocLocation& selection, Document* fragment, bool ask) {
  return checkWith(selection, ask, 2,
                   [&](RulesChecker& c) { return c.canPasteDocument(fragment ? fragment->root() : nullptr); });
}

int RulesCheckedView::canTypeText(const DocLocation& selection, int character, bool* blank, bool ask) {
  // Cleared first, so that it reads false on the paths where the test does not run: no rules, or
  // checking off.
  if (blank) *blank = false;
  return checkWith(selection, ask, 2, [&](RulesChecker& c) {
    int answer = c.canTypeText(character);
    if (answer == RulesChecker::kTypeBlank && blank) *blank = true;
    return answer != RulesChecker::kTypeRefused;
  });
}

int RulesCheckedView::canSurround(const DocLocation& selection, int element, bool ask) {
  return checkWith(selection, ask, 0, [&](RulesChecker& c) { return c.canSurround(element); });
}

int RulesCheckedView::canSurroundWithMarkedSection(const DocLocation& selection, int status, bool ask) {
  return checkWith(selection, ask, 0, [&](RulesChecker& c) { return c.canSurroundWithMarkedSection(status); });
}

int RulesCheckedView::canInsertReference(const DocLocation& selection, int /*command*/, bool ask) {
  return checkWith(selection, ask, 0, [&](RulesChecker& c) { return c.canInsertReference(); });
}

int RulesCheckedView::containerTakesElements(const DocLocation& selection, bool ask) {
  return checkWith(selection, ask, 0, [&](RulesChecker& c) { return c.containerTakesElements(); });
}

int RulesCheckedView::canReplace(DocNode& element, int elementId, bool ask) {
  DocLocation atStart(&element, 0, 0);
  return checkWith(atStart, ask, 0, [&](RulesChecker& c) { return c.canReplace(elementId); });
}

// The checker's selection is the source; the destination travels as the argument of the test.
int RulesCheckedView::canMove(const DocLocation& source, const DocLocation& destination, bool ask) {
  return checkWith(source, ask, 2, [&](RulesChecker& c) { return c.canMove(destination); });
}

int RulesCheckedView::canSplit(const DocLocation& selection, int element, bool ask) {
  return checkWith(selection, ask, 0, [&](RulesChecker& c) { return c.canSplitInto(element); });
}

int RulesCheckedView::canJoin(const DocLocation& selection, bool ask) {
  return checkWith(selection, ask, 0, [&](RulesChecker& c) { return c.canJoin(false); });
}

int RulesCheckedView::canRemoveTags(const DocLocation& selection, bool ask) {
  return checkWith(selection, ask, 2, [&](RulesChecker& c) { return c.canRemoveTags(); });
}

void RulesCheckedView::exchangeAttributes(ElementNode& a, ElementNode& b) {
  if (&a == &b) return;
  beginEdit();
  a.swapAttributes(b);
  // Both flag words are read before either is written. Just the kContentRef bit changes sides: if
  // a has it and b does not, b ends with it and a without, while their other bits stay.
  uint16_t fa = a.flags();
  uint16_t fb = b.flags();
  constexpr uint16_t bit = node_flag::kContentRef;
  a.setFlags(static_cast<uint16_t>((fa & ~bit) | (fb & bit)));
  b.setFlags(static_cast<uint16_t>((fb & ~bit) | (fa & bit)));
  if (document_) document_->setValidated(false);
  endEdit();
}

int RulesCheckedView::parseTagString(const char* text) {
  // The parser looks names up in the document it was made for, so one made for another document is
  // replaced.
  if (!tagParser_ || tagParser_->document() != document_) tagParser_ = std::make_unique<TagStringParser>(document_);
  tagParser_->freeItems();
  return tagParser_->parse(text, false, false);
}

void RulesCheckedView::swapWithFragment(DocLocation& range, DocLocation& fragmentRange, Document* fragment,
                                        DocLocation* mapped) {
  // Afterwards the range is read again for the selection, so it must describe the place as the
  // swap leaves it.
  document_->swapRanges(range, fragmentRange, fragment);
  document_->setValidated(false);
  setSelection(mapped ? *mapped : range);
}

std::vector<uint16_t> RulesCheckedView::insertDocument(DocLocation& location, Document* fragment) {
  document_->insertDocument(location, fragment);
  document_->setValidated(false);
  // The list is fetched through the class, not through this document, so it is taken straight
  // after the insertion it describes. A closing 0xFFFF is dropped: 5, 0xFFFF is answered as 5
  // alone.
  std::vector<uint16_t> added = Document::takeAddedEntities();
  if (!added.empty() && added.back() == 0xFFFF) added.pop_back();
  setSelection(location);
  return added;
}

void RulesCheckedView::rewrapRange(DocLocation& range, DocLocation& node, Document* fragment) {
  // The operation runs on the fragment, which gives up the node, with this view's document passed
  // as the receiver.
  fragment->rewrapRange(node, range, document_);
  document_->setValidated(false);
  // selectNode works on a copy, so the caller's range keeps covering the content while the wrapper
  // itself is selected.
  DocLocation selected(range);
  if (range.node() && range.node()->parent()) selected.selectNode();
  setSelection(selected);
}

void RulesCheckedView::unwrapNode(DocLocation* result, DocLocation& location, DocLocation& other,
                                  Document* fragment) {
  DocNode* node = location.node();
  DocNode* parent = node ? node->parent() : nullptr;
  if (!parent) return;
  // Index and span are read before the edit, because the node leaves its parent. A node at index 2
  // with a content span of 3 leaves its content at 2 to 5, which is the range selected afterwards.
  uint32_t at = node->index();
  uint32_t span = content_span(node);
  document_->unwrapAndReinsert(location, other, fragment);
  document_->setValidated(false);
  if (node->parent() == parent) return;  // nothing moved
  DocLocation former(parent, at, at + span);
  if (result) result->assignFields(former);
  setSelection(former);
}

// Sets no selection, and neither do the move, split and join below: the watched location is left
// to follow the tree.
void RulesCheckedView::replaceNode(DocLocation& location, DocLocation& node, Document* fragment) {
  document_->replaceNodeFrom(location, node, fragment);
  document_->setValidated(false);
}

void RulesCheckedView::moveRange(DocLocation& source, DocLocation& target) {
  document_->moveRangeTo(source, target, nullptr);
  document_->setValidated(false);
}

void RulesCheckedView::splitWith(DocLocation& location, DocLocation& node, Document* fragment) {
  fragment->rewrapAsSplit(node, location, document_);
  document_->setValidated(false);
}

void RulesCheckedView::joinWithPrevious(DocLocation& location, DocLocation& other, Document* fragment) {
  document_->joinAndReinsert(location, other, fragment);
  document_->setValidated(false);
}

void RulesCheckedView::wrapRangeWithNode(DocLocation& range, DocNode* node) {
  // The wrapper travels through a scratch copy of the document, as every
  // rewrap does, so that the declarations it uses come along.
  std::unique_ptr<Document> scratch(static_cast<Document*>(document_->clone()));
  DocLocation at(scratch->root(), 0, 0);
  // The scratch document owns the node from here until rewrapRange takes it out. A node still
  // inside would be destroyed with the scratch at the end of this method.
  scratch->insertNodeAt(at, node);
  DocLocation inside(node, 0, 0);
  rewrapRange(range, inside, scratch.get());
}

void RulesCheckedView::insertNodeAt(DocLocation& location, DocNode* node) {
  document_->insertNodeAt(location, node);
  document_->setValidated(false);
}

void RulesCheckedView::insertCharAt(int character, DocNode* node, uint32_t offset) {
  // The character is cut to one byte, and 0 makes an empty text.
  const char text[2] = {static_cast<char>(character), '\0'};
  DocLocation at(node, offset, offset);
  document_->insertTextAt(at, text);
  document_->setValidated(false);
}

int RulesCheckedView::deleteCharAt(DocNode* node, uint32_t offset) {
  if (!node || !node->hasText() || offset >= node->length()) return -1;
  // Read before the delete, and as an unsigned byte, so that 0xFF is answered as 255 and cannot be
  // mistaken for the -1 that means no character.
  int character = static_cast<unsigned char>(static_cast<TextNode*>(node)->text().data()[offset]);
  DocLocation at(node, offset, offset + 1);
  document_->deleteAt(at);
  document_->setValidated(false);
  return character;
}

void RulesCheckedView::beginEdit() {
  beginUpdate();
  beginBusy();
}

// Closes the two brackets in the reverse order of beginEdit, so each beginEdit needs its matching
// endEdit.
void RulesCheckedView::endEdit() {
  endBusy();
  endUpdate(true);
}

void RulesCheckedView::toggleRulesChecking() {
  if (hasRules()) document_->rulesChecker().toggle();
}

DocLocation& RulesCheckedView::selection() {
  if (!selection_) {
    // A view without a document still answers a (detached) caret.
    selection_ = new DocLocation();
  }
  return *selection_;
}

void RulesCheckedView::setSelection(const DocLocation& location) {
  // The selection stays in the document's watch list: a place in another
  // tree (or in none) is not taken.
  if (!document_ || DocLocation::rootOf(location.node()) != document_->root()) return;
  // The fields are copied into the existing object instead of replacing it, because the root's
  // watch list holds its address.
  DocLocation& s = selection();
  s.set(location.start(), location.end(), location.node());
  s.setActiveEnd(location.activeEnd());
}
