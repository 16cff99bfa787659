// SelectAllCommand (select-all): the selection covers the whole content of
// the document's root, wherever it stood before (read-only content too).
#pragma once

#include "document/command/edit_command.h"
#include "document/editing/rules_checked_view.h"

class SelectAllCommand : public EditCommand {
 public:
  SelectAllCommand(int16_t number, RulesCheckedView* window) : EditCommand(number, window), window_(window) {}

  void readArguments(CommandRequest& request) override;
  void doIt() override;
  bool needsBusy() override { return false; }

 private:
  RulesCheckedView* window_;
};
