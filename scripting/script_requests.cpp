/*
 * Carries commands from scripts into the command chain and turns script answers back into
 * commands. make_script_request picks one of three request forms, by whether there are arguments
 * and whether the application modules are installed, and hands it to dispatch_script_request,
 * which runs it in a catch frame and maps the outcome to a script value. In the other direction,
 * command_from_script_result reads what a handler answered.
 */
#include "scripting/script_requests.h"

#include "document/command/command_context.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/script_request_watch.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cell.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "scripting/script_command_request.h"
#include "scripting/script_lists.h"
#include "scripting/script_registration.h"
#include "scripting/script_module.h"

namespace {

// The classes whose instances carry a native command.
constexpr const char* kCommandClasses[] = {"command", "import-command", "interpret-command", "new-file-command",
                                           "open-command"};

}  // namespace

Cell* dispatch_script_request(CommandRequest& request, CommandContext* context) {
  GcBracket bracket;
  request.setFromScript(true);
  Cell* answer = Pfalse;
  ScriptRequestWatch watch;
  catch_frame([&] { answer = dispatch_command(context, request) ? Ptrue : Pfalse; },
              [&] {
                // Failures are settled by the contexts; one that still gets
                // here (raised outside every context) is settled the same way.
                AppFail* failure = current_failure();
                // A script error is left unreported for the script's own handling. The kind is
                // noted for the switch below before the pending failure is cleared, and a frame
                // entered without a failure object counts as an application failure.
                if (failure && failure->kind() != AppFail::ScriptError) failure->report(false);
                watch.note(failure ? failure->kind() : AppFail::Application);
                set_pending_failure(nullptr);
              });
  bracket.end();
  // A noted failure outweighs the answer: even if dispatch_command returned true, any kind but
  // Silent gives the error value. -1 means that nothing was noted.
  switch (watch.failureKind()) {
    case -1: return answer;
    case AppFail::Silent: return Pfalse;
    default: return BAD;
  }
}

Cell* make_script_request(int16_t number, const char* primitive, Cell* arguments, CommandContext* context) {
  if (arguments == Pnil) {
    CommandRequest request(number, no_input_event());
    return dispatch_script_request(request, context);
  }
  if (application_modules_installed()) {
    // With the classes installed the request is one scripts can be shown.
    GcBracket bracket;
    // Protected before the request is built, so a collection during its construction cannot free
    // the arguments. The request's own argument cell is then protected for the length of the
    // dispatch.
    protect(arguments);
    ScriptCommandRequest request(number, primitive, arguments);
    protect(request.scriptArguments());
    return dispatch_script_request(request, context);
  }
  // The request keeps a pointer to this local cursor, which works because the dispatch finishes
  // before the function returns.
  ArgCursor cursor(primitive, arguments);
  CommandRequest request(number, &cursor, no_input_event());
  return dispatch_script_request(request, context);
}

InputEvent* no_input_event() { return nullptr; }

EditCommand* command_from_script_result(const char* description, Cell* value) {
  if (value == Pfalse) return nullptr;
  if (value == Ptrue) return handled_command();
  if (value == Punspec) {
    raise_failure(&cancel_failure());
    return nullptr;
  }
  // The class names are tried in turn and the first match wins. A value such as the number 5
  // matches none, so it counts as handled at assertion level 0 and raises WANTCLASS at any other
  // level.
  for (const char* name : kCommandClasses)
    if (void* command = native_object_of_instance(value, name)) return static_cast<EditCommand*>(command);
  if (assertion_level() != 0) {
    raise_script_error("WANTCLASS", "psi", description, value);
    return nullptr;
  }
  return handled_command();
}
