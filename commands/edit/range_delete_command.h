// RangeDeleteCommand (*int-cr14*): deletes the range the typing machinery
// hands over as the request's pointer argument (a DocLocation).  It keeps
// the typing run open and needs no busy cursor; a rules refusal (asked
// without a prompt) beeps.  Done or redone the caret stands where the
// range started; undone, after the restored content.
#pragma once

#include "commands/core/element_command.h"

class RangeDeleteCommand : public ElementCommand {
 public:
  RangeDeleteCommand(int16_t number, RulesCheckedView* view);

  // No range given: refused.
  void parseArguments(CommandRequest& request) override;
  int rulesPermission() override;
  void doIt() override;
  void undo() override;
  void redo() override;
  bool needsBusy() override { return false; }

 private:
  void exchange(bool restoring);
};
