// FindThenInsertElementCommand: find-then-insert-element (106) and
// find-and-replace-entities (111): the insert-element command's new
// element (the argument's start tag) or entity reference goes over the
// current match, then the search goes on from it.  A miss afterwards is
// told as "No match was found" unless quiet, the insertion staying.  Undo
// takes the insertion back; redo inserts again and searches on.
//
// Recorded as "(NAME \"TAG\" FORM)".
#pragma once

#include <string>

#include "commands/elements/insert_element_command.h"
#include "proofing/search_on_step.h"

class FindThenInsertElementCommand : public ChangeThenSearchOn<InsertElementCommand> {
 public:
  FindThenInsertElementCommand(int16_t number, DocView* view);
  ~FindThenInsertElementCommand() override;

  void readArguments(CommandRequest& request) override;
  std::string makeMacroString() override;

 private:
  std::string given_;
};
