// ClearCommand (clear): deletes the selection, or with a caret the next
// position: one character (character mode: the character is kept and put
// back by undo), or a replaced element (an image, a form control) or a
// reference standing there.  A caret at the end of its node's content, or
// before any other node, has nothing to clear and is refused.  A caret or
// selection inside a replaced element clears the whole element.
#pragma once

#include <cstdint>

#include "commands/core/element_command.h"

class ClearCommand : public ElementCommand {
 public:
  ClearCommand(int16_t number, RulesCheckedView* view);

  void parseArguments(CommandRequest& request) override;
  int rulesPermission() override;
  void doIt() override;
  void undo() override;
  void redo() override;

  bool characterMode() const { return characterMode_ != 0; }

 private:
  // Character mode: deletes the character (true) or puts it back.
  void exchangeCharacter(bool remove);
  // Range mode: the exchange with the fragment inside the view's edit
  // bracket, closed after a failure too.
  void exchangeRange();

  uint8_t characterMode_ = 0;
  int deleted_ = -1;
};
