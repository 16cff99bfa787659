// ChangeFontCommand: change-font in an HTML window, which has no font
// dialog of its own: reading its arguments cancels it silently.
#pragma once

#include "commands/core/element_command.h"

class ChangeFontCommand : public ElementCommand {
 public:
  ChangeFontCommand(int16_t number, RulesCheckedView* view) : ElementCommand(number, view) {}

  void parseArguments(CommandRequest& request) override;
  int rulesPermission() override { return 2; }
};
