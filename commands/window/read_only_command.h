// ReadOnlyCommand (set-readonly, set-readwrite): marks the selection's
// node read-only or writable (node flag 0x8000).  Asking for the state the
// node already has is refused.  Each run flips the flag, so undo and redo
// flip it back and forth.
#pragma once

#include <cstdint>

#include "document/command/edit_command.h"

class DocNode;
class RulesCheckedView;

class ReadOnlyCommand : public EditCommand {
 public:

  ReadOnlyCommand(int16_t number, RulesCheckedView* view);

  void readArguments(CommandRequest& request) override;
  void doIt() override;
  void undo() override;
  void redo() override;

 private:
  void flip();

  RulesCheckedView* view_;
  DocNode* node_ = nullptr;
  uint8_t wasReadOnly_ = 0;
};
