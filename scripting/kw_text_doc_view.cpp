/*
 * Lets a script instance, the twin, take over the customisable operations of a plain-text window.
 * Without a twin the overrides run the TextDocView version; with one they send it a message and
 * turn the answer into a C++ value. The twin's methods reach the plain operations through the
 * header's base functions, which call TextDocView directly and so do not send the message again.
 * File name and title are held on both sides, and their getters copy the twin's text into the base
 * window before returning it.
 */
#include "scripting/kw_text_doc_view.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/macros/text_doc_view_maker.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/edit_command.h"
#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/doc_root_node.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/rc_lookup.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/script_twin.h"
#include "libpsi/util.h"
#include "scripting/script_class_support.h"
#include "scripting/script_command_request.h"
#include "scripting/script_lists.h"
#include "scripting/script_requests.h"
#include "scripting/script_selection.h"

namespace {

// Interned once for the text windows, apart from the structured ones'.
const char* const kHookSymbols[] = {
    "command-request->command", "set-selection", "pre-command-hook", "post-command-hook", "force-inform",
    "get-menu-bar", "*make-menu-bar-hook*", "make-window", "set-file-name", "get-file-name", "set-window-title",
    "get-window-title", "make-style-id", "make-untitled-name", "setup-menu", "taking-control-hook",
    "losing-control-hook", "close", "can-backspace?", "make-affix-hook", "discard", "cancel", "save"};

void intern_hook_symbols() {
  static bool done = false;
  if (done) return;
  done = true;
  for (const char* name : kHookSymbols) intern(name);
}

// Number for the next scratch name, from 1 to 99, shared by every call of nextScratchName.
int next_scratch = 1;

TextDocView* text_document_of_value(Cell* value) {
  void* native = native_object_of_instance(value, "text-document");
  // A void pointer carries no type, so it goes back to ScriptObj before dynamic_cast can look for
  // the TextDocView; a native object of another kind gives null.
  return native ? dynamic_cast<TextDocView*>(static_cast<ScriptObj*>(native)) : nullptr;
}

}  // namespace

KwTextDocView::KwTextDocView() : ScriptWindowState(static_cast<DocView&>(*this)) {
  intern_hook_symbols();
  // The root is registered under the ScriptObj address, which can differ from the window's own
  // address in a class with several bases; the destructor must pass the same one.
  reg_this_root(mark_c_object_root, static_cast<ScriptObj*>(this));
}

KwTextDocView::KwTextDocView(Document* document, DisplayOptions* options)
    : TextDocView(document, options), ScriptWindowState(static_cast<DocView&>(*this)) {
  intern_hook_symbols();
  reg_this_root(mark_c_object_root, static_cast<ScriptObj*>(this));
}

KwTextDocView::~KwTextDocView() {
  unreg_this_root(static_cast<ScriptObj*>(this));
  setPendingCommand(nullptr);
  script_class::destroy_twin(*this);
}

const char* KwTextDocView::describe() { return filePath(); }

EditCommand* KwTextDocView::commandForRequest(CommandRequest& request) {
  if (!hasTwin()) return TextDocView::commandForRequest(request);
  return askCommand(request, "Bad return value from text-document::command-request->command");
}

bool KwTextDocView::preCommandHook(EditCommand* command, CommandRequest& request) {
  if (!hasTwin()) return TextDocView::preCommandHook(command, request);
  return sendCommandHook("pre-command-hook", command, request) != Pfalse;
}

void KwTextDocView::postCommandHook(EditCommand* command, CommandRequest& request) {
  if (!hasTwin()) return TextDocView::postCommandHook(command, request);
  sendCommandHook("post-command-hook", command, request);
}

void KwTextDocView::setupMenu() {
  if (!hasTwin()) return TextDocView::setupMenu();
  message("setup-menu", Pnil);
}

bool KwTextDocView::canBackspace() {
  if (!hasTwin()) return TextDocView::canBackspace();
  return message("can-backspace?", Pnil) != Pfalse;
}

void KwTextDocView::remindToSave() {
  if (!hasTwin()) return TextDocView::remindToSave();
  message("force-inform", Pnil);
}

void KwTextDocView::attachToMainFrame() {
  if (!hasTwin()) return TextDocView::attachToMainFrame();
  message("make-window", Pnil);
  // A script's make-window method can fail; the menu bar is adopted only when it left no failure
  // pending.
  if (failure_pending()) return;
  adoptScriptMenuBar();
}

void KwTextDocView::activate() {
  // The menu bar is switched before the base activation, and only when there is a frame; the twin
  // hears of it last, after the base has done its part.
  if (frame()) switchMenuBar();
  TextDocView::activate();
  if (hasTwin()) message("taking-control-hook", Pnil);
}

void KwTextDocView::deactivate() {
  TextDocView::deactivate();
  if (hasTwin()) message("losing-control-hook", Pnil);
}

bool KwTextDocView::askSaveChanges(bool noCancel) {
  if (!hasTwin()) return TextDocView::askSaveChanges(noCancel);
  return closeAnswer(*this, message("close", list1(script_class::boolean(noCancel))));
}

std::string KwTextDocView::nextScratchName() {
  static char name[300];
  std::string ext = getrc_string("import_ext", ".htm").value_or(".htm");
  // With next_scratch at 7 and no import_ext set, the name is Scratch7.htm. After 99 the count
  // returns to 1, so a name can come up again.
  std::snprintf(name, sizeof name, "%s%d%s", "Scratch", next_scratch, ext.c_str());
  next_scratch = next_scratch >= 99 ? 1 : next_scratch + 1;
  return name;
}

std::string KwTextDocView::makeUntitledName() {
  if (!hasTwin()) return nextScratchName();
  std::optional<std::string> name = askText("make-untitled-name");
  return name ? *name : nextScratchName();
}

void KwTextDocView::setFileName(const char* path) {
  if (!hasTwin()) return TextDocView::setFileName(path);
  sendText("set-file-name", path);
}

const char* KwTextDocView::filePath() const {
  if (!hasTwin()) return TextDocView::filePath();
  // The caller gets a bare pointer, and the twin's answer is a local string that dies here, so the
  // answer is stored in the base window and the base's pointer is returned. Storing only on a
  // difference avoids running the base setter on each query.
  std::optional<std::string> path = askText("get-file-name");
  if (path && *path != TextDocView::filePath())
    const_cast<KwTextDocView*>(this)->TextDocView::setFileName(path->c_str());
  return TextDocView::filePath();
}

void KwTextDocView::setWindowTitle(const char* title) {
  if (!hasTwin()) return TextDocView::setWindowTitle(title);
  sendText("set-window-title", title);
}

const char* KwTextDocView::title() const {
  if (!hasTwin()) return TextDocView::title();
  std::optional<std::string> title = askText("get-window-title");
  const char* now = TextDocView::title();
  // The base title can be null, which must not be compared with a std::string, so null counts as
  // different.
  if (title && (!now || *title != now)) const_cast<KwTextDocView*>(this)->TextDocView::setWindowTitle(title->c_str());
  return TextDocView::title();
}

void KwTextDocView::showRulesCheckingOn(int state) {
  if (keepStatus(state)) TextDocView::showRulesCheckingOn(state);
}

std::string KwTextDocView::expandAffixTemplate(DocNode* node, const char* templateText, bool isPrefix) {
  if (!hasTwin() || !node) return TextDocView::expandAffixTemplate(node, templateText, isPrefix);
  return TextDocView::expandAffixTemplate(node, affixTemplate(node, templateText).c_str(), isPrefix);
}

// The selection made for the message belongs to its twin: a script may
// keep it.
void KwTextDocView::setSelection(const DocLocation& location) {
  if (!hasTwin()) return TextDocView::setSelection(location);
  // Building the argument list and running the script method can start a collection, so the twin
  // is protected until the bracket ends.
  GcBracket bracket;
  Cell* twin = ScriptSelection::withTwin(location)->getMe();
  protect(twin);
  message("set-selection", list1(twin));
}

uint16_t KwTextDocView::matchStyle(DocNode* node) {
  DocRootNode* root = document() ? document()->root() : nullptr;
  // The twin is asked only about nodes under this document's root; a detached node or a window
  // without a document gets the base style.
  if (!hasTwin() || !node || !root || node->topAncestor() != static_cast<DocNode*>(root))
    return TextDocView::matchStyle(node);
  GcBracket bracket;
  Cell* twin = ScriptSelection::withTwin(DocLocation(node, 0, 0))->getMe();
  protect(twin);
  Cell* answer = message("make-style-id", list1(twin));
  if (!answer || !is_fixnum(answer)) return TextDocView::matchStyle(node);
  // Only the low 16 bits are kept: 65537 gives style 1, and -1 gives 65535.
  return static_cast<uint16_t>(fixnum_value(answer) & 0xFFFF);
}

void install_text_document_lookup() { set_text_document_of_value(text_document_of_value); }
