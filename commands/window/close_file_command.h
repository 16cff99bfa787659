// CloseFileCommand (close-file): closes a document window.
//
// The target is the pointer argument, or from a script a path naming an
// open document or a document object; without any, the active document.
// It is asked whether to save its changes; a refusal or no target ends the
// command silently.
//
// The window itself is closed only when the outermost dispatch_command has
// returned: the target may be the window whose request runs this command,
// and the dispatch still calls its hooks and closes its busy section after
// doIt.  A window asked to close twice before that closes once.
#pragma once

#include "document/command/edit_command.h"
#include "document/editing/rules_checked_view.h"

class CloseFileCommand : public EditCommand {
 public:
  CloseFileCommand(int16_t number, RulesCheckedView* window) : EditCommand(number, window), window_(window) {}

  void readArguments(CommandRequest& request) override;
  void doIt() override;
  RulesCheckedView* target() const { return target_; }

 private:
  RulesCheckedView* window_;
  RulesCheckedView* target_ = nullptr;
};
