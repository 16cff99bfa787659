/*
 * Sends a script document window's messages to its twin and turns the answers into what the window
 * needs: a command, a string, a close decision or a menu bar. Arguments are built as script cells,
 * so the methods that allocate them open a GcBracket and protect each cell before the next
 * allocation. A request travels as a ScriptCommandRequest copy. In askCommand the copy's changes
 * are written back to the caller's request, and a command the class's own method left in the
 * pending slot wins over the script's answer. Menu bars are recorded here and installed on the
 * frame when the window is active or switched to.
 */
#include "scripting/script_window_state.h"

#include <memory>
#include <optional>
#include <string>

#include "app/menus/menu_bar_spec.h"
#include "app/shell/app_state.h"
#include "app/shell/general_application.h"
#include "app/windows/desktop_shell.h"
#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/edit_command.h"
#include "document/tree/doc_location.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/script_obj.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/util.h"
#include "scripting/menu_bar_lists.h"
#include "scripting/script_command_request.h"
#include "scripting/script_requests.h"
#include "scripting/script_selection.h"
#include "views/docwindow/doc_view.h"

ScriptCommandRequest* script_request_of(const CommandRequest& request, Cell** instance) {
  auto* copy = new ScriptCommandRequest(request);
  *instance = copy->makeMeSelf();
  // Nothing else refers to the new instance yet, so a collection during the caller's next
  // allocation could take it, and the copy with it.
  protect(*instance);
  return copy;
}

namespace {

std::string text_of(Cell* value) {
  return std::string(string_bytes(value), static_cast<size_t>(string_length(value)));
}

}  // namespace

ScriptWindowState::ScriptWindowState(DocView& window) : window_(window) {}
ScriptWindowState::~ScriptWindowState() = default;

Cell* ScriptWindowState::message(const char* name, Cell* arguments) const {
  return window_.send(intern(name), arguments);
}

// The script error is dealt with here by the default handler, so callers test for null and do not
// meet BAD.
Cell* ScriptWindowState::quietMessage(const char* name, Cell* arguments) const {
  Cell* answer = window_.sendNoRaise(intern(name), arguments);
  if (answer != BAD) return answer;
  run_default_error_handler();
  return nullptr;
}

void ScriptWindowState::setPendingCommand(EditCommand* command) {
  // The handled marker is compared but not deleted, as it stands for an answer and is not a
  // command made for this window. Setting the same pointer again must not free it either.
  if (pendingCommand_ && pendingCommand_ != command && pendingCommand_ != handled_command()) delete pendingCommand_;
  pendingCommand_ = command;
}

EditCommand* ScriptWindowState::askCommand(CommandRequest& request, const char* badAnswer) {
  GcBracket bracket;
  Cell* instance = nullptr;
  ScriptCommandRequest* copy = script_request_of(request, &instance);
  // Emptied first, so a command found after the message was put there while the message ran.
  setPendingCommand(nullptr);
  Cell* answer = message("command-request->command", list1(instance));
  protect(answer);
  // Done before either return, so the script's changes to the request count whichever command is
  // chosen.
  request.copyFrom(*copy);
  if (EditCommand* pending = pendingCommand_) {
    // Cleared without deleting: the command now belongs to the caller, and a later
    // setPendingCommand must not free it.
    pendingCommand_ = nullptr;
    return pending;
  }
  return command_from_script_result(badAnswer, answer);
}

void ScriptWindowState::sendText(const char* name, const char* text) {
  GcBracket bracket;
  Cell* value = make_cstring(text ? text : "");
  protect(value);
  message(name, list1(value));
}

std::optional<std::string> ScriptWindowState::askText(const char* name) const {
  Cell* answer = quietMessage(name, Pnil);
  if (!answer || !is_string_like(answer)) return std::nullopt;
  return text_of(answer);
}

Cell* ScriptWindowState::sendCommandHook(const char* name, EditCommand* command, CommandRequest& request) {
  GcBracket bracket;
  Cell* instance = nullptr;
  script_request_of(request, &instance);
  // Hooks can nest when a hook runs another command, so the outer command is kept and put back on
  // both ways out.
  EditCommand* outer = hookCommand_;
  hookCommand_ = command;
  Cell* answer = Pfalse;
  catch_frame([&] { answer = message(name, list1(instance)); },
              [&] {
                hookCommand_ = outer;
                raise_failure(detach_pending_failure());
              });
  hookCommand_ = outer;
  return answer;
}

bool ScriptWindowState::keepStatus(int32_t state) {
  lastStatus_ = state;
  if (statusReporting_) return true;
  if (window_.frame()) window_.setStatusMessage("");
  return false;
}

Cell* ScriptWindowState::sendWithSelectionAt(const char* name, DocNode* node, Cell* more) {
  GcBracket bracket;
  // `more` may be a fresh list held by nobody else, and making the selection's twin allocates.
  protect(more);
  std::unique_ptr<ScriptSelection> selection(ScriptSelection::withTwin(DocLocation(node, 0, 0)));
  Cell* twin = selection->getMe();
  protect(twin);
  return message(name, cons(twin, more));
}

std::string ScriptWindowState::affixTemplate(DocNode* node, const char* templateText) {
  GcBracket bracket;
  Cell* text = make_cstring(templateText ? templateText : "");
  protect(text);
  Cell* answer = sendWithSelectionAt("make-affix-hook", node, list1(text));
  // The class's own make-affix-hook returns its second argument, so a twin that does not override
  // it gives the template back unchanged.
  if (answer && answer != BAD && is_string_like(answer)) return text_of(answer);
  return templateText ? templateText : "";
}

bool ScriptWindowState::closeAnswer(DocView& window, Cell* answer) {
  // Interned symbols are unique, so comparing pointers is enough. Any answer other than `save` or
  // `discard`, such as `cancel`, keeps the window open.
  if (answer == intern("save")) {
    CommandRequest save(cmd::kSave);
    dispatch_command(CommandContext::chainHead(), save);
    // A save that failed or was cancelled (Save As closed unanswered)
    // keeps the window open with its changes.
    return window.changeCount() <= 0;
  }
  return answer == intern("discard");
}

void ScriptWindowState::installMenuBar(DocView& window, MenuBarSpec* spec, bool owned) {
  if (spec && active_document() == &window && window.frame() && spec != frame_menu_bar_spec()) {
    install_frame_menu_bar(*spec);
    window.updateMarksMenu();
  }
  // When the same description comes again its ownership stays as it was; a reset here would delete
  // the bar that ownMenuBar_ still points to.
  if (ownMenuBar_ != spec) ownedMenuBar_.reset(owned ? spec : nullptr);
  ownMenuBar_ = spec;
  hasOwnMenuBar_ = true;
  window.setMenuNeedsSetup(true);
}

void ScriptWindowState::switchMenuBar() {
  GeneralApplication* application = the_application();
  // An own bar recorded as null stays null here and leaves the frame alone; the application's bar
  // is used only when none was ever set.
  MenuBarSpec* bar = hasOwnMenuBar_ ? ownMenuBar_ : (application ? application->menuBarSpec() : nullptr);
  if (!bar || bar == frame_menu_bar_spec()) return;
  if (!hasOwnMenuBar_) {
    install_script_menu_bar();
    return;
  }
  install_frame_menu_bar(*bar);
}

void ScriptWindowState::adoptScriptMenuBar() {
  GcBracket bracket;
  Cell* answer = message("*make-menu-bar-hook*", Pnil);
  if (!answer || answer == Pfalse || answer == BAD) return;
  protect(answer);
  MenuBarSpec* spec = nullptr;
  bool owned = false;
  if (shared_menu_bar_spec("make-menu-bar", answer, &spec, &owned) != nullptr) {
    script_error_failure().setErrorValue(BAD);
    raise_failure(&script_error_failure());
    return;
  }
  installMenuBar(window_, spec, owned);
}

Cell* set_script_window_menu_bar(DocView& window, ScriptWindowState& state, Cell* list, const char* primitive) {
  MenuBarSpec* spec = nullptr;
  bool owned = false;
  // A bad list returns before the state is touched, so the window keeps its earlier bar.
  if (Cell* error = shared_menu_bar_spec(primitive, list, &spec, &owned)) return error;
  state.installMenuBar(window, spec, owned);
  return Punspec;
}
