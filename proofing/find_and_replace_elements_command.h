// FindAndReplaceElementsCommand: find-and-replace-elements (108): the
// selected element (the current match) is changed to the argument's start
// tag, type and attributes, as change-markup-from-find changes it, and the
// search goes on from the changed element.  A change the rules refuse is
// told as "Replacement not allowed" unless quiet; a miss afterwards as "No
// match was found", the change staying.  Undo changes the element back;
// redo changes it again and searches on.
//
// Recorded as "(find-and-replace-elements \"TAG\" FORM)".
#pragma once

#include <string>

#include "commands/elements/change_element_command.h"
#include "proofing/search_on_step.h"

class FindAndReplaceElementsCommand : public ChangeThenSearchOn<ChangeElementCommand> {
 public:
  FindAndReplaceElementsCommand(int16_t number, DocView* view);
  ~FindAndReplaceElementsCommand() override;

  void readArguments(CommandRequest& request) override;
  int rulesPermission() override;
  std::string makeMacroString() override;
};
