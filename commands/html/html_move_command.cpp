/*
 * Moves a selection within an HTML window, first reshaping the destination until the document's
 * rules accept the source there. HtmlMoveCommand widens the selection while reading arguments,
 * makes a MoveFixupCommand in rulesPermission and runs it ahead of the inherited move, so doIt has
 * a fix-up only if rulesPermission ran before. During the fix-up the window's selection stands for
 * the destination, and sub-requests insert lists, containers and phrase elements there. At the end
 * the place found is written into the move's own target and the earlier selection is put back.
 */
#include "commands/html/html_move_command.h"

#include <memory>
#include <strings.h>
#include <vector>

#include "commands/html/phrase_table.h"
#include "document/command/command_request.h"
#include "document/model/document.h"
#include "document/model/new_element_node.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/editable_rules.h"
#include "views/html/html_view.h"
#include "views/window/selection_span.h"

namespace {

// The lists a moved range of items may bring along, and the containers a
// destination may get, in the order they are tried.
const char* const kListNames[] = {"UL", "OL", "DL", "MENU"};
const char* const kContainerNames[] = {"P", "LI", "DIV"};

// A location the document keeps right across the requests' edits.
class Watched {
 public:
  // The location must outlive this object, because the root is given its address. A location
  // without a root of its own is watched through the root of its node; if there is none either,
  // nothing is watched.
  explicit Watched(DocLocation& location) : location_(location), root_(location.root()) {
    if (!root_) root_ = DocLocation::rootOf(location.node());
    if (root_) root_->addWatcher(&location_);
  }
  ~Watched() {
    if (root_) root_->removeWatcher(&location_);
  }
  // A copy would remove the same watcher a second time.
  Watched(const Watched&) = delete;
  Watched& operator=(const Watched&) = delete;

 private:
  DocLocation& location_;
  DocRootNode* root_;
};

// A negative id gives null and never reaches the rules.
const char* name_of(const EditableRules& rules, int id) { return id >= 0 ? rules.elementName(id) : nullptr; }

}  // namespace

// ---- HtmlMoveCommand ----

HtmlMoveCommand::HtmlMoveCommand(int16_t number, HtmlView* view) : MoveFromCommand(number, view), html_(view) {}

HtmlMoveCommand::~HtmlMoveCommand() = default;

// While the selection covers exactly the content of an inline element, the
// element itself is selected.
void HtmlMoveCommand::widen() {
  DocLocation s(html_->selection());
  // In an empty inline element a caret would match both content ends below, so carets leave before
  // the loop.
  if (s.isCaret()) return;
  DocNode* node = s.node();
  while (node && node->parent() && node->isElement() && !html_->isBlockElement(node) &&
         s.start() == content_start(node) && s.end() == content_end(node)) {
    s.selectNode();
    // When selectNode does not move to another node, the loop could not end, so the window's
    // selection is left unchanged.
    if (s.node() == node) return;
    node = s.node();
  }
  html_->setSelection(s);
}

void HtmlMoveCommand::readArguments(CommandRequest& request) {
  // Widening comes first so that the base reads its arguments with the wider selection already in
  // place.
  widen();
  MoveFromCommand::readArguments(request);
}

// The answer is 2 in every case, the same value that allowed() takes as a yes, because the fix-up
// settles later whether the place can be made to fit. It is made once, and only for a document
// with rules.
int HtmlMoveCommand::rulesPermission() {
  Document* doc = document();
  if (doc && doc->rules() && !fixup_) fixup_ = std::make_unique<MoveFixupCommand>(*this, *html_);
  return 2;
}

void HtmlMoveCommand::doIt() {
  if (fixup_) fixup_->doIt();
  // A fix-up that gave up has left a failure pending, and the move must not run on a destination
  // that was not prepared.
  if (failure_pending()) return;
  MoveFromCommand::doIt();
}

// The move was made in the document as the fix-up left it, so it is taken back first; redo goes
// the other way round, as doIt does.
void HtmlMoveCommand::undo() {
  MoveFromCommand::undo();
  if (fixup_) fixup_->undo();
}

void HtmlMoveCommand::redo() {
  if (fixup_) fixup_->redo();
  MoveFromCommand::redo();
}

// ---- MoveFixupCommand ----

MoveFixupCommand::MoveFixupCommand(HtmlMoveCommand& move, HtmlView& view)
    : FixupGroupCommand(move.commandNumber(), view), move_(move), html_(view) {}

void MoveFixupCommand::gaveUp() { raise_failure(&cancel_failure()); }

bool MoveFixupCommand::allowed(const DocLocation& source) {
  // The current selection is the destination under trial, and any answer other than 2 makes
  // prepare try something else.
  return html_.canMove(source, html_.selection(), false) == 2;
}

// A destination outside BODY goes to BODY's start or end, whichever is
// nearer in document order.
bool MoveFixupCommand::intoBody(const DocLocation& source) {
  // An allowed place is kept only if its node has a parent, so a destination directly in the root
  // is sent to BODY even where the rules would accept it.
  if (allowed(source) && html_.selection().node()->parent()) return true;
  return goIntoBody(html_.bodyElement());
}

bool MoveFixupCommand::insertListOf(const DocLocation& source) {
  DocNode* list = source.node();
  EditableRules* rules = html_.document()->elementRules();
  if (!list || !list->isElement() || !rules) return false;
  const char* name = name_of(*rules, list->elementId());
  if (!name) return false;
  for (const char* listName : kListNames) {
    if (strcasecmp(name, listName) != 0) continue;
    // The first matching name settles the answer: if that list may not be inserted here, no other
    // kind is tried.
    return html_.canInsertQuietly(list->elementId()) && send(cmd::kInsertElement, listName);
  }
  return false;
}

// Whether the source could move into a new element at the destination:
// the element goes into the document there for the question and out again.
bool MoveFixupCommand::fitsHypothetically(int element, const DocLocation& source) {
  if (!html_.canInsertQuietly(element)) return false;
  // The trial swaps content at the destination, so a destination that touches the source is turned
  // down before anything is changed.
  if (locations_touch(html_.selection(), source, true)) return false;
  Document* doc = html_.document();
  // The new element starts out in a scratch document with the same rules, and swapRanges exchanges
  // it with the collapsed destination.
  std::unique_ptr<Document> scratch(Document::withRulesOf(doc));
  DocLocation start(scratch->root(), 0, 0);
  DocNode* made = new_element_node(*doc, element);
  scratch->insertNodeAt(start, made);
  DocLocation place(html_.selection());
  place.collapse(false);
  DocLocation whole(scratch->root(), 0, content_span(scratch->root()));
  bool fits = false;
  doc->swapRanges(place, whole, scratch.get());
  if (failure_pending()) return false;
  // A failure raised by the question is cleared and leaves fits false, so that the swap back below
  // is still reached.
  catch_frame([&] { fits = html_.canMove(source, DocLocation(made, 0, 0), false) == 2; },
              [&] { set_pending_failure(nullptr); });
  // The same call again takes the trial element out, which has to happen whatever the answer was.
  doc->swapRanges(place, whole, scratch.get());
  return fits;
}

bool MoveFixupCommand::insertContainer(const DocLocation& source) {
  EditableRules* rules = html_.document()->elementRules();
  // Containers are tried only in tag view; in other modes prepare goes straight on to climbing.
  if (!rules || !html_.isTagViewMode()) return false;
  for (const char* name : kContainerNames) {
    int element = element_index_by_name(*rules, name);
    // A name the rules do not know gives a negative index and is skipped, as is one that would not
    // accept the source.
    if (element < 0 || !fitsHypothetically(element, source)) continue;
    if (send(cmd::kInsertElement, name)) return true;
  }
  return false;
}

// One level out of the destination's element; never out of BODY or a
// table cell.
bool MoveFixupCommand::climb() {
  DocNode* node = html_.selection().node();
  if (!node || html_.isElement(node, html_.bodyId()) || html_.isTableCellNode(node)) return false;
  return stepOutOf(node);
}

// Each round tries a list, then a container, and only then steps outwards. For a UL's items
// dropped into a P that takes no UL, the destination climbs out of the P and the list is tried
// again there. A new list or container ends the search without asking allowed() again.
bool MoveFixupCommand::prepare(DocLocation& source) {
  while (!allowed(source)) {
    if (insertListOf(source)) return true;
    if (insertContainer(source)) return true;
    if (!climb()) return false;
  }
  return true;
}

// The phrase elements around the source, outermost first, go around the
// destination, each inside the one before.
void MoveFixupCommand::phraseContext(const DocLocation& source) {
  EditableRules* rules = html_.document()->elementRules();
  if (!rules) return;
  std::vector<const char*> names;
  for (DocNode* n = source.node(); n; n = n->parent()) {
    if (!n->isElement()) continue;
    for (const PhraseRow& row : PhraseTable::entries()) {
      if (!row.element || element_index_by_name(*rules, row.element) != n->elementId()) continue;
      names.push_back(row.element);
      // Stopping at the first matching row names each element once, even if several rows share it.
      break;
    }
  }
  for (auto name = names.rbegin(); name != names.rend(); ++name) {
    int element = element_index_by_name(*rules, *name);
    // A phrase element that may not stand here is left out, and the move still goes on.
    if (html_.canInsertQuietly(element)) send(cmd::kInsertElement, *name);
  }
}

bool MoveFixupCommand::fixUp() {
  DocLocation* source = move_.source();
  DocLocation* destination = move_.target();
  if (!source || !destination || !source->node() || !destination->node()) return false;
  DocLocation kept(html_.selection());
  html_.setSelection(*destination);
  if (!DocRootNode::isWritableAt(*source) || !DocRootNode::isWritableAt(html_.selection())) return false;
  // From here on sub-requests may edit the document, so the source is watched to keep its offsets
  // right.
  Watched following(*source);
  if (!intoBody(*source)) return false;
  if (locations_touch(html_.selection(), *source, true)) return false;
  if (!prepare(*source)) return false;
  // prepare can have moved the destination by climbing, so the test for touching the source is
  // made again.
  if (locations_touch(html_.selection(), *source, true)) return false;
  phraseContext(*source);
  // This overwrites the move's own target, which is how the inherited move comes to use the
  // prepared place.
  destination->assignFields(html_.selection());
  html_.setSelection(kept);
  return true;
}
