/*
 * Makes and changes the A elements that links start from and lead to, and lists windows and named
 * anchors for the link dialogs. Naming an anchor leaves a pending link start on it, held in
 * current_start; connect-link turns that start into a URL, writes it on the selection's A and uses
 * the start up. LinkCommand does the shared work: it either swaps attributes on an existing A or
 * lets InsertOrSurroundCommand make a new one. The image display toggle at the end stands apart
 * and only flips a view setting.
 */
#include "commands/html/link_commands.h"

#include <strings.h>

#include <algorithm>
#include <utility>

#include "document/build/document_builder_attributes.h"
#include "document/command/command_request.h"
#include "document/command/macro_text.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/element_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/path_utils.h"
#include "libnvlocal/url.h"
#include "libpsi/arg_cursor.h"
#include "views/docwindow/doc_view.h"
#include "views/docwindow/text_doc_view.h"
#include "views/html/html_view.h"

namespace {

// At most one start is pending in the whole application. set_pending_link_start creates and
// deletes it; a start that loses its root or is destroyed clears this pointer itself.
PendingLinkStart* current_start = nullptr;

// Without an installed hook the button is simply not updated.
void show_connect_link_button(bool enable) {
  if (auto hook = link_services().enableConnectLinkButton) hook(enable);
}

std::vector<DocView*> document_order() {
  auto hook = link_services().documentOrder;
  return hook ? hook() : std::vector<DocView*>();
}

void refuse() { raise_failure(&cancel_failure()); }

// The string argument of a request: the script's next string, else the
// typed one; none when it has neither.
const char* request_string(CommandRequest& request) {
  if (ArgCursor* cursor = request.argCursor()) return cursor->peekIsString() ? cursor->getString() : nullptr;
  return request.stringArg();
}

bool has_rules(const HtmlView& view) { return view.document() && view.document()->elementRules(); }

// The A the selection lies on: its node when that is an A, else the A
// around it.
ElementNode* anchor_at(HtmlView& view, const DocLocation& at) {
  int a = view.aId();
  DocNode* node = at.node();
  if (a < 0 || !node) return nullptr;
  // An A selected whole (a range over that one child) is the A itself.
  DocNode* child = at.end() == at.start() + 1 ? at.firstChildInRange() : nullptr;
  // With a range of 2 to 3 the child at index 2 is looked at; a caret, or a range over several
  // children, leaves the node as it was.
  if (child && child->index() == at.start() && child->isElement() && child->elementId() == a) node = child;
  DocNode* anchor = view.findAncestorElement(node, a);
  return anchor && anchor->hasAttributeList() ? static_cast<ElementNode*>(anchor) : nullptr;
}

// The window whose document holds the location (none: no open window).
DocView* window_of(const DocLocation& at) {
  // Windows are matched by the root of their document, so when several show the same one, the
  // first in the application's order is taken.
  DocRootNode* root = DocLocation::rootOf(at.node());
  if (!root) return nullptr;
  for (DocView* window : document_order())
    if (window && window->document() && window->document()->root() == root) return window;
  return nullptr;
}

}  // namespace

// Null stands for a node without attributes, a view without rules or an A without a NAME. An empty
// NAME may come back as an empty text, so callers test for both.
const char* name_of_anchor(HtmlView* view, DocNode* node) {
  if (!view || !node || !node->hasAttributeList() || !has_rules(*view)) return nullptr;
  BuilderAttributeRules rules(*view->document()->elementRules());
  const char* value = nullptr;
  if (!static_cast<ElementNode*>(node)->getAttribute("NAME", rules, &value)) return nullptr;
  return value;
}

namespace {

// The structured windows in the application's order.
std::vector<DocView*> structured_windows() {
  // The dialog lists and the lookups by index all use this order, so a position in
  // all_link_document_names() leads to the same window in link_document_by_index(), as long as the
  // windows do not change in between.
  std::vector<DocView*> windows;
  for (DocView* window : document_order())
    if (window && !dynamic_cast<TextDocView*>(window)) windows.push_back(window);
  return windows;
}

// Every A of the window's document with a non-empty NAME, in document
// order, until `visit` answers false.
template <class Visit>
void for_each_named_anchor(DocView* window, Visit visit) {
  // A window that is not an HTML one has no named anchors: the visitor is not called at all.
  auto* html = dynamic_cast<HtmlView*>(window);
  if (!html || !html->document() || !has_rules(*html)) return;
  int a = html->aId();
  if (a < 0) return;
  DocRootNode* root = html->document()->root();
  for (DocNode* node = root->firstChild(); node; node = node->nextInTreeWithin(root)) {
    if (!node->isElement() || node->elementId() != a) continue;
    const char* name = name_of_anchor(html, node);
    if (!name || !*name) continue;
    if (!visit(static_cast<ElementNode*>(node), name)) return;
  }
}

}  // namespace

// ---- the pending link start ----

PendingLinkStart::PendingLinkStart(const DocLocation& at, CaretView* view) : ViewWalker(view, 0) {
  relocate(at.node(), at.start(), at.end());
}

PendingLinkStart::~PendingLinkStart() {
  // Clones and starts that have been replaced are destroyed too; only the current one may clear
  // the pointer and turn the button off.
  if (current_start != this) return;
  current_start = nullptr;
  show_connect_link_button(false);
}

ObjectBase* PendingLinkStart::clone() { return new PendingLinkStart(*this, view()); }

void PendingLinkStart::onRootChanged(DocRootNode*) {
  // Once the current start moves to another root or to none, it no longer marks a usable place, so
  // it stops being pending.
  if (current_start != this) return;
  current_start = nullptr;
  show_connect_link_button(false);
}

void set_pending_link_start(const DocLocation* at, CaretView* view) {
  // The pointer is emptied before the old start is detached and deleted, so neither step counts as
  // losing the current start, and the button is set just once, at the end. The old start is gone
  // before at is read: at must therefore not be the pending start itself, but a copy of it.
  if (PendingLinkStart* old = std::exchange(current_start, nullptr)) {
    old->attachToRoot(nullptr);
    delete old;
  }
  DocRootNode* root = at ? DocLocation::rootOf(at->node()) : nullptr;
  if (root) {
    auto* start = new PendingLinkStart(*at, view);
    // The start is attached before it becomes current, so a root change reported while attaching
    // cannot clear it again.
    start->attachToRoot(root);
    current_start = start;
  }
  show_connect_link_button(current_start != nullptr);
}

PendingLinkStart* pending_link_start() { return current_start; }

// ---- LinkCommand ----

LinkCommand::LinkCommand(int16_t number, HtmlView* view) : InsertOrSurroundCommand(number, view), html_(view) {}

LinkCommand::~LinkCommand() = default;

void LinkCommand::readArguments(CommandRequest& request) { readLinkArguments(request); }

// Chooses one of three modes. An A at the selection that already has the wanted value needs
// nothing; with another value its attributes are to be swapped; without an A a new one is
// prepared. Subclasses must have settled their value before they call this, since attributeValue()
// is read once here.
void LinkCommand::readLinkArguments(CommandRequest& request) {
  if (!has_rules(*html_)) return refuse();
  // NameAnchorCommand may have set a selection of its own for begin-link, and that one is kept.
  takeSelectionIfNone();
  const std::string value = attributeValue();
  BuilderAttributeRules rules(*document()->elementRules());
  if (ElementNode* anchor = anchor_at(*html_, *selection_)) {
    mode_ = Mode::Nothing;
    anchor_ = anchor;
    int index = anchor->attributeIndex(attributeName(), rules);
    const char* current = index >= 0 ? anchor->specifiedValue(index, rules) : nullptr;
    // An attribute that the rules do not know for this A (a negative index) also leaves the mode
    // at Nothing.
    if (index >= 0 && !(current && value == current)) {
      mode_ = Mode::SetOnAnchor;
      // The scratch element carries all the attributes of the A plus the changed one, because the
      // exchange swaps the whole list and anything not copied would vanish from the document.
      scratch_ = std::make_unique<ElementNode>(anchor->elementId());
      scratch_->copyAttributesFrom(*anchor);
      scratch_->setAttribute(attributeName(), rules, value.c_str());
    }
    if (ArgCursor* cursor = request.argCursor()) cursor->finish();
  } else {
    mode_ = Mode::NewAnchor;
    // The base class is to read an element name, so the link's own argument is replaced by "A".
    request.clearArgCursor();
    request.setStringArg("A");
    InsertOrSurroundCommand::readArguments(request);
    if (failure_pending()) return;
    // The attribute goes on the new A before it is inserted, so doing, undoing and redoing the
    // insertion carry it along.
    if (node() && node()->hasAttributeList())
      static_cast<ElementNode*>(node())->setAttribute(attributeName(), rules, value.c_str());
  }
  setUndoable(true);
  // A link that changes nothing must not mark the document as changed.
  setCausesChange(mode_ != Mode::Nothing);
}

DocNode* LinkCommand::linkAnchor() const {
  if (mode_ == Mode::NewAnchor) return node();
  return anchor_;
}

// The swap is its own inverse: after doing it the scratch element holds the old attributes, so the
// same call serves undo and redo. That holds only while the calls alternate and nothing else
// touches the scratch element.
void LinkCommand::exchange() {
  html_->beginUpdate();
  html_->exchangeAttributes(*anchor_, *scratch_);
  html_->redisplay();
  html_->endUpdate(true);
}

void LinkCommand::doIt() {
  switch (mode_) {
    // Calling EditCommand directly passes over the insertion in InsertOrSurroundCommand, which has
    // no node to insert in this mode.
    case Mode::Nothing: return EditCommand::doIt();
    case Mode::SetOnAnchor:
      exchange();
      return EditCommand::doIt();
    case Mode::NewAnchor: return InsertOrSurroundCommand::doIt();
  }
}

void LinkCommand::undo() {
  switch (mode_) {
    case Mode::Nothing: return EditCommand::undo();
    case Mode::SetOnAnchor:
      exchange();
      return EditCommand::undo();
    case Mode::NewAnchor: return InsertOrSurroundCommand::undo();
  }
}

void LinkCommand::redo() {
  switch (mode_) {
    case Mode::Nothing: return EditCommand::redo();
    case Mode::SetOnAnchor:
      exchange();
      return EditCommand::redo();
    case Mode::NewAnchor: return InsertOrSurroundCommand::redo();
  }
}

// ---- NameAnchorCommand ----

NameAnchorCommand::NameAnchorCommand(int16_t number, HtmlView* view) : LinkCommand(number, view) {}

void NameAnchorCommand::readArguments(CommandRequest& request) {
  if (commandNumber() == cmd::kBeginLink) {
    PendingLinkStart* start = pending_link_start();
    // Begin-link works at the pending start instead of the view's selection, and only when that
    // start lies in this window's document.
    if (!start || DocLocation::rootOf(start->node()) != html()->document()->root()) return refuse();
    delete selection_;
    // A copy is taken because the pending start is replaced when the command is done.
    selection_ = new DocLocation(*start);
  }
  const char* name = request_string(request);
  if (failure_pending()) return;
  if (!name || !*name) return refuse();
  name_ = name;
  readLinkArguments(request);
}

void NameAnchorCommand::markPendingStart() {
  // The named A itself: the view's selection may stand beside a new one.
  DocNode* anchor = linkAnchor();
  if (anchor && DocLocation::rootOf(anchor) == html()->document()->root()) {
    DocLocation inside(anchor, 0, 0);
    set_pending_link_start(&inside, html());
    return;
  }
  // Without an A in this document's tree, the start falls back to the selection itself.
  set_pending_link_start(&html()->selection(), html());
}

void NameAnchorCommand::doIt() {
  LinkCommand::doIt();
  if (failure_pending()) return;
  markPendingStart();
}

void NameAnchorCommand::undo() {
  LinkCommand::undo();
  if (failure_pending()) return;
  // Undoing leaves no start pending at all, even if there was one before the command.
  set_pending_link_start(nullptr, nullptr);
}

void NameAnchorCommand::redo() {
  LinkCommand::redo();
  if (failure_pending()) return;
  markPendingStart();
}

std::string NameAnchorCommand::makeMacroString() {
  return format_command_call(commandName(), name_.c_str(), true);
}

// ---- ConnectLinkCommand ----

class ConnectLinkCommand::KeptStart : public DocLocation {
 public:
  // The slot is the command's pointer to this location. When the location is destroyed by someone
  // else, the slot becomes null, and undo sees that there is no start to bring back.
  KeptStart(const DocLocation& at, KeptStart** slot) : DocLocation(at), slot_(slot) {}
  ~KeptStart() override {
    if (slot_) *slot_ = nullptr;
  }
  // Two copies would share one slot, and the end of either would clear it for both.
  KeptStart(const KeptStart&) = delete;
  KeptStart& operator=(const KeptStart&) = delete;
  void forgetSlot() { slot_ = nullptr; }

 private:
  KeptStart** slot_;
};

ConnectLinkCommand::ConnectLinkCommand(int16_t number, HtmlView* view) : LinkCommand(number, view) {}

ConnectLinkCommand::~ConnectLinkCommand() {
  if (!start_) return;
  // The command is going away, so the location must not write to its slot any more; it is then
  // detached from its root before it is deleted.
  start_->forgetSlot();
  start_->attachToRoot(nullptr);
  delete start_;
}

void ConnectLinkCommand::readArguments(CommandRequest& request) {
  PendingLinkStart* start = pending_link_start();
  if (!start) return refuse();
  // This window first: a start in its own document links within it.
  const bool here = DocLocation::rootOf(start->node()) == html()->document()->root();
  DocView* targetWindow = here ? html() : window_of(*start);
  const char* given = request_string(request);
  if (failure_pending()) return;
  request.clearArgCursor();
  // A name given by the script or typed is used as it is; only without one is the A at the pending
  // start asked for its NAME.
  if (given && *given) {
    target_ = given;
  } else {
    // The anchor the start stands on, or in.
    auto* html = dynamic_cast<HtmlView*>(targetWindow);
    ElementNode* anchor = html ? anchor_at(*html, *start) : nullptr;
    const char* name = anchor ? name_of_anchor(html, anchor) : nullptr;
    if (!name || !*name) return refuse();
    target_ = name;
  }
  if (!targetWindow || targetWindow == html()) {
    // Within one document the fragment alone is enough: the name intro gives "#intro".
    url_ = "#" + target_;
  } else {
    std::string path = targetWindow->filePath();
    url_ = url_compose(targetWindow->hasOwnFile() ? "file" : "", "", "", path, {}, target_);
    std::string here = html()->filePath();
    bool relative = url_services().urlsDefaultToRelative && url_services().urlsDefaultToRelative();
    // The file URL is made relative only when that is the preferred form and this document has a
    // path with a directory to start from. An empty result, or one that is still a file URL,
    // leaves the absolute form in place.
    if (strncasecmp(url_.c_str(), "file:", 5) == 0 && relative && here.find('/') != std::string::npos) {
      std::string made = url_relative_to_document(path, here);
      if (!made.empty() && strncasecmp(made.c_str(), "file:", 5) != 0)
        url_ = url_compose("", "", "", made, {}, target_);
    }
  }
  // Doing the command deletes the pending start, so undo needs a location of its own, attached to
  // the same root, and the view is remembered beside it.
  start_ = new KeptStart(*start, &start_);
  if (DocRootNode* root = DocLocation::rootOf(start_->node())) start_->attachToRoot(root);
  startView_ = start->view();
  request.clearArg();
  readLinkArguments(request);
}

void ConnectLinkCommand::doIt() {
  LinkCommand::doIt();
  if (failure_pending()) return;
  // A start serves one link: once connected it is no longer pending, and redo clears it in the
  // same way.
  set_pending_link_start(nullptr, nullptr);
}

void ConnectLinkCommand::undo() {
  LinkCommand::undo();
  if (failure_pending()) return;
  // The start comes back only if no other one was set in the meantime and the kept location still
  // has a node.
  if (!pending_link_start() && start_ && start_->node()) set_pending_link_start(start_, startView_);
}

void ConnectLinkCommand::redo() {
  LinkCommand::redo();
  if (failure_pending()) return;
  set_pending_link_start(nullptr, nullptr);
}

std::string ConnectLinkCommand::makeMacroString() {
  return format_command_call(commandName(), target_.c_str(), true);
}

// ---- ImageDisplayToggleCommand ----

ImageDisplayToggleCommand::ImageDisplayToggleCommand(int16_t number, HtmlView* view)
    : EditCommand(number, view), html_(view) {
  setUndoable(true);
}

void ImageDisplayToggleCommand::readArguments(CommandRequest& request) {
  // The state to switch to, not the present one. A script may name it, but only as the change that
  // is due: with images shown, false is accepted and true is refused as a cancel.
  state_ = !html_->showInlineImages();
  ArgCursor* cursor = request.argCursor();
  if (!cursor) return;
  if (cursor->peekIsBool()) {
    bool wanted = cursor->getBool();
    if (failure_pending()) return;
    if (wanted != state_) return refuse();
  }
  cursor->finish();
}

void ImageDisplayToggleCommand::apply() {
  html_->setShowInlineImages(state_);
  if (state_)
    html_->reloadAllImages();
  else
    html_->refreshImageBoxes();
  html_->redisplay();
  // Flipping the state makes the next call the reverse of this one, so do, undo and redo share the
  // function. With images shown at first, doing hides them and leaves true, undo shows them and
  // leaves false, and redo hides them again.
  state_ = !state_;
}

void ImageDisplayToggleCommand::doIt() {
  apply();
  EditCommand::doIt();
}

void ImageDisplayToggleCommand::undo() {
  apply();
  EditCommand::undo();
}

void ImageDisplayToggleCommand::redo() {
  apply();
  EditCommand::redo();
}

// The caller gets a new command that has not read its arguments yet, or null for a number that is
// not handled here.
EditCommand* make_link_command(CommandRequest& request, HtmlView* view) {
  switch (request.commandNumber()) {
    case cmd::kBeginLink:
    case cmd::kInsertNameLocation: return new NameAnchorCommand(request.commandNumber(), view);
    case cmd::kConnectLink: return new ConnectLinkCommand(request.commandNumber(), view);
    case cmd::kShowInlineImages: return new ImageDisplayToggleCommand(request.commandNumber(), view);
    default: return nullptr;
  }
}

// ---- the lists of the link dialogs ----

std::vector<std::string> link_document_names() { return link_dialog_list(all_link_document_names()); }

// A negative index or one past the last window gives null.
DocView* link_document_by_index(int index) {
  std::vector<DocView*> windows = structured_windows();
  return index >= 0 && index < static_cast<int>(windows.size()) ? windows[static_cast<size_t>(index)] : nullptr;
}

int link_document_index(const DocView* window) {
  std::vector<DocView*> windows = structured_windows();
  auto at = std::find(windows.begin(), windows.end(), window);
  return at == windows.end() ? -1 : static_cast<int>(at - windows.begin());
}

std::vector<std::string> link_anchor_names(DocView* window) {
  return link_dialog_list(all_link_anchor_names(window));
}

// Repeated names are kept, in document order, so that a position in this list fits
// link_anchor_by_index().
std::vector<std::string> all_link_anchor_names(DocView* window) {
  std::vector<std::string> names;
  for_each_named_anchor(window, [&](ElementNode*, const char* name) {
    names.emplace_back(name);
    return true;
  });
  return names;
}

std::vector<std::string> all_link_document_names() {
  std::vector<std::string> names;
  for (DocView* window : structured_windows()) {
    const char* part = file_name_part(window->filePath());
    // A window without a file name still gets an entry, an empty one, or the positions after it
    // would no longer match the windows.
    names.emplace_back(part ? part : "");
  }
  return names;
}

ElementNode* link_anchor_by_index(int index, DocView* window) {
  ElementNode* found = nullptr;
  int at = 0;
  for_each_named_anchor(window, [&](ElementNode* anchor, const char*) {
    // Counts only anchors with a non-empty name: index 1 is the second of them. A negative index
    // or one too large never matches, and the walk ends with null.
    if (at++ != index) return true;
    found = anchor;
    return false;
  });
  return found;
}

ElementNode* link_anchor_by_name(const char* name, DocView* window) {
  ElementNode* found = nullptr;
  if (!name) return nullptr;
  for_each_named_anchor(window, [&](ElementNode* anchor, const char* text) {
    // The comparison minds case, and the first match ends the walk, so of two anchors with the
    // same name the earlier one is found.
    if (std::string_view(text) != name) return true;
    found = anchor;
    return false;
  });
  return found;
}

std::vector<std::string> link_anchor_names_at(int index) {
  DocView* window = link_document_by_index(index);
  // An index that leads to no window gives an empty list.
  return window ? link_anchor_names(window) : std::vector<std::string>();
}
