// RemoveTagsCommand (remove): takes away the tags of the selection's
// element, leaving its content in place.  The emptied element waits in the
// command's fragment while the command is done; undoing wraps the former
// content with it again and gives back the selection the command started
// from.  One exchange serves do, undo and redo.
#pragma once

#include <cstdint>

#include "commands/core/element_command.h"

class RemoveTagsCommand : public ElementCommand {
 public:
  RemoveTagsCommand(int16_t number, RulesCheckedView* view);

  // The selection and its start and end; a selection on the root (no
  // element to unwrap) is refused.
  void parseArguments(CommandRequest& request) override;
  int rulesPermission() override;
  // Inside an update: unwraps when the fragment is empty, rewraps when it
  // holds the element.
  void swapFragment() override;

 private:
  uint32_t savedStart_ = 0;
  uint32_t savedEnd_ = 0;
};
