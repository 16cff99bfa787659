// MoveFromCommand (move-from): moves the selected range to a destination
// (drag and drop).  The destination is the request's location: the
// script's "selection" object, or the pointer argument of a drop.  Each
// run moves the content and then exchanges the two places: the range
// covers the content where it now stands, the destination is the room it
// left, so that the next run (undo, redo) moves it back.  A macro records it as
// "(no-command)": a replayed macro has no drop to repeat.
#pragma once

#include <memory>
#include <string>

#include "commands/core/document_command.h"

class DocLocation;

class MoveFromCommand : public DocumentCommand {
 public:
  MoveFromCommand(int16_t number, RulesCheckedView* view);
  ~MoveFromCommand() override;

  // Without a destination: refused.  A rules refusal (asked without a
  // prompt) beeps unless the request came from a script.
  void readArguments(CommandRequest& request) override;
  int rulesPermission() override;
  std::string makeMacroString() override;
  void doIt() override;
  void undo() override;
  void redo() override;

 protected:
  // The range that moves and where it goes (after a run: where it came
  // from); null until the arguments are read.
  DocLocation* movedRange() const { return moved_.get(); }
  DocLocation* destination() const { return destination_.get(); }

 private:
  void move();

  std::unique_ptr<DocLocation> moved_;
  std::unique_ptr<DocLocation> destination_;
};
