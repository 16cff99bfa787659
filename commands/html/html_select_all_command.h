// HtmlSelectAllCommand: select-all in the HTML window selects the whole
// content of BODY, never HEAD.  Without BODY: the silent cancel failure.
// It is neither marked done nor recorded in a macro.
#pragma once

#include "document/command/edit_command.h"
#include "document/editing/rules_checked_view.h"

class HtmlSelectAllCommand : public EditCommand {
 public:
  HtmlSelectAllCommand(int16_t number, RulesCheckedView* window) : EditCommand(number, window), window_(window) {}
  void doIt() override;
  bool needsBusy() override { return false; }

 private:
  RulesCheckedView* window_;
};
