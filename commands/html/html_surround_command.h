// HtmlSurroundCommand: surround (417) in an HTML window: wraps the
// selection in the element like InsertOrSurroundCommand, but never opens
// the Element Attributes dialog afterwards.
#pragma once

#include "commands/elements/insert_or_surround_command.h"

class HtmlSurroundCommand : public InsertOrSurroundCommand {
 public:
  HtmlSurroundCommand(int16_t number, RulesCheckedView* view);
  ~HtmlSurroundCommand() override;

  bool wantsAttributes() override;
};
