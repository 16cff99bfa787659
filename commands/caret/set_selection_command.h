// SetSelectionCommand (set-selection): the form in which mouse tracking and
// scripts set the selection, so that it goes through the command chain.
//
// The location is the request's pointer argument, or from a script the
// next argument, a "selection" object (missing: LESSARGS).  A location of
// another document is refused silently after the window shows its own
// selection again; the selection stays.  Recorded as "(no-command)".
#pragma once

#include <memory>

#include "document/command/edit_command.h"

class DocLocation;
class RulesCheckedView;

class SetSelectionCommand : public EditCommand {
 public:
  SetSelectionCommand(int16_t number, RulesCheckedView* window);
  ~SetSelectionCommand() override;

  void readArguments(CommandRequest& request) override;
  std::string makeMacroString() override;
  void doIt() override;
  bool needsBusy() override { return false; }

 private:
  RulesCheckedView* window_;
  std::unique_ptr<DocLocation> location_;
};
