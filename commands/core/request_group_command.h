// RequestGroupCommand: a command whose work is requests it sends to its
// window (clear a character, delete a range, join), collected in the
// command's own history (a command group), so that the whole is one undo
// step, one change of the document and one macro form (the command's own,
// "(name)"): the members' forms are not recorded.
//
// The subclass's steps run with the group open; when a step answers false
// or fails, what the steps did is undone, the selection goes back
// (selectionRestored), the program beeps and the command ends with the
// silent cancel failure.
#pragma once

#include <cstdint>
#include <functional>

#include "document/command/command_group.h"

class CommandRequest;
class DocLocation;
class DocView;

class RequestGroupCommand : public CommandGroup {
 protected:
  RequestGroupCommand(int16_t number, DocView* view);

  // Runs the steps in the group; `restore` is the selection a refusal
  // puts back.  Then marks the command done (and recorded).
  void runSteps(const std::function<bool()>& steps, const DocLocation& restore);
  // Sends a request to the window; true when it was handled.
  bool send(CommandRequest& request);
  // After a refusal put the selection back: what else goes with it.
  virtual void selectionRestored() {}

  DocView* view_;
};
