/*
 * Flips the read-only bit of one node and redisplays the view. readArguments() must run first,
 * since it picks the node that flip() uses; undo and redo act on that same node even if the
 * selection has moved.
 */
#include "commands/window/read_only_command.h"

#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/editing/rules_checked_view.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"

ReadOnlyCommand::ReadOnlyCommand(int16_t number, RulesCheckedView* view) : EditCommand(number, view), view_(view) {
  setCausesChange(true);
  setUndoable(true);
}

void ReadOnlyCommand::readArguments(CommandRequest& request) {
  EditCommand::readArguments(request);
  node_ = view_->selection().node();
  if (!node_) raise_failure(&cancel_failure());
  wasReadOnly_ = (node_->flags() & node_flag::kReadOnly) ? 1 : 0;
  bool wantReadOnly = commandNumber() == cmd::kSetReadOnly;
  // This check gives the blind flip its direction: set-readonly passes only with the bit clear, so
  // the flip sets it.
  if (wantReadOnly == (wasReadOnly_ != 0)) raise_failure(&cancel_failure());
}

void ReadOnlyCommand::flip() {
  // Exclusive or leaves the other flags alone: 0x8001 becomes 0x0001, then 0x8001 again.
  node_->setFlags(static_cast<uint16_t>(node_->flags() ^ node_flag::kReadOnly));
  view_->redisplay();
}

void ReadOnlyCommand::doIt() {
  flip();
  EditCommand::doIt();
}

void ReadOnlyCommand::undo() {
  flip();
  EditCommand::undo();
}

void ReadOnlyCommand::redo() {
  flip();
  EditCommand::redo();
}
