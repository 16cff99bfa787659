/*
 * Moves a command through its states, telling the macro recorder after each step, and keeps the
 * links and the owned object that a history relies on.
 */
#include "document/command/edit_command.h"

#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/command/macro_text.h"
#include "h/command_names.h"
#include "libpsi/arg_cursor.h"

EditCommand::~EditCommand() { delete owned_; }

void EditCommand::readArguments(CommandRequest& request) {
  if (ArgCursor* cursor = request.argCursor()) cursor->finish();
}

std::string EditCommand::makeMacroString() { return format_command_call(commandName(), nullptr, false); }

void EditCommand::doIt() {
  state_ = CommandState::Done;
  record_command(this);
}

void EditCommand::undo() {
  state_ = CommandState::Undone;
  record_undo_redo(cmd::kUndo);
}

void EditCommand::redo() {
  state_ = CommandState::Redone;
  record_undo_redo(cmd::kRedo);
}

void EditCommand::release() {
  if (!deleteOnRelease_) {
    state_ = CommandState::Released;
    return;
  }
  // Must precede the delete, since the destructor deletes whatever is still owned. An undone
  // command keeps its object and takes it along.
  if (isDoneOrRedone()) owned_ = nullptr;  // it belongs to the document now
  delete this;
}

const char* EditCommand::commandName() { return command_name(number_); }

// Splices between `other` and its former newer neighbour. The old links are overwritten, so the
// command must not be in a chain already.
void EditCommand::linkBefore(EditCommand* other) {
  older_ = other;
  newer_ = other ? other->newer_ : nullptr;
  if (newer_) newer_->older_ = this;
  if (other) other->newer_ = this;
}

void EditCommand::unlink() {
  if (newer_) newer_->older_ = older_;
  if (older_) older_->newer_ = newer_;
  newer_ = older_ = nullptr;
}

void EditCommand::setOwnedObject(ObjectBase* object) {
  // Without this test, setting the same object again would delete it and keep a dangling pointer.
  if (object == owned_) return;
  delete owned_;
  owned_ = object;
}
