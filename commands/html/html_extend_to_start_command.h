// HtmlExtendToStartCommand (extend-to-start) and HtmlExtendToEndCommand
// (extend-to-end): the active end of the selection moves to the start or
// the end of BODY's content, the range widening to whole nodes on the way.
// Without BODY, or with a selection outside it: the silent cancel failure.
// Neither is marked done nor recorded in a macro.
#pragma once

#include <cstdint>

#include "document/command/edit_command.h"
#include "document/editing/rules_checked_view.h"

class HtmlExtendToStartCommand : public EditCommand {
 public:
  HtmlExtendToStartCommand(int16_t number, RulesCheckedView* window)
      : EditCommand(number, window), window_(window) {}
  void doIt() override;
  bool needsBusy() override { return false; }

 protected:
  uint8_t toStart_ = 1;

 private:
  RulesCheckedView* window_;
};

class HtmlExtendToEndCommand : public HtmlExtendToStartCommand {
 public:
  HtmlExtendToEndCommand(int16_t number, RulesCheckedView* window) : HtmlExtendToStartCommand(number, window) {
    toStart_ = 0;
  }
};
