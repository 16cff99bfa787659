/*
 * Connects a toolkit dialog to the script instance that owns it. For script calls, a symbol read
 * from an ArgCursor is looked up in identifiers_, where it may get a new control id, and the id
 * leads to the toolkit item. Toolkit events go the other way: the id is turned back into its
 * symbol and sent with a state and a notification code to a hook method of the twin. The event
 * methods check getMe() first, so a window without a twin sends no hook.
 */
#include "scripting/script_dialog_window.h"

#include <string>

#include "app/windows/main_frame.h"
#include "gui/toolkit/dialog_item.h"
#include "gui/toolkit/dialog_registry.h"
#include "gui/toolkit/list_item.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cell.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/util.h"
#include "styles/image_entry.h"

namespace {

constexpr int32_t kEdge = -1;

// Records INVARGS {"psi", the method, the symbol, the text} and raises
// the script-error failure, so the method's call answers the error value.
void raise_invalid_identifier(const ArgCursor& cursor, Cell* symbol, const std::string& text) {
  GC_BEGIN;
  Cell* extra = make_string_n(text.data(), static_cast<intptr_t>(text.size()));
  protect(extra);
  psi_error_objs("INVARGS", "psi", cursor.primitiveName() ? cursor.primitiveName() : "", symbol, extra);
  script_error_failure().setErrorValue(BAD);
  raise_failure(&script_error_failure());
}

win::HWND frame_window() {
  MainFrame* frame = main_frame();
  return frame ? frame->window() : win::HWND();
}

}  // namespace

const char* dialog_item_kind_name(int32_t kind) {
  switch (kind) {
    case 30: return "button";
    case 31: return "checkbox";
    case 32: return "choice";
    case 33: return "label";
    case 34: return "list";
    case 36: return "slider";
    case 37: return "stack";
    case 38: return "edit stack";
    case 39: return "check";
    case 40:
    case 41: return "toggle";
    case 42: return "choice";
    default: return "unknown";
  }
}

ScriptDialogWindow::ScriptDialogWindow(const char* title, bool resizeable, bool modal, bool statusArea)
    : DialogBase(title, frame_window(), nullptr, nullptr, 0, modal, statusArea) {
  setResizable(resizeable);
  identifiers_.emplace_back(intern("no-control"), kEdge);
  // The registry is remembered with the slot, so the destructor clears the slot where it was given
  // and need not ask for the main frame again.
  if (main_frame()) {
    registry_ = &dialog_registry();
    registryIndex_ = registry_->addDialog(this);
  }
}

ScriptDialogWindow::~ScriptDialogWindow() {
  // The registry lets go of the window without deleting it again.
  if (registry_) registry_->clearSlot(registryIndex_);
  // The twin is unlinked before it is destroyed, so an event arriving meanwhile finds getMe() null
  // and sends no hook.
  Cell* twin = getMe();
  setMe(nullptr);
  ScriptObj::destroyMe(twin);
}

win::HBITMAP ScriptDialogWindow::keepPicture(const ImageEntry& picture) {
  pictures_.push_back(std::make_unique<ImageEntry>(picture));
  return pictures_.back()->bitmap();
}

int32_t ScriptDialogWindow::idOfSymbol(Cell* symbol) const {
  for (const auto& [name, id] : identifiers_)
    if (name == symbol) return id;
  return -2;
}

Cell* ScriptDialogWindow::identifierOf(int32_t id) const {
  for (const auto& [name, known] : identifiers_)
    if (known == id) return name;
  return Pfalse;
}

// The first new symbol gets 500 and leaves nextId_ at 501, the next one gets 501. nextId_ moves
// past each id handed out, so no id is given twice.
int32_t ScriptDialogWindow::newId(Cell* symbol) {
  while (identifierOf(nextId_) != Pfalse) ++nextId_;
  identifiers_.emplace_back(symbol, nextId_);
  return nextId_++;
}

// An answer of -1 can mean no-control, no symbol read or a raised failure, so a caller tells them
// apart by failure_pending(). A symbol known as 500 whose item is not made yet gives 500 without
// mustExist and raises with it.
int32_t ScriptDialogWindow::findDialogItem(ArgCursor& cursor, bool mustExist) {
  Cell* symbol = cursor.getSymbol();
  if (!symbol) return kEdge;
  int32_t id = idOfSymbol(symbol);
  if (id == kEdge) return kEdge;
  if (id != -2 && (!mustExist || findItem(id))) return id;
  if (!mustExist) return newId(symbol);
  raise_invalid_identifier(cursor, symbol,
                           std::string("The dialog does not contain an item with identifier ") +
                               symbol_name(symbol) + ".");
  return kEdge;
}

DialogItem* ScriptDialogWindow::checkControlKind(ArgCursor& cursor, int32_t kind, bool mustExist) {
  int32_t id = findDialogItem(cursor, mustExist);
  DialogItem* item = id == kEdge ? nullptr : findItem(id);
  if (item && item->typeCode() == kind) return item;
  // Stops before a second error is raised on top of findDialogItem's. With mustExist, no-control
  // goes on past here: its item is null, so where a list was wanted the text reads "Expected
  // control of type list but no-control has type unknown."
  if (!mustExist || failure_pending()) return nullptr;
  Cell* symbol = identifierOf(id);
  std::string name = symbol == Pfalse ? std::string() : symbol_name(symbol);
  std::string text = std::string("Expected control of type ") + dialog_item_kind_name(kind) + " but " + name +
                     " has type " + dialog_item_kind_name(item ? item->typeCode() : 0) + ".";
  raise_invalid_identifier(cursor, symbol, text);
  return nullptr;
}

Cell* ScriptDialogWindow::sendHook(const char* message, Cell* arguments) {
  if (!getMe()) return nullptr;
  Cell* answer = nullptr;
  GC_BEGIN;
  protect(arguments);
  // A hook runs from the dialog's own messages: its failure is reported
  // here and goes no further.
  catch_frame([&] { answer = send(intern(message), arguments); },
              [] {
                // A script error is dropped here without a report, other failures are reported.
                // Clearing the pending failure keeps later failure_pending() tests from seeing it.
                AppFail* failure = current_failure();
                if (failure && failure->kind() != AppFail::ScriptError) failure->report(false);
                set_pending_failure(nullptr);
              });
  return answer;
}

void ScriptDialogWindow::close() {
  if (!getMe()) {
    DialogBase::close();
    return;
  }
  // The window stays open unless the script's dismiss closes it. That path has to go through
  // closeUnlessPinned, since calling this method again would only send dismiss once more.
  sendHook("dismiss", Pnil);
}

// The double-click test comes first, so a list in a double-click gives 2 whatever the value is.
// Otherwise value 1 gives the number 1 for a list and #t for other items.
Cell* ScriptDialogWindow::itemState(int32_t id, int32_t value) {
  if (auto* list = dynamic_cast<ListItem*>(findItem(id)); list && list->inDoubleClick()) return make_fixnum(2);
  if (value == 1) return findItemOfType(id, item_type::kList) ? make_fixnum(1) : Ptrue;
  return Pfalse;
}

bool ScriptDialogWindow::canClose(int32_t id, int32_t value, int32_t) {
  if (!getMe()) return true;
  GC_BEGIN;
  Cell* state = itemState(id, value);
  protect(state);
  Cell* code = make_fixnum(last_command_notification());
  protect(code);
  Cell* answer = sendHook("pre-command-hook", list3(identifierOf(id), state, code));
  // Only #f refuses the command. A hook that failed gives null, which differs from #f, so the
  // command goes ahead.
  return answer != Pfalse;
}

void ScriptDialogWindow::afterCommand(int32_t id, int32_t value, int32_t) {
  if (!getMe()) return;
  GC_BEGIN;
  Cell* state = itemState(id, value);
  protect(state);
  Cell* code = make_fixnum(last_command_notification());
  protect(code);
  sendHook("post-command-hook", list3(identifierOf(id), state, code));
}

void ScriptDialogWindow::update(int flag) {
  if (!getMe()) return;
  sendHook("update", list1(intern(flag ? "force" : "noforce")));
}
