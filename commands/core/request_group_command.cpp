/*
 * Runs a subclass's steps inside a command group on the window, then either keeps the group as
 * this command's history or undoes it and cancels.
 */
#include "commands/core/request_group_command.h"

#include <climits>

#include "document/command/command_dispatch.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_location.h"
#include "document/command/undo_history.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "views/docwindow/doc_view.h"

RequestGroupCommand::RequestGroupCommand(int16_t number, DocView* view)
    : CommandGroup(number, view, nullptr), view_(view) {
  setCausesChange(true);
  setUndoable(true);
}

bool RequestGroupCommand::send(CommandRequest& request) { return dispatch_command(view_, request); }

void RequestGroupCommand::runSteps(const std::function<bool()>& steps, const DocLocation& restore) {
  // Copied first, since `restore` may refer to a selection that the steps themselves move.
  DocLocation back(restore);
  suspend_macro_recording();
  view_->beginCommandGroup(INT32_MAX);
  // The members count no change of their own: this command counts one
  // when it enters the history.
  const int32_t changes = view_->changeCount();
  bool done = false;
  // A failure is dropped here and leaves done false, so it is treated like a refusing step.
  // Control then still reaches the lines that close the group, reset the change count and resume
  // macro recording.
  catch_frame([&] { done = steps(); }, [] { set_pending_failure(nullptr); });
  setHistory(view_->endCommandGroup(true));
  view_->setChangeCount(changes);
  resume_macro_recording();
  if (!done) {
    if (history()) history()->undo(INT_MAX);
    view_->setSelection(back);
    selectionRestored();
    view_->redisplay();
    beep_refusal();
    raise_failure(&cancel_failure());
    return;
  }
  CommandGroup::doIt();
}
