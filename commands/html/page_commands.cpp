/*
 * Carries out the page-wide and object commands of the HTML window: title and BODY attributes,
 * turning a page into frames, applets, embedded controls and the display of URLs. A command reads
 * and checks its request first, keeping what it will need in scratch documents or detached nodes,
 * and refuses with the cancel failure when the page or argument does not fit. The page itself
 * changes in doIt. Undo and redo mostly repeat an exchange, with the side taken out of the page
 * held by the command, so the calls must alternate strictly.
 */
#include "commands/html/page_commands.h"

#include <cstring>
#include <string>

#include "commands/html/group_run_bracket.h"
#include "commands/html/html_command_dispatcher.h"
#include "commands/html/html_property_dialogs.h"
#include "document/build/document_builder.h"
#include "document/build/document_builder_attributes.h"
#include "document/command/command_request.h"
#include "document/command/macro_text.h"
#include "document/command/undo_history.h"
#include "document/model/document.h"
#include "document/model/new_element_node.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "document/tree/counted_string.h"
#include "document/tree/element_node.h"
#include "document/tree/text_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "styles/format_value.h"
#include "views/html/html_view.h"

namespace {

// Raises the cancel failure and nothing more; callers leave their function right after it, so no
// later step runs on a refused request.
void refuse() { raise_failure(&cancel_failure()); }

DocLocation content_of(DocNode* node) { return DocLocation(node, content_start(node), content_end(node)); }

// The node as one place in its parent: a child with index 2 gives the range 2 to 3. The node must
// have a parent.
DocLocation node_range(DocNode* node) { return DocLocation(node->parent(), node->index(), node->index() + 1); }

// A script's arguments are used up; the typed argument is the command's.
void use_up_script_arguments(CommandRequest& request) {
  // finish() can leave a failure pending, so readers that go on to look at the page test
  // failure_pending() straight after this call.
  if (ArgCursor* cursor = request.argCursor()) cursor->finish();
}

// The characters of the node's content (the places of child nodes left
// out).
std::string text_of(DocNode* node) {
  std::string text;
  if (!node->hasText()) return text;
  const CountedString& chars = static_cast<TextNode*>(node)->text();
  // A child node's place reads as a zero character and is dropped, so "A", a child, then "B" gives
  // "AB".
  for (uint32_t i = content_start(node); i < content_end(node); ++i)
    if (char c = chars.at(i)) text += c;
  return text;
}

// Gives null when the element does not specify the attribute. The document must have element
// rules, because they are dereferenced here; document_properties_of checks that before calling.
const char* attribute_or_null(HtmlView& view, ElementNode* element, const char* name) {
  const EditableRules* rules = view.document()->elementRules();
  BuilderAttributeRules attributes(*rules);
  return element->specifiedValue(element->attributeIndex(name, attributes), attributes);
}

// Keeps an absent attribute (null) apart from one given with an empty value.
std::optional<std::string> optional_text(const char* text) {
  return text ? std::optional<std::string>(text) : std::nullopt;
}

bool is_empty(const std::optional<std::string>& text) { return !text || text->empty(); }

// Whether the page's title and the record's differ: exactly one empty, or
// both given and different, letter case counting.
bool title_differs(const std::optional<std::string>& now, const std::optional<std::string>& wanted) {
  // An absent title and an empty one count as the same: none against "" is no difference, "Home"
  // against none is one, and so is "home" against "Home".
  if (is_empty(now) || is_empty(wanted)) return is_empty(now) != is_empty(wanted);
  return *now != *wanted;
}

// The BODY attributes of the record, in its order.
struct BodyAttribute {
  const char* name;
  std::optional<std::string> DocumentPropertiesRecord::*field;
};
// Both document_properties_of and DocumentPropertiesCommand::readArguments walk this table, so a
// row added here is read into the record and also written back from it.
constexpr BodyAttribute kBodyAttributes[] = {
    {"BACKGROUND", &DocumentPropertiesRecord::background}, {"BGCOLOR", &DocumentPropertiesRecord::bgcolor},
    {"TEXT", &DocumentPropertiesRecord::text},             {"LINK", &DocumentPropertiesRecord::link},
    {"VLINK", &DocumentPropertiesRecord::vlink},           {"ALINK", &DocumentPropertiesRecord::alink},
};

// Gives null for a null node and for nodes of another kind, including elements that declare no
// attributes and so are plain nodes. Callers can therefore test the result alone.
ElementNode* as_element(DocNode* node) {
  return node && node->nodeKind() == NodeKind::Element ? static_cast<ElementNode*>(node) : nullptr;
}

}  // namespace

// Gives no record without a document, element rules or a BODY that can hold attributes. Within a
// record, a page without TITLE leaves the title unset, while an empty TITLE gives an empty string.
std::optional<DocumentPropertiesRecord> document_properties_of(HtmlView& window) {
  Document* doc = window.document();
  ElementNode* body = as_element(window.bodyElement());
  if (!doc || !doc->elementRules() || !body) return std::nullopt;
  DocumentPropertiesRecord record;
  if (DocNode* title = window.firstElementNamed("TITLE")) record.title = text_of(title);
  for (const BodyAttribute& attribute : kBodyAttributes)
    record.*attribute.field = optional_text(attribute_or_null(window, body, attribute.name));
  return record;
}

// ---- DocumentPropertiesCommand ----

DocumentPropertiesCommand::DocumentPropertiesCommand(int16_t number, HtmlView* view)
    : HtmlAttributeCommand(number, view) {}

DocumentPropertiesCommand::~DocumentPropertiesCommand() = default;

// Accepts only a non-null pointer argument, never a script's arguments. The pointer is cast
// without a check of its type, so the sender must pass a DocumentPropertiesRecord; it is used only
// during this call.
void DocumentPropertiesCommand::readArguments(CommandRequest& request) {
  HtmlView& view = *htmlView();
  // Both locations start at the window's selection. titleRange_ moves to the TITLE if there is
  // one; savedSelection_ is what exchangeTitle puts back after each swap.
  titleRange_ = std::make_unique<DocLocation>(view.selection());
  savedSelection_ = std::make_unique<DocLocation>(view.selection());
  if (request.hasArgCursor() || request.argType() != arg_kind::kPointer || !request.argPointer()) return refuse();
  const auto& record = *static_cast<const DocumentPropertiesRecord*>(request.argPointer());
  if (!view.document() || !view.document()->elementRules()) return refuse();
  readTitle(record);
  ElementNode* body = as_element(view.bodyElement());
  if (!body || !prepare(body) || !target()) return refuse();
  // Every attribute in the table is passed on, changed or not; an absent value goes in as empty
  // text, the same as a value that is empty.
  for (const BodyAttribute& attribute : kBodyAttributes) {
    const std::optional<std::string>& value = record.*attribute.field;
    setOrRemove(attribute.name, value ? value->c_str() : "");
  }
  checkChanges();
}

// Prepares the title change without touching the page. titleFragment_ is made only when the title
// really differs, and its being null is how exchangeTitle knows that there is nothing to swap.
void DocumentPropertiesCommand::readTitle(const DocumentPropertiesRecord& record) {
  HtmlView& view = *htmlView();
  DocNode* title = view.firstElementNamed("TITLE");
  if (!title) return;
  titleRange_->set(content_start(title), content_start(title), title);
  if (!title_differs(text_of(title), record.title)) return;
  titleFragment_.reset(Document::withRulesOf(view.document()));
  // For an empty wanted title the fragment stays without content, so the swap empties the TITLE
  // element instead of removing it.
  if (!is_empty(record.title)) {
    DocLocation start(titleFragment_->root(), 0, 0);
    titleFragment_->insertTextAt(start, record.title->c_str());
  }
  titleRange_->set(content_start(title), content_end(title), title);
}

// One swap serves doIt, undo and redo. With "Home" in the page and "Shop" in the fragment, doIt
// leaves "Shop" in the page and "Home" in the fragment, and undo turns that round again.
void DocumentPropertiesCommand::exchangeTitle() {
  if (!titleFragment_) return;
  HtmlView& view = *htmlView();
  // Worked out anew each time, because the fragment holds the other title after a swap, and that
  // may have another length.
  DocLocation whole = content_of(titleFragment_->root());
  view.beginEdit();
  // The failure handler also closes the edit bracket, so a failed swap does not leave the view in
  // the middle of an edit.
  catch_frame([&] { view.swapWithFragment(*titleRange_, whole, titleFragment_.get(), nullptr); },
              [&] { view.endEdit(); });
  view.endEdit();
  view.setSelection(*savedSelection_);
}

std::string DocumentPropertiesCommand::makeMacroString() { return EditCommand::makeMacroString(); }

// The title goes first, then the attributes. Undo and redo keep this same order, which works
// because the two steps change different elements, TITLE and BODY.
void DocumentPropertiesCommand::doIt() {
  exchangeTitle();
  HtmlAttributeCommand::doIt();
}

void DocumentPropertiesCommand::undo() {
  exchangeTitle();
  HtmlAttributeCommand::undo();
}

void DocumentPropertiesCommand::redo() {
  exchangeTitle();
  HtmlAttributeCommand::redo();
}

// ---- ConvertToFramesCommand ----

ConvertToFramesCommand::ConvertToFramesCommand(int16_t number, HtmlView* view)
    : EditCommand(number, view), view_(view) {
  setUndoable(true);
  setCausesChange(true);
}

ConvertToFramesCommand::~ConvertToFramesCommand() = default;

// Only reads and prepares: the frames markup is parsed into a fragment and the page stays as it
// is. BODY must have a parent, since convert and restore address it as a range in its parent.
void ConvertToFramesCommand::readArguments(CommandRequest& request) {
  use_up_script_arguments(request);
  if (failure_pending()) return;
  Document* doc = view_->document();
  body_ = doc && doc->elementRules() ? view_->bodyElement() : nullptr;
  if (!body_ || !body_->parent()) return refuse();
  fragment_.reset(Document::withRulesOf(doc));
  static constexpr const char kFrames[] = "<FRAMESET ROWS='100%'><FRAME><NOFRAMES>";
  if (!parse_markup_string(*fragment_, kFrames, static_cast<int32_t>(std::strlen(kFrames)))) return refuse();
}

// BODY into NOFRAMES, then the FRAMESET to where BODY stood.
void ConvertToFramesCommand::convert() {
  int noframesId = view_->elementIdByName("NOFRAMES");
  DocNode* noframes = nullptr;
  // Found by walking the parsed fragment, so convert does not depend on how deep the parser placed
  // NOFRAMES.
  for (DocNode* n = fragment_->root(); n && !noframes; n = n->nextInTree())
    if (n->isElement() && n->elementId() == noframesId) noframes = n;
  if (!noframes) return refuse();
  DocLocation place = node_range(body_);
  // An empty range, so the first swap moves BODY into NOFRAMES and brings nothing back; place is
  // then the gap where BODY stood, and the second swap fills it.
  DocLocation inside(noframes, content_start(noframes), content_start(noframes));
  view_->swapWithFragment(place, inside, fragment_.get(), nullptr);
  DocLocation whole = content_of(fragment_->root());
  AppFail* failed = nullptr;
  catch_frame([&] { view_->swapWithFragment(place, whole, fragment_.get(), nullptr); },
              [&] { failed = detach_pending_failure(); });
  // Only the first swap has happened here, so BODY is in the fragment. Swapping the same two
  // ranges again brings it back. A failure of that step is dropped so that the first one is
  // reported.
  if (failed) {
    catch_frame([&] { view_->swapWithFragment(place, inside, fragment_.get(), nullptr); },
                [] { set_pending_failure(nullptr); });
    return raise_failure(failed);
  }
  // Kept for restore, which finds the stretch to take out through this node.
  frameset_ = place.node()->childAtOrAfter(place.start());
  DocLocation caret;
  caret.setAtStartOfContent(frameset_, true);
  view_->setSelection(caret);
}

// The FRAMESET back into the fragment, then BODY back out of NOFRAMES.
void ConvertToFramesCommand::restore() {
  // Undoes convert's steps in reverse order. Afterwards the fragment again holds the FRAMESET with
  // an empty NOFRAMES, which is the state convert starts from, so redo can simply run it again.
  DocLocation place = node_range(frameset_);
  // After convert the fragment has no content left, so an empty range at its root takes in the
  // whole FRAMESET.
  DocLocation empty(fragment_->root(), 0, 0);
  view_->swapWithFragment(place, empty, fragment_.get(), nullptr);
  // body_ is still the same node, now inside the fragment's NOFRAMES, so its range there can be
  // taken from the node itself.
  DocLocation inside = node_range(body_);
  AppFail* failed = nullptr;
  catch_frame([&] { view_->swapWithFragment(place, inside, fragment_.get(), nullptr); },
              [&] { failed = detach_pending_failure(); });
  // The FRAMESET is already out of the page, so it is swapped back in before the failure is passed
  // on, and the page is framed as before the undo.
  if (failed) {
    DocLocation whole = content_of(fragment_->root());
    catch_frame([&] { view_->swapWithFragment(place, whole, fragment_.get(), nullptr); },
                [] { set_pending_failure(nullptr); });
    return raise_failure(failed);
  }
  DocLocation caret;
  caret.setAtStartOfContent(body_, true);
  view_->setSelection(caret);
}

// Inside the edit bracket; a failed step leaves the selection it found.
template <typename Step>
bool ConvertToFramesCommand::bracketed(Step step) {
  DocLocation before(view_->selection());
  AppFail* failed = nullptr;
  view_->beginEdit();
  // The failure is set aside so that endEdit() and the return of the selection come first, and is
  // raised again after them. The false result makes doIt, undo and redo leave out their
  // EditCommand step.
  catch_frame(step, [&] { failed = detach_pending_failure(); });
  view_->endEdit();
  if (failed) {
    view_->setSelection(before);
    raise_failure(failed);
    return false;
  }
  view_->redisplay();
  return true;
}

void ConvertToFramesCommand::doIt() {
  if (bracketed([&] { convert(); })) EditCommand::doIt();
}

void ConvertToFramesCommand::redo() {
  if (bracketed([&] { convert(); })) EditCommand::redo();
}

void ConvertToFramesCommand::undo() {
  if (bracketed([&] { restore(); })) EditCommand::undo();
}

// ---- EditAppletParamsCommand ----

EditAppletParamsCommand::EditAppletParamsCommand(int16_t number, HtmlView* view)
    : AttributeCommand(number, view), html_(view) {}

void EditAppletParamsCommand::readArguments(CommandRequest& request) {
  use_up_script_arguments(request);
  if (failure_pending()) return;
  auto* dialog = request.argType() == arg_kind::kPointer ? static_cast<AppletPropertiesDialog*>(request.argPointer())
                                                           : nullptr;
  const EditableRules* rules = html_->document() ? html_->document()->elementRules() : nullptr;
  DocNode* selected = html_selected_node(html_->selection());
  ElementNode* applet = as_element(html_->findAncestorElement(selected, html_->appletId()));
  if (!dialog || !rules || !applet || !prepare(applet)) return refuse();
  // The dialog's changes come back as a separate element, and target_ stays as it is for now. The
  // result is tested before the old scratch_ is deleted, so a refusal keeps the one from
  // prepare(). The command owns the new one.
  ElementNode* changed = dialog->applyToElement(*target_, *rules);
  if (!changed) return refuse();
  delete scratch_;
  scratch_ = changed;
  takeContent(*dialog);
}

EditAppletParamsCommand::~EditAppletParamsCommand() {
  // contentOut_ is whichever node is out of the page at this moment, the replacement or the old P,
  // so the command must destroy it; the one in the page belongs to the document.
  if (contentOut_) contentOut_->destroyTree();
}

// Chooses between three outcomes: leave the content alone, insert a new P (inserts_), or replace
// the existing P (content_ with contentOut_). Nothing in the page changes until exchangeContent.
void EditAppletParamsCommand::takeContent(AppletPropertiesDialog& dialog) {
  std::optional<std::string> text = dialog.alternateContent();
  if (!text) return;
  int param = html_->elementIdByName("PARAM");
  DocNode* first = nullptr;
  // PARAM elements are not alternate content, so the search passes over them to the first other
  // element.
  for (DocNode* child = target_->firstChild(); child && !first; child = child->next())
    if (child->isElement() && child->elementId() != param) first = child;
  if (!first) {
    // No content before and none wanted: without this return an empty P would be inserted.
    if (text->empty()) return;
    inserts_ = true;
    insertedText_ = *text;
    return;
  }
  // Text typed over markup would lose the markup: only a P of text alone.
  if (first->elementId() != html_->pId() || first->firstChild()) return;
  // The replacement takes over the old P's attributes and differs only in its text. Empty text is
  // allowed here and gives an empty P.
  DocNode* replacement = new_element_node(*html_->document(), html_->pId());
  if (ElementNode* from = as_element(first); from && replacement->nodeKind() == NodeKind::Element)
    static_cast<ElementNode*>(replacement)->copyAttributesFrom(*from);
  static_cast<TextNode*>(replacement)->setText(CountedString(text->c_str()));
  content_ = first;
  contentOut_ = replacement;
}

// Each call turns the content to its other state, so it must run exactly once per doIt, undo or
// redo. contentIn_ records whether an inserted P is in the page; a replaced P needs no flag, as
// the two nodes change places.
void EditAppletParamsCommand::exchangeContent() {
  Document* doc = html_->document();
  if (inserts_ && contentIn_) {
    DocLocation range(target_, content_->index(), content_->index() + 1);
    doc->deleteAt(range);
    // The deleted P is not kept, since the next insertion builds a new one from insertedText_.
    // content_ is therefore valid only while contentIn_ is true.
    content_ = nullptr;
    contentIn_ = false;
    return;
  }
  if (inserts_) {
    DocNode* p = new_element_node(*doc, html_->pId());
    static_cast<TextNode*>(p)->setText(CountedString(insertedText_.c_str()));
    // The end of the applet's content, so the new P comes after the PARAM elements.
    DocLocation end(target_, target_->length(), target_->length());
    doc->insertNodeAt(end, p);
    content_ = p;
    contentIn_ = true;
    html_->refreshNodeFormat(p);
    return;
  }
  if (!content_) return;
  DocLocation at(content_, 0, 0);
  // The node that comes out becomes the next one to go in, and at then points to the node now in
  // the page. Both members must be renewed, or the next call would not swap back.
  DocNode* out = doc->transplantNodeAt(at, contentOut_);
  contentOut_ = out;
  content_ = at.node();
  html_->refreshNodeFormat(content_);
}

// Content and attributes change inside one update bracket, so the view takes them as a single
// update.
void EditAppletParamsCommand::exchange() {
  html_->beginUpdate();
  exchangeContent();
  AttributeCommand::exchange();
  html_->endUpdate(true);
}

std::string EditAppletParamsCommand::makeMacroString() { return EditCommand::makeMacroString(); }

// ---- InsertAppletCommand ----

InsertAppletCommand::InsertAppletCommand(int16_t number, HtmlView* view) : PasteCommand(number, view), html_(view) {}

void InsertAppletCommand::takeFragment(CommandRequest& request) {
  auto* dialog = request.argType() == arg_kind::kPointer ? static_cast<AppletPropertiesDialog*>(request.argPointer())
                                                           : nullptr;
  if (!dialog) return refuse();
  // Kept in a member because textArgument hands out a pointer into it and makeMacroString writes
  // it again later; it must not change while that pointer is in use.
  markup_ = dialog->appletTag();
  if (markup_.empty()) return refuse();
  takeText(request);
}

const char* InsertAppletCommand::textArgument(CommandRequest&) { return markup_.c_str(); }

std::string InsertAppletCommand::makeMacroString() { return format_command_call(commandName(), markup_.c_str(), true); }

void InsertAppletCommand::doIt() {
  PasteCommand::doIt();
  // The applet boxes are refreshed only after a paste that succeeded, and only in the WYSIWYG
  // view.
  if (failure_pending() || !html_->isWysiwyg()) return;
  html_->refreshAppletBoxes(true);
}

// ---- ObjectGroupCommand ----

ObjectGroupCommand::ObjectGroupCommand(int16_t number, HtmlView* view)
    : CommandGroup(number, view, nullptr), view_(view) {
  setUndoable(true);
}

// The command number decides between clearing alone and clearing followed by an insertion.
// controlData_ is taken only from an object argument, and never for the clearing command.
void ObjectGroupCommand::readArguments(CommandRequest& request) {
  clearOnly_ = commandNumber() == cmd::kClearDtcRunTimeText;
  if (!clearOnly_ && request.argType() == arg_kind::kObject) controlData_ = request.argPointer();
  use_up_script_arguments(request);
}

// Without a control around the selection it sends nothing, and doIt then treats the empty group as
// a step that changed nothing.
void ObjectGroupCommand::run() {
  DocNode* control = view_->findAncestorElement(view_->selection().node(), view_->dtcId());
  if (!control || !control->parent()) return;
  // The clear request works on the selection, so the control must first be selected as a whole
  // node; the insertion then goes where it stood.
  view_->setSelection(node_range(control));
  CommandRequest clear(cmd::kClear);
  send_html_sub_request(*view_, clear);
  if (clearOnly_) return;
  CommandRequest insert(cmd::kInsertDtcControl, controlData_);
  send_html_sub_request(*view_, insert);
}

void ObjectGroupCommand::doIt() {
  AppFail* failed = nullptr;
  {
    GroupRunBracket bracket(*view_, *this);
    catch_frame([&] { run(); }, [&] { failed = detach_pending_failure(); });
  }
  // The bracket has closed by now, so the undo does not run inside it. INT32_MAX is more steps
  // than the two requests could leave, so the whole run is taken back.
  if (failed) {
    // Nothing of a failed run stays behind.
    if (history()) history()->undo(INT32_MAX);
    view_->redisplay();
    return raise_failure(failed);
  }
  // An empty group (no control at the selection) is a step of the history
  // that changed nothing: the page is not marked changed for it.
  setCausesChange(history() && history()->undoCount() > 0);
  view_->redisplay();
  CommandGroup::doIt();
}

void ObjectGroupCommand::undo() {
  // The failure is returned instead of raised at once, so the page is redisplayed even after an
  // undo that failed halfway.
  AppFail* failed = replay_with_redraw_held(*view_, true, [&] { CommandGroup::undo(); });
  view_->redisplay();
  if (failed) raise_failure(failed);
}

void ObjectGroupCommand::redo() {
  AppFail* failed = replay_with_redraw_held(*view_, true, [&] { CommandGroup::redo(); });
  view_->redisplay();
  if (failed) raise_failure(failed);
}

// ---- SetControlSizeCommand ----

SetControlSizeCommand::SetControlSizeCommand(int16_t number, HtmlView* view)
    : AttributeCommand(number, view), html_(view) {}

void SetControlSizeCommand::readArguments(CommandRequest& request) {
  use_up_script_arguments(request);
  if (failure_pending()) return;
  // The selection's own node must be the OBJECT; unlike ShowActiveXControlCommand, this does not
  // search its ancestors.
  ElementNode* object = as_element(html_->selection().node());
  auto size = html_control_services().getControlSize;
  int width = 0;
  int height = 0;
  // The order matters: the service is tested before it is called, and prepare() comes last, so it
  // runs only when a size was obtained. A size of 320 by 200 then sets WIDTH to "320" and HEIGHT
  // to "200".
  if (!object || !html_->isElement(object, html_->objectId()) || !html_->isObjectShownAsControl(object) || !size ||
      !size(*html_, object, &width, &height) || !prepare(object))
    return refuse();
  setOrRemove("WIDTH", std::to_string(width).c_str());
  setOrRemove("HEIGHT", std::to_string(height).c_str());
}

// ---- ShowObjectMarkupCommand ----

ShowObjectMarkupCommand::ShowObjectMarkupCommand(int16_t number, HtmlView* view)
    : EditCommand(number, view), view_(view) {}

void ShowObjectMarkupCommand::doIt() {
  DocNode* node = view_->selection().node();
  if (!node) return refuse();
  view_->beginEdit();
  // The node gets a newly created format value; setFormatValue hands back the one it replaces,
  // which has to be deleted here.
  catch_frame([&] { delete view_->setFormatValue(node, view_->createFormatValue(node)); },
              [&] { view_->endEdit(); });
  view_->endEdit();
  EditCommand::doIt();
}

// ---- ShowActiveXControlCommand ----

ShowActiveXControlCommand::ShowActiveXControlCommand(int16_t number, HtmlView* view)
    : EditCommand(number, view), view_(view) {}

void ShowActiveXControlCommand::readArguments(CommandRequest& request) {
  use_up_script_arguments(request);
  if (failure_pending()) return;
  DocNode* object = view_->findAncestorElement(view_->selection().node(), view_->objectId());
  const HtmlControlServices& services = html_control_services();
  if (!object || !services.getObjectClassId) return refuse();
  std::string classId;
  if (!services.getObjectClassId(*view_, object, &classId)) {
    if (services.reportControlInstanceFailed) services.reportControlInstanceFailed(*view_);
    return refuse();
  }
  int width = 0;
  int height = 0;
  // A missing size service refuses without a report; one that is there but fails is reported
  // first, if a report function is filled in.
  if (!services.getControlSize || !services.getControlSize(*view_, object, &width, &height)) {
    if (services.getControlSize && services.reportControlNotCreated) services.reportControlNotCreated(*view_);
    return refuse();
  }
  // No control container makes the control's box here.
  refuse();
}

// ---- ShowUrlsCommand ----

ShowUrlsCommand::ShowUrlsCommand(int16_t number, HtmlView* view) : EditCommand(number, view), view_(view) {
  // Undoable, but unlike ConvertToFramesCommand it does not declare a change, because only the
  // view's display differs.
  setUndoable(true);
}

// With no argument the command toggles. A given value must be the opposite of the present state:
// while URLs are shown value_ becomes false, so a request for true is refused and one for false
// goes on.
void ShowUrlsCommand::readArguments(CommandRequest& request) {
  value_ = !view_->showUrls();
  ArgCursor* cursor = request.argCursor();
  if (!cursor) {
    if (request.argType() == arg_kind::kBool && request.intArg() != static_cast<int32_t>(value_)) refuse();
    return;
  }
  if (cursor->peekIsBool()) {
    bool wanted = cursor->getBool();
    if (failure_pending()) return;
    if (wanted != value_) return refuse();
  }
  cursor->finish();
}

// value_ is the state to set next, not the current one. Starting with true, doIt shows the URLs
// and leaves false, undo hides them and leaves true, so the same call serves all three. The
// setting must change before the affixes are rebuilt.
void ShowUrlsCommand::apply() {
  view_->setShowUrls(value_);
  value_ = !value_;
  view_->rebuildAllAffixes();
  view_->reselect();
}

void ShowUrlsCommand::doIt() {
  apply();
  EditCommand::doIt();
}

void ShowUrlsCommand::undo() {
  apply();
  EditCommand::undo();
}

void ShowUrlsCommand::redo() {
  apply();
  EditCommand::redo();
}
