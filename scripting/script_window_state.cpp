#include "scripting/script_window_state.h"

#include <memory>

#include "app/menus/menu_bar_spec.h"
#include "app/shell/app_state.h"
#include "app/shell/general_application.h"
#include "app/windows/desktop_shell.h"
#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/script_obj.h"
#include "libpsi/cons.h"
#include "libpsi/gcprot.h"
#include "libpsi/util.h"
#include "scripting/menu_bar_lists.h"
#include "scripting/script_command_request.h"
#include "scripting/script_selection.h"
#include "views/docwindow/doc_view.h"

ScriptCommandRequest* script_request_of(const CommandRequest& request, Cell** instance) {
  auto* copy = new ScriptCommandRequest(request);
  *instance = copy->makeMeSelf();
  protect(*instance);
  return copy;
}

Cell* ScriptWindowState::sendCommandHook(ScriptObj& window, const char* name, EditCommand* command,
                                         CommandRequest& request) {
  GcBracket bracket;
  Cell* instance = nullptr;
  script_request_of(request, &instance);
  EditCommand* outer = hookCommand_;
  hookCommand_ = command;
  Cell* answer = Pfalse;
  catch_frame([&] { answer = window.send(intern(name), list1(instance)); },
              [&] {
                hookCommand_ = outer;
                raise_failure(detach_pending_failure());
              });
  hookCommand_ = outer;
  return answer;
}

bool ScriptWindowState::keepStatus(DocView& window, int32_t state) {
  lastStatus_ = state;
  if (statusReporting_) return true;
  if (window.frame()) window.setStatusMessage("");
  return false;
}

Cell* ScriptWindowState::sendWithSelectionAt(ScriptObj& window, const char* name, DocNode* node, Cell* more) {
  GcBracket bracket;
  protect(more);
  std::unique_ptr<ScriptSelection> selection(ScriptSelection::withTwin(DocLocation(node, 0, 0)));
  Cell* twin = selection->getMe();
  protect(twin);
  return window.send(intern(name), cons(twin, more));
}

std::string ScriptWindowState::affixTemplate(ScriptObj& window, DocNode* node, const char* templateText) {
  GcBracket bracket;
  Cell* text = make_cstring(templateText ? templateText : "");
  protect(text);
  Cell* answer = sendWithSelectionAt(window, "make-affix-hook", node, list1(text));
  if (answer && answer != BAD && is_string_like(answer))
    return std::string(string_bytes(answer), static_cast<size_t>(string_length(answer)));
  return templateText ? templateText : "";
}

bool ScriptWindowState::closeAnswer(DocView& window, Cell* answer) {
  if (answer == intern("save")) {
    CommandRequest save(cmd::kSave);
    dispatch_command(CommandContext::chainHead(), save);
    // A save that failed or was cancelled (Save As closed unanswered)
    // keeps the window open with its changes.
    return window.changeCount() <= 0;
  }
  return answer == intern("discard");
}

ScriptWindowState::ScriptWindowState() = default;
ScriptWindowState::~ScriptWindowState() = default;

void ScriptWindowState::installMenuBar(DocView& window, MenuBarSpec* spec, bool owned) {
  if (spec && active_document() == &window && window.frame() && spec != frame_menu_bar_spec()) {
    install_frame_menu_bar(*spec);
    window.updateMarksMenu();
  }
  if (ownMenuBar_ != spec) ownedMenuBar_.reset(owned ? spec : nullptr);
  ownMenuBar_ = spec;
  hasOwnMenuBar_ = true;
  window.setMenuNeedsSetup(true);
}

void ScriptWindowState::switchMenuBar() {
  GeneralApplication* application = the_application();
  MenuBarSpec* bar = hasOwnMenuBar_ ? ownMenuBar_ : (application ? application->menuBarSpec() : nullptr);
  if (!bar || bar == frame_menu_bar_spec()) return;
  if (!hasOwnMenuBar_) {
    install_script_menu_bar();
    return;
  }
  install_frame_menu_bar(*bar);
}

void ScriptWindowState::adoptScriptMenuBar(DocView& window, ScriptObj& twin) {
  GcBracket bracket;
  Cell* answer = twin.send(intern("*make-menu-bar-hook*"), Pnil);
  if (!answer || answer == Pfalse || answer == BAD) return;
  protect(answer);
  MenuBarSpec* spec = nullptr;
  bool owned = false;
  if (shared_menu_bar_spec("make-menu-bar", answer, &spec, &owned) != nullptr) {
    script_error_failure().setErrorValue(BAD);
    raise_failure(&script_error_failure());
    return;
  }
  installMenuBar(window, spec, owned);
}

Cell* set_script_window_menu_bar(DocView& window, ScriptWindowState& state, Cell* list, const char* primitive) {
  MenuBarSpec* spec = nullptr;
  bool owned = false;
  if (Cell* error = shared_menu_bar_spec(primitive, list, &spec, &owned)) return error;
  state.installMenuBar(window, spec, owned);
  return Punspec;
}
