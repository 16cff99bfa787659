#include "scripting/script_window_state.h"

#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "h/command_numbers.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/script_obj.h"
#include "libpsi/cons.h"
#include "libpsi/gcprot.h"
#include "libpsi/util.h"
#include "scripting/script_command_request.h"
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
