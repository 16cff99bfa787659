// ScriptHandler: a command context that a script installs at the front of
// the command chain, the native object of the class `handler` (module
// "SLHandler").  It is shown every request first (as a command-request
// instance) and may make a command of it, settle it, refuse it or pass it
// on; while the menus are set up it may enable, gray and rename items.
//
// An installed handler is kept alive by the dispatcher context, which
// marks its handler chain; an uninstalled one lives as long as scripts
// reach its instance, and leaves the chain when it is deleted.
#pragma once

#include "document/command/command_context.h"
#include "libpsi/module.h"
#include "platform/qt/win_types.h"

class ScriptHandler : public CommandContext {
  DECLARESCRIPTOBJ("handler")
 public:
  ScriptHandler() = default;
  ScriptHandler(const ScriptHandler&) = delete;
  ScriptHandler& operator=(const ScriptHandler&) = delete;
  ~ScriptHandler() override;

  // Asks the script's `command-request->command` with a copy of the
  // request and turns its answer into the chain's (#f: pass on, #t:
  // handled, the unspecified value: refused silently, a command).
  EditCommand* commandForRequest(CommandRequest& request) override;
  // Sends `setup-menu` with the menu being set up remembered.
  void setupMenu() override;
  // Grays or enables the item in the menu being set up, else in the main
  // frame's menu bar.
  void forwardCommandDisabled(int16_t id, bool disabled) override;

  // The base set-up (the default `setup-menu`).
  void baseSetupMenu() { CommandContext::setupMenu(); }
  void setItemText(int16_t id, const char* text);
  void install();
  void uninstall();
  bool installed() const { return installed_; }

 private:
  bool installed_ = false;
  win::HMENU menu_{};
};

extern const ModuleDescriptor handler_module;
