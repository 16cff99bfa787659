// CommandGroup: a command holding a nested undo history whose commands are
// undone and redone as one step.
//
// Made from a closed history (a script's group-commands ... end-command-
// group, or a command that collects sub-requests).  The group's extent is
// its history's oldest command up to its current one: undo undoes, newest
// first, those of them that are done or redone; redo redoes, oldest first,
// those that are undone.  Members that already stood undone when the group
// closed are never touched, so no member is undone or redone twice.
#pragma once

#include "document/command/edit_command.h"

class UndoHistory;

class CommandGroup : public EditCommand {
 public:
  // Number 0, no context, done and undoable.
  explicit CommandGroup(UndoHistory* history);
  // The form the subclasses use; the history may come later (setHistory).
  CommandGroup(int16_t number, CommandContext* context, UndoHistory* history);
  // Deletes the history (which releases its commands).
  ~CommandGroup() override;

  void doIt() override;
  void undo() override;
  void redo() override;
  void release() override;

  // Takes the history, clearing its enclosing pointer so that it never
  // reaches past the group.
  void setHistory(UndoHistory* history);
  UndoHistory* history() const { return history_; }

 private:
  UndoHistory* history_ = nullptr;
};
