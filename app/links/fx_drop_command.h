// FxDropCommand: do-qvofr, the drop of an effects-chooser item: performs
// the item's actions at the drop location (app/links/ipc_action_list.h).
//
// Every command the actions issue joins one command group, so the drop is
// one undo step and one change of the document (a drop into a clean page
// makes it changed, so closing it asks to save); macro recording is
// suspended meanwhile and the window redraws once at the end.  Actions
// that stop at a failing one leave what they did; a run that raised a
// failure leaves nothing.  A drop that issued no command (an HTML item
// whose ID the page already holds only moves the selection) is no
// command: it ends with the silent cancel, the selection where it went.
// The macro text is "(no-command)".
#pragma once

#include <string>

#include "document/command/command_group.h"

class CommandRequest;
class HtmlView;
struct IpcDrop;

class FxDropCommand : public CommandGroup {
 public:
  FxDropCommand(int16_t number, HtmlView* view);

  // The pointer argument is the IpcDrop of the drop; none cancels.
  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;
  std::string makeMacroString() override { return "(no-command)"; }

 private:
  void replay(bool undoing);

  HtmlView* view_;
  IpcDrop* drop_ = nullptr;
};
