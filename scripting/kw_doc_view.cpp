/*
 * Puts a script object, the window's twin, in front of a document window. Where a twin exists,
 * steps such as command look-up, titles, selection and closing are sent to it as messages; without
 * one they go to DocView. File name and title answers are copied back into DocView, which stays
 * the source of the pointers handed out. Selections reach the script as script objects of their
 * own, and cells built for a message are protected by a GcBracket. Exclusion lists and mouse
 * tracking report a script failure on the spot, through catch_frame.
 */
#include "scripting/kw_doc_view.h"

#include <optional>
#include <string>

#include "app/menus/menu_bar_spec.h"
#include "app/shell/app_state.h"
#include "app/shell/general_application.h"
#include "app/windows/desktop_shell.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/edit_command.h"
#include "document/command/input_event.h"
#include "document/model/document.h"
#include "document/rules/rules_check_state.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/script_twin.h"
#include "libpsi/util.h"
#include "h/input_event_kinds.h"
#include "scripting/kw_text_doc_view.h"
#include "scripting/menu_bar_lists.h"
#include "views/layout/layout_engine.h"
#include "scripting/script_class_support.h"
#include "scripting/script_command_request.h"
#include "scripting/script_requests.h"
#include "scripting/script_rules.h"
#include "scripting/script_selection.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "sgml/rules_registry.h"

namespace {

// The hook messages, interned at the first window's construction.
const char* const kHookSymbols[] = {
    "command-request->command", "set-selection", "make-exclusion-list", "pre-command-hook", "post-command-hook",
    "force-inform", "get-menu-bar", "*make-menu-bar-hook*", "make-window", "set-file-name", "get-file-name",
    "set-window-title", "get-window-title", "make-style-id", "make-entity-style-id", "make-untitled-name",
    "setup-menu", "taking-control-hook", "losing-control-hook", "close", "can-backspace?", "make-affix-hook",
    "discard", "cancel", "save", "track-mouse-hook"};

void intern_hook_symbols() {
  static bool done = false;
  if (done) return;
  done = true;
  for (const char* name : kHookSymbols) intern(name);
}

constexpr uint16_t kNoStyle = 65535;

// Built from the stored length, so a zero byte inside the script string does not end the copy.
std::string text_of(Cell* value) {
  return std::string(string_bytes(value), static_cast<size_t>(string_length(value)));
}

}  // namespace

KwDocView::KwDocView() : ScriptWindowState(static_cast<DocView&>(*this)) {
  intern_hook_symbols();
  // The root is registered under the address of the ScriptObj base, which can differ from that of
  // the window itself. The destructor has to use the same cast to take it off again.
  reg_this_root(mark_c_object_root, static_cast<ScriptObj*>(this));
}

// The order matters. The rules objects go while the document can still be asked for its rules, and
// the root is taken off before tracking_ is deleted, so that a collection cannot reach the freed
// selection through markMe. The twin is destroyed last.
KwDocView::~KwDocView() {
  releaseRulesObjects();
  unreg_this_root(static_cast<ScriptObj*>(this));
  setPendingCommand(nullptr);
  delete tracking_;
  tracking_ = nullptr;
  script_class::destroy_twin(*this);
}

void KwDocView::releaseRulesObjects() {
  CompiledRules* rules = document() ? document()->rules() : nullptr;
  if (!rules) return;
  // The window's own use aside, the users left are counted against the
  // rules objects holding the rules: when those are all, they go.
  int others = rules_registry().useCount(rules) - 1;
  for (ScriptRules* object = ScriptRules::first(); object && others > 0; object = object->next())
    if (object->rules() == rules) --others;
  // With a use count of 3 and two rules objects on these rules, others runs from 2 to 0 and both
  // objects are deleted. A count of 4 leaves 1, some other user of the rules, and the objects
  // stay.
  if (others > 0) return;
  for (ScriptRules* object = ScriptRules::first(); object;) {
    // Read before the delete, since the link lies in the object that goes.
    ScriptRules* next = object->next();
    if (object->rules() == rules) delete object;
    object = next;
  }
}

// The tracking selection is kept from one mouse event to the next in a plain C++ member, so its
// cells have to be marked from here to survive a collection.
void KwDocView::markMe() {
  if (tracking_) tracking_->markMe();
  ScriptObj::markMe();
}

// The qualified call reads the stored title without sending get-window-title to the script.
const char* KwDocView::describe() { return DocView::title(); }

// ---- command dispatch ----

EditCommand* KwDocView::commandForRequest(CommandRequest& request) {
  if (!hasTwin()) return DocView::commandForRequest(request);
  return askCommand(request, "Bad return value from kw-document::command-request->command");
}

bool KwDocView::preCommandHook(EditCommand* command, CommandRequest& request) {
  if (!hasTwin()) return DocView::preCommandHook(command, request);
  // Any answer but #f counts as yes.
  return sendCommandHook("pre-command-hook", command, request) != Pfalse;
}

void KwDocView::postCommandHook(EditCommand* command, CommandRequest& request) {
  if (!hasTwin()) return DocView::postCommandHook(command, request);
  sendCommandHook("post-command-hook", command, request);
}

// ---- menus ----

void KwDocView::setupMenu() {
  if (!hasTwin()) return DocView::setupMenu();
  message("setup-menu", Pnil);
}

void KwDocView::attachToMainFrame() {
  if (!hasTwin()) return DocView::attachToMainFrame();
  message("make-window", Pnil);
  // The menu bar is taken over only after make-window has gone through; on a failure the method
  // stops and leaves it pending for the caller.
  if (failure_pending()) return;
  adoptScriptMenuBar();
}

// The menu bar is switched before the base class activates the window, and the script is told
// last, when the window has already taken control. In deactivate, too, the hook follows the base
// class.
void KwDocView::activate() {
  if (frame()) switchMenuBar();
  DocView::activate();
  if (hasTwin()) message("taking-control-hook", Pnil);
}

void KwDocView::deactivate() {
  DocView::deactivate();
  if (hasTwin()) message("losing-control-hook", Pnil);
}

void KwDocView::refreshMenus() {
  // A window marked as having its own menu bar may not have that bar yet; until it does there is
  // nothing to switch to, and the call does nothing.
  if (!frame() || (hasOwnMenuBar_ && !ownMenuBar_)) return;
  switchMenuBar();
  setMenuNeedsSetup(true);
  if (GeneralApplication* application = the_application()) application->setupMenu();
  updateMarksMenu();
}

// ---- simple hooks ----

bool KwDocView::canBackspace() {
  if (!hasTwin()) return DocView::canBackspace();
  return message("can-backspace?", Pnil) != Pfalse;
}

void KwDocView::remindToSave() {
  if (!hasTwin()) return DocView::remindToSave();
  message("force-inform", Pnil);
}

std::string KwDocView::makeUntitledName() {
  if (!hasTwin()) return DocView::makeUntitledName();
  static std::string last;
  Cell* answer = message("make-untitled-name", Pnil);
  // An answer that is not string-like gives an empty name, not DocView's own choice.
  if (!answer || !is_string_like(answer)) return std::string();
  last = text_of(answer);
  return last;
}

bool KwDocView::askSaveChanges(bool noCancel) {
  if (!hasTwin()) return DocView::askSaveChanges(noCancel);
  return closeAnswer(*this, message("close", list1(script_class::boolean(noCancel))));
}

void KwDocView::showRulesCheckingOn(int state) {
  // keepStatus is told of the state in any case; its answer decides whether the base class shows
  // it.
  if (keepStatus(state)) DocView::showRulesCheckingOn(state);
}

// ---- file name and title ----

void KwDocView::setFileName(const char* path) {
  if (!hasTwin()) return DocView::setFileName(path);
  sendText("set-file-name", path);
}

// Asks the script and stores a differing answer in DocView, then returns DocView's pointer, since
// the local string dies with the call. The setter is called with its DocView qualifier because the
// virtual one would send set-file-name back to the script. When the script gives no text, the
// stored name stands.
const char* KwDocView::filePath() const {
  if (!hasTwin()) return DocView::filePath();
  std::optional<std::string> path = askText("get-file-name");
  if (path && *path != DocView::filePath()) const_cast<KwDocView*>(this)->DocView::setFileName(path->c_str());
  return DocView::filePath();
}

void KwDocView::setWindowTitle(const char* title) {
  if (!hasTwin()) return DocView::setWindowTitle(title);
  sendText("set-window-title", title);
}

const char* KwDocView::title() const {
  if (!hasTwin()) return DocView::title();
  std::optional<std::string> title = askText("get-window-title");
  const char* now = DocView::title();
  // DocView may have no title yet; any text from the script is then stored. The title is fetched
  // again for the return because the setter may have made the earlier pointer stale.
  if (title && (!now || *title != now)) const_cast<KwDocView*>(this)->DocView::setWindowTitle(title->c_str());
  return DocView::title();
}

// ---- what takes a selection ----

void KwDocView::excludeFromInsertLists(int listKind, RulesCheckState& skip) const {
  if (!hasTwin() || !document() || !document()->rules()) return;
  // Kinds 2, 3 and 4 have their own symbols; any other kind is asked about as a plain insert.
  const char* kind = "insert";
  switch (listKind) {
    case 2: kind = "insert-required"; break;
    case 3: kind = "surround"; break;
    case 4: kind = "change"; break;
    default: break;
  }
  GcBracket bracket;
  const EditableRules& rules = document()->rules()->elementRules();
  // A failure, the script's or the list's, is reported; the elements
  // added before it stay and the list is still shown.
  catch_frame(
      [&] {
        // The script may keep its copy of the selection: it belongs to the twin.
        ScriptSelection* copy = ScriptSelection::withTwin(const_cast<KwDocView*>(this)->selection());
        Cell* twin = copy->getMe();
        protect(twin);
        Cell* answer = message("make-exclusion-list", list2(twin, intern(kind)));
        if (!answer) return;
        protect(answer);
        // Walks the answer pair by pair. A tail that is not a list is reported with the whole
        // answer, and an item that is not string-like with that item alone; either one ends the
        // walk.
        for (Cell* rest = answer; rest != Pnil; rest = cdr(rest)) {
          if (!is_pair(rest)) {
            raise_script_error("INVARGS", "SLKWDoc", "kw-document:make-exclusion-list", answer);
            return;
          }
          Cell* name = car(rest);
          if (!is_string_like(name)) {
            raise_script_error("INVARGS", "SLKWDoc", "kw-document:make-exclusion-list", name);
            return;
          }
          int element = element_index_by_name(rules, text_of(name).c_str());
          // Negative indexes, for names that are no declared element, are passed over without an
          // error.
          if (element >= 0) skip.addUnique(element, false, false);
        }
      },
      [] {
        if (AppFail* failure = detach_pending_failure()) failure->report(false);
      });
}

void KwDocView::setSelection(const DocLocation& location) {
  if (!hasTwin()) return DocView::setSelection(location);
  // Declared before the selection so that it closes after it: the twin stays protected until the
  // selection object has been destroyed.
  GcBracket bracket;
  std::unique_ptr<ScriptSelection> selection(ScriptSelection::withTwin(location));
  Cell* twin = selection->getMe();
  protect(twin);
  message("set-selection", list1(twin));
}

uint16_t KwDocView::askStyle(const char* name, DocNode* node) {
  DocRootNode* root = document() ? document()->root() : nullptr;
  // A node outside the document's tree, or a document without a root, gets no style and the script
  // is not asked.
  if (!node || !root || node->topAncestor() != static_cast<DocNode*>(root)) return kNoStyle;
  Cell* answer = sendWithSelectionAt(name, node, Pnil);
  if (!answer || !is_fixnum(answer)) return kNoStyle;
  // Only the low 16 bits count: 65541 gives style 5, and -1 gives 65535, which is kNoStyle and so
  // the same as no answer.
  return static_cast<uint16_t>(fixnum_value(answer) & 0xFFFF);
}

// Tries up to three sources in turn: make-style-id if the window asks for style ids, then
// make-entity-style-id for a reference that still has no style, and at last DocView's own
// matching.
uint16_t KwDocView::matchStyle(DocNode* node) {
  if (!hasTwin()) return DocView::matchStyle(node);
  uint16_t id = kNoStyle;
  if (askForStyleIds_) id = askStyle("make-style-id", node);
  if (id == kNoStyle && node && node->isReference()) id = askStyle("make-entity-style-id", node);
  return id == kNoStyle ? DocView::matchStyle(node) : id;
}

std::string KwDocView::expandAffixTemplate(DocNode* node, const char* templateText, bool isPrefix) {
  if (!hasTwin() || !node) return DocView::expandAffixTemplate(node, templateText, isPrefix);
  // The script side supplies the template and DocView still expands it. The temporary string lives
  // until the call returns, so its c_str() stays valid throughout.
  return DocView::expandAffixTemplate(node, affixTemplate(node, templateText).c_str(), isPrefix);
}

// ---- mouse tracking ----

namespace {

const char* phase_name(int phase) {
  switch (phase) {
    case DocView::kMousePress: return "press";
    case DocView::kMouseMove: return "move";
    case DocView::kMouseRelease: return "release";
    // An unknown phase has no name, and the caller then sends no message.
    default: return nullptr;
  }
}

// Without an event the kind is taken as a mouse move, which falls through to button1 like any
// other kind not listed.
const char* button_name(const InputEvent* event) {
  const int32_t kind = event ? event->kind() : event_kind::kMouseMove;
  if (kind == event_kind::kMouseButton2 || kind == event_kind::kAdjustSelection) return "button2";
  if (kind == event_kind::kMouseButton3 || kind == event_kind::kMenu) return "button3";
  return "button1";
}

// One line per hit kind, 1 to 16.
const char* const kHitNames[] = {
    "element-start-tag",   // 1
    "element-end-tag",     // 2
    "entity-reference",    // 3
    "character-reference", // 4
    "comment-start-tag",   // 5
    "comment-end-tag",     // 6
    "pi-start-tag",        // 7
    "pi-end-tag",          // 8
    "ms-start-tag",        // 9
    "ms-end-tag",          // 10
    "graphic",             // 11
    "text",                // 12
    "prefix",              // 13
    "suffix",              // 14
    "before-line-start",   // 15
    "after-line-end",      // 16
};

// The held modifiers in their order: bits 2, 4, 8, 64 and 16.
Cell* modifier_list(const InputEvent* event) {
  struct Modifier {
    uint16_t bit;
    const char* name;
  };
  static const Modifier kModifiers[] = {{event_modifier::kShift, "shift"},
                                        {event_modifier::kControl, "control"},
                                        {event_modifier::kMeta, "meta"},
                                        {event_modifier::kCommand, "command"},
                                        {event_modifier::kBit16, "num-lock"}};
  Cell* list = Pnil;
  if (!event) return list;
  // Runs backwards because cons puts each name in front: with shift and meta held, meta goes in
  // first and shift before it, giving (shift meta).
  for (int i = 4; i >= 0; --i) {
    if (!(event->modifiers() & kModifiers[i].bit)) continue;
    // Protects the part built so far while the next name is interned and linked. The protection
    // belongs to the caller's GcBracket, as none is opened here.
    protect(list);
    list = cons(intern(kModifiers[i].name), list);
  }
  return list;
}

}  // namespace

void KwDocView::setCursorForMouseMove(ViewWindow* view, const LayoutHit& hit, DocNode* node, int32_t offset, int phase,
                                      const InputEvent* event) {
  if (!hasTwin()) return DocView::setCursorForMouseMove(view, hit, node, offset, phase, event);
  if (!node) return;
  // Made on the first mouse event that has a node and then reused; later events only move it.
  if (!tracking_) tracking_ = new TrackingSelection(DocLocation(node, 0, 0), *this, tracking_);
  // A negative offset becomes 0; cast directly, -1 would turn into 4294967295.
  uint32_t at = offset < 0 ? 0 : static_cast<uint32_t>(offset);
  // Start and end are the same, so the selection is an empty one at the mouse. It is moved before
  // the checks below, and so follows the mouse even when no message is sent.
  tracking_->set(at, at, node, true);
  const char* phaseName = phase_name(phase);
  // Hit codes start at 1 and the names at 0, so code 16 reads entry 15; a code outside 1 to 16 has
  // no name to send.
  if (!phaseName || hit.code < 1 || hit.code > 16) return;
  GcBracket bracket;
  Cell* selection = tracking_->getMe();
  if (!selection) selection = tracking_->makeMeSelf();
  protect(selection);
  // The argument list is built from its end. The script receives phase, button, hit name, x, y,
  // width, height, click count, modifiers and selection, in that order; each longer list is
  // protected before the next cell is made.
  Cell* args = list1(selection);
  protect(args);
  args = cons(modifier_list(event), args);
  protect(args);
  args = cons(make_fixnum(event ? event->clickCount() : 0), args);
  protect(args);
  // Listed in reverse, since each number goes in front of the one before.
  const int32_t integers[] = {hit.height, hit.width, hit.y, hit.x};
  for (int32_t n : integers) {
    args = cons(make_fixnum(n), args);
    protect(args);
  }
  args = cons(intern(kHitNames[hit.code - 1]), args);
  protect(args);
  args = cons(intern(button_name(event)), args);
  protect(args);
  args = cons(intern(phaseName), args);
  protect(args);
  // The canvas's mouse handling has no one to hand a failure to.
  catch_frame([&] { message("track-mouse-hook", args); }, [] {
    if (AppFail* failure = detach_pending_failure()) failure->report(false);
  });
}

// ---- the active window ----

Cell* active_document_twin() {
  DocumentObject* active = active_document();
  // The cast of a null document gives null, so no active window, a window of neither class and a
  // window without a twin are all answered with #f.
  ScriptObj* window = dynamic_cast<KwDocView*>(active);
  if (!window) window = dynamic_cast<KwTextDocView*>(active);
  Cell* twin = window ? window->getMe() : nullptr;
  return twin ? twin : Pfalse;
}
