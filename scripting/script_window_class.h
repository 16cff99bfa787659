// What the two script window classes, `kw-document` and `text-document`,
// do alike: reading their hook methods' arguments, and the dispatch
// methods, which differ only in the window class and the method names.
// `View` is KwDocView or KwTextDocView: each has the base operations its
// methods reach past the script twin.
#pragma once

#include "document/command/command_dispatch.h"
#include "document/command/edit_command.h"
#include "h/command_numbers.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/util.h"
#include "scripting/command_symbol_table.h"
#include "scripting/script_command_request.h"
#include "scripting/script_lists.h"
#include "scripting/script_requests.h"
#include "views/docwindow/doc_view.h"

namespace script_window_class {

inline Cell* boolean(bool on) { return on ? Ptrue : Pfalse; }
inline Cell* text(const char* value) { return make_cstring(value ? value : ""); }

// The one argument of a hook method, an instance of the class; null (the
// cursor's error recorded) otherwise.
template <class Native>
Native* object_argument(const char* primitive, const char* className, Cell* args) {
  ArgCursor cursor(primitive, args);
  auto* native = static_cast<ScriptObj*>(cursor.getObject(className));
  cursor.finish();
  if (failure_pending() || !native) return nullptr;
  return static_cast<Native*>(native);
}

inline const char* string_argument(const char* primitive, Cell* args) {
  ArgCursor cursor(primitive, args);
  const char* value = cursor.getString();
  cursor.finish();
  return failure_pending() ? nullptr : value;
}

// The window's own answer to a request: #f for none, #t for "handled" or
// a command without a twin, else the command's twin.
template <class View>
Cell* command_request_to_command(View& view, const char* primitive, Cell* args) {
  auto* request = object_argument<ScriptCommandRequest>(primitive, "command-request", args);
  if (!request) return BAD;
  EditCommand* command = view.baseCommandForRequest(*request);
  view.setPendingCommand(command);
  if (!command) return Pfalse;
  if (command == handled_command()) return Ptrue;
  Cell* twin = command->getMe();
  return twin ? twin : Ptrue;
}

// (do-command request) runs a request object from the window; (do-command
// symbol argument ...) makes one of the command's number.
template <class View>
Cell* do_command(View& view, const char* primitive, Cell* args) {
  if (is_pair(args) && native_object_of_instance(car(args), "command-request")) {
    auto* request = object_argument<ScriptCommandRequest>(primitive, "command-request", args);
    if (!request) return BAD;
    request->setFromScript(true);
    if (request->commandNumber() == cmd::kCloseFile && !request->hasArgument())
      request->setPointerArg(static_cast<DocView*>(&view));
    return dispatch_script_request(*request, &view);
  }
  ArgCursor cursor(primitive, args);
  Cell* symbol = cursor.getSymbol();
  if (failure_pending() || !symbol) return BAD;
  return make_script_request(command_symbol_table().numberOf(symbol), primitive, cdr(args), &view);
}

template <class View>
Cell* pre_command_hook(View& view, const char* primitive, Cell* args) {
  auto* request = object_argument<ScriptCommandRequest>(primitive, "command-request", args);
  if (!request) return BAD;
  return boolean(view.basePreCommandHook(*request));
}

template <class View>
Cell* post_command_hook(View& view, const char* primitive, Cell* args) {
  auto* request = object_argument<ScriptCommandRequest>(primitive, "command-request", args);
  if (!request) return BAD;
  view.basePostCommandHook(*request);
  return Punspec;
}

}  // namespace script_window_class
