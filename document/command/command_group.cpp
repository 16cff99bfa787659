/*
 * Lets a nested undo history act as a single undoable command. The group owns that history and
 * deletes it when it is replaced or the group is destroyed. Undo and redo first walk the members,
 * then run the base class step for the group itself.
 */
#include "document/command/command_group.h"

#include "document/command/command_shell_hooks.h"
#include "document/command/undo_history.h"

CommandGroup::CommandGroup(UndoHistory* history) : CommandGroup(0, nullptr, history) {}

CommandGroup::CommandGroup(int16_t number, CommandContext* context, UndoHistory* history)
    : EditCommand(number, context) {
  setUndoable(true);
  // A history given here marks the group done; setHistory alone leaves the state unchanged.
  if (history) {
    setHistory(history);
    setState(CommandState::Done);
  }
}

CommandGroup::~CommandGroup() { delete history_; }

void CommandGroup::setHistory(UndoHistory* history) {
  // Setting the same history again must not delete it.
  if (history == history_) return;
  delete history_;
  history_ = history;
  if (history_) history_->setEnclosing(nullptr);
}

void CommandGroup::doIt() { EditCommand::doIt(); }

void CommandGroup::undo() {
  if (history_) {
    // The members' own undo would each record "(undo 1)", which a replay
    // would take as that many whole steps: only the group's step is recorded.
    MacroRecordingSuspended quiet;
    for (EditCommand* c = history_->current(); c; c = c->older())
      if (c->isDoneOrRedone()) c->undo();
  }
  EditCommand::undo();
}

void CommandGroup::redo() {
  // With no current member the loop below would miss its stopping point and redo every undone
  // member.
  if (history_ && history_->current()) {
    MacroRecordingSuspended quiet;
    for (EditCommand* c = history_->oldest(); c; c = c->newer()) {
      if (c->state() == CommandState::Undone) c->redo();
      if (c == history_->current()) break;
    }
  }
  EditCommand::redo();
}

void CommandGroup::release() { EditCommand::release(); }
