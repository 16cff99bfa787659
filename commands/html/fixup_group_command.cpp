#include "commands/html/fixup_group_command.h"

#include <climits>

#include "commands/html/html_window_hooks.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/command/undo_history.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "views/docwindow/doc_view.h"

FixupGroupCommand::FixupGroupCommand(int16_t number, DocView& view)
    : CommandGroup(number, &view, nullptr), view_(view), created_(view.selection()) {}

bool FixupGroupCommand::send(int16_t number, const char* text) {
  CommandRequest request(number);
  if (text) request.setStringArg(text);
  return dispatch_command(&view_, request);
}

void FixupGroupCommand::gaveUp() {
  beep_refusal();
  raise_failure(&cancel_failure());
}

void FixupGroupCommand::doIt() {
  changes_ = view_.changeCount();
  view_.beginCommandGroup(INT32_MAX);
  suspend_macro_recording();
  view_.beginUpdate();
  view_.beginBusy();
  view_.holdRedraw();
  bool done = false;
  AppFail* failed = nullptr;
  catch_frame(
      [&] {
        RegistryDialogsHeld quiet;
        done = fixUp();
      },
      [&] { failed = detach_pending_failure(); });
  setHistory(view_.endCommandGroup(true));
  if ((failed || !done) && history()) {
    // Nothing of a preparation that did not come through stays.
    catch_frame([&] { history()->undo(INT_MAX); }, [] { set_pending_failure(nullptr); });
    view_.setSelection(created_);
  }
  view_.releaseRedraw(true);
  view_.endBusy();
  view_.endUpdate(true);
  view_.setChangeCount(changes_);
  resume_macro_recording();
  if (failed) return raise_failure(failed);
  if (!done) return gaveUp();
  setState(CommandState::Done);
}

void FixupGroupCommand::undo() {
  const int32_t changes = view_.changeCount();
  view_.holdRedraw();
  suspend_macro_recording();
  if (UndoHistory* group = history())
    for (EditCommand* c = group->current(); c; c = c->older())
      if (c->isDoneOrRedone()) c->undo();
  resume_macro_recording();
  view_.setChangeCount(changes);
  view_.setSelection(created_);
  view_.releaseRedraw(true);
  view_.redisplay();
  setState(CommandState::Undone);
}

void FixupGroupCommand::redo() {
  const int32_t changes = view_.changeCount();
  view_.holdRedraw();
  suspend_macro_recording();
  if (UndoHistory* group = history(); group && group->current()) {
    for (EditCommand* c = group->oldest(); c; c = c->newer()) {
      if (c->state() == CommandState::Undone) c->redo();
      if (c == group->current()) break;
    }
  }
  resume_macro_recording();
  view_.setChangeCount(changes);
  view_.releaseRedraw(true);
  view_.redisplay();
  setState(CommandState::Redone);
}
