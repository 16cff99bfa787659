// ScriptCommandRequest: a command request that scripts can see, the
// native object of the class `command-request` (module "SLCmdArgs").
//
// Unlike a plain request it owns what it points to: a private copy of the
// script arguments, read through its own cursor named after the primitive
// or command that made it (no cursor when there are no arguments).  The
// copy is kept from the collector through markMe, which the class's mark
// entry calls while the twin is reachable; a request native code makes
// for itself protects the copy while it dispatches.
//
// Requests made by scripts are marked as coming from a script; copies of
// a chain request (what a script handler is shown) keep the event and the
// from-script mark of the original.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "document/command/command_request.h"
#include "libpsi/cell.h"
#include "libpsi/module.h"

class ArgCursor;
class InputEvent;

class ScriptCommandRequest : public CommandRequest {
  DECLARESCRIPTOBJ("command-request")
 public:
  // A request of the number over a copy of the arguments, read by a
  // cursor of that name; marked as coming from a script.
  ScriptCommandRequest(int16_t number, const char* name, Cell* arguments);
  // A copy of a chain request.
  explicit ScriptCommandRequest(const CommandRequest& other);
  ScriptCommandRequest(const ScriptCommandRequest&) = delete;
  ScriptCommandRequest& operator=(const ScriptCommandRequest&) = delete;
  ~ScriptCommandRequest() override;

  void markMe() override;
  // The print name of the command's symbol.
  const char* describe() override;
  // The base copy, then a private cursor over the other request's script
  // arguments under its cursor's name.
  void copyFrom(const CommandRequest& other) override;

  // Replaces the script arguments by a copy of the list (none for the
  // empty list), read by a cursor of that name.
  void setScriptArguments(const char* name, Cell* arguments);
  Cell* scriptArguments() const { return arguments_; }

 private:
  std::string cursorName_;
  std::unique_ptr<InputEvent> ownEvent_;
  std::string ownText_;
  ArgCursor* ownCursor_ = nullptr;
  Cell* arguments_;
};

// The module "SLCmdArgs" with the class `command-request`.
extern const ModuleDescriptor command_request_module;
