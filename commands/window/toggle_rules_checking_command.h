// ToggleRulesCheckingCommand (check-rules): switches rules checking of the
// view's document; undo and redo switch it again.  The dispatcher makes it
// only when switching is sound: turning checking on needs a valid
// document.
#pragma once

#include "document/command/edit_command.h"

class RulesCheckedView;

class ToggleRulesCheckingCommand : public EditCommand {
 public:
  ToggleRulesCheckingCommand(int16_t number, RulesCheckedView* view);

  void doIt() override;
  void undo() override;
  void redo() override;

 private:
  void toggle();

  RulesCheckedView* view_;
};
