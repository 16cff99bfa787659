/*
 * Runs the actions of a dropped item as one command group. readArguments must run first, since
 * doIt uses the drop it stored without testing it again. undo and redo share replay, which holds
 * redrawing back and raises a failure only after the view is redisplayed.
 */
#include "app/links/fx_drop_command.h"

#include <cstdint>

#include "app/links/ipc_action_list.h"
#include "commands/html/group_run_bracket.h"
#include "document/command/command_request.h"
#include "document/command/undo_history.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "views/html/html_view.h"

FxDropCommand::FxDropCommand(int16_t number, HtmlView* view) : CommandGroup(number, view, nullptr), view_(view) {
  setCausesChange(true);
  setUndoable(true);
}

void FxDropCommand::readArguments(CommandRequest& request) {
  drop_ = request.argType() == arg_kind::kPointer ? static_cast<IpcDrop*>(request.argPointer()) : nullptr;
  if (!drop_ || !drop_->actions || !drop_->actions->hasActions()) raise_failure(&cancel_failure());
}

void FxDropCommand::doIt() {
  AppFail* failed = nullptr;
  {
    // The bracket closes before the history is read, and a failure is only held until then, so the
    // rollback runs outside the grouped run.
    GroupRunBracket bracket(*view_, *this);
    catch_frame([&] { drop_->actions->performAll(drop_->location); },
                [&] { failed = detach_pending_failure(); });
  }
  UndoHistory* done = history();
  view_->redisplay();
  if (failed) {
    // The count is larger than any real history, so every step goes.
    if (done) done->undo(INT32_MAX);
    view_->redisplay();
    raise_failure(failed);
    return;
  }
  if (!done || done->undoCount() == 0) {
    raise_failure(&cancel_failure());
    return;
  }
  CommandGroup::doIt();
}

void FxDropCommand::undo() { replay(true); }

void FxDropCommand::redo() { replay(false); }

void FxDropCommand::replay(bool undoing) {
  AppFail* failed = replay_with_redraw_held(*view_, true, [&] {
    if (undoing)
      CommandGroup::undo();
    else
      CommandGroup::redo();
  });
  view_->redisplay();
  if (failed) raise_failure(failed);
}
