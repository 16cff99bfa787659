// ScriptWindowState: what both script document windows (`kw-document` and
// `text-document`) keep beside their DocView for the methods they share:
// status reporting, the busy levels scripts opened, and the command the
// pre- and post-command messages are about; and the messages both send to
// their twins alike.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "libpsi/cell.h"

class CommandRequest;
class DocNode;
class DocView;
class EditCommand;
class MenuBarSpec;
class ScriptCommandRequest;
class ScriptObj;

// A copy of a chain request with its own twin, kept on the protection
// stack by the caller's bracket; the collector deletes it once no script
// holds the instance.
ScriptCommandRequest* script_request_of(const CommandRequest& request, Cell** instance);

class ScriptWindowState {
 public:
  // `window` is the script window itself, the DocView this state sits
  // beside: the messages below go to its twin.
  explicit ScriptWindowState(DocView& window);
  ScriptWindowState(const ScriptWindowState&) = delete;
  ScriptWindowState& operator=(const ScriptWindowState&) = delete;
  virtual ~ScriptWindowState();

  bool statusReporting() const { return statusReporting_; }
  void setStatusReporting(bool on) { statusReporting_ = on; }
  int32_t lastStatus() const { return lastStatus_; }
  // The busy levels scripts opened with set-busy #t; closing answers false
  // when none is open (the levels a command opened stay its own).
  void openScriptBusyLevel() { ++scriptBusyLevels_; }
  bool closeScriptBusyLevel() { return scriptBusyLevels_ > 0 && scriptBusyLevels_-- > 0; }

  // The command the current pre- or post-command message is about.
  EditCommand* hookCommand() const { return hookCommand_; }

  // The rules-checking state the window is asked to show, kept as the last
  // status: true when reporting is on and the caller shows it; with
  // reporting off the frame's status text is emptied instead.
  bool keepStatus(int32_t state);

  // The command the class's own command-request->command made during the
  // current dispatch, kept for the dispatch (a stale one is released).
  void setPendingCommand(EditCommand* command);

  // Installs the description as the window's own bar (not owned unless
  // `owned`): shown at once when the window is the active one.
  void installMenuBar(DocView& window, MenuBarSpec* spec, bool owned);

 protected:
  // The frame's bar shows the window's own bar, or the application's when
  // it never had one.
  void switchMenuBar();
  // After the twin's make-window: the bar its *make-menu-bar-hook* answers
  // (#f for none) becomes the window's own; a bad list is a script error.
  void adoptScriptMenuBar();

  // Sends to the twin; a script error raises the script-error failure.
  Cell* message(const char* name, Cell* arguments) const;
  // The same without raising: null for a script error (reported).
  Cell* quietMessage(const char* name, Cell* arguments) const;
  // The twin's command for the request: the one the class's own
  // command-request->command made, else what the answer stands for
  // (`badAnswer` describes an answer that stands for none).  A script's
  // change of the request's number or argument reaches the caller's.
  EditCommand* askCommand(CommandRequest& request, const char* badAnswer);
  // Sends the pre- or post-command message (`name`) about the command to
  // the twin with a script copy of the request; a script failure travels
  // on once the outer hook command is back.
  Cell* sendCommandHook(const char* name, EditCommand* command, CommandRequest& request);
  // The text to the twin's set-file-name or set-window-title.
  void sendText(const char* name, const char* text);
  // The twin's string answer to get-file-name or get-window-title; none
  // when it answers something else or fails (the failure reported): these
  // are asked while painting, where nobody could take a failure.
  std::optional<std::string> askText(const char* name) const;

  // Sends the message to the twin with a new selection at (node, 0..0) and
  // any further arguments; the selection lives for the message only.  A
  // script error raises the script-error failure.
  Cell* sendWithSelectionAt(const char* name, DocNode* node, Cell* more);
  // The affix template make-affix-hook answers for the node: the twin's
  // string, or the given template when it answers anything else.
  std::string affixTemplate(DocNode* node, const char* templateText);

  // What the twin's answer to `close` means for the window: `discard`
  // closes, `save` saves first and closes only once nothing is unsaved.
  static bool closeAnswer(DocView& window, Cell* answer);

  DocView& window_;
  EditCommand* pendingCommand_ = nullptr;
  bool statusReporting_ = true;
  int32_t lastStatus_ = 0;
  int scriptBusyLevels_ = 0;
  EditCommand* hookCommand_ = nullptr;
  MenuBarSpec* ownMenuBar_ = nullptr;
  bool hasOwnMenuBar_ = false;
  std::unique_ptr<MenuBarSpec> ownedMenuBar_;
};

// `set-menu-bar`: the window's own bar from a script menu-bar list; the
// error value for a list that is none.
Cell* set_script_window_menu_bar(DocView& window, ScriptWindowState& state, Cell* list, const char* primitive);
