/*
 * Deletes a given range by exchanging it with the command's fragment; do, undo and redo all run
 * that one exchange and differ in where the caret goes afterwards. The range is copied from the
 * request into selection_, which the rules question and the exchange then work on.
 */
#include "commands/edit/range_delete_command.h"

#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_location.h"
#include "document/editing/rules_checked_view.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"

RangeDeleteCommand::RangeDeleteCommand(int16_t number, RulesCheckedView* view) : ElementCommand(number, view) {
  setEndsTyping(false);
}

void RangeDeleteCommand::parseArguments(CommandRequest& request) {
  auto* range = request.argType() == arg_kind::kPointer ? static_cast<DocLocation*>(request.argPointer()) : nullptr;
  if (!range || !range->node()) raise_failure(&cancel_failure());
  delete selection_;
  selection_ = nullptr;
  selection_ = new DocLocation(*range);
}

int RangeDeleteCommand::rulesPermission() {
  // Asks as clear, not under the command's own number.
  int answer = view()->canDelete(*selection_, cmd::kClear, false);
  if (answer == 0) beep_refusal();
  return answer;
}

void RangeDeleteCommand::exchange(bool restoring) {
  RulesCheckedView* v = view();
  v->beginUpdate();
  AppFail* failed = nullptr;
  catch_frame(
      [&] {
        swapFragment();
        refreshRulesState();
        // Deleting 4 to 9 leaves the caret at 4, and undo sets it at 9, behind the restored
        // content.
        uint32_t at = restoring ? selection_->end() : selection_->start();
        DocLocation caret(selection_->node(), at, at);
        v->setSelection(caret);
        v->redisplay();
      },
      [&] { failed = detach_pending_failure(); });
  v->endUpdate(true);
  // Raised only now, so that the update is closed on both paths.
  if (failed) raise_failure(failed);
}

void RangeDeleteCommand::doIt() {
  exchange(false);
  EditCommand::doIt();
}

void RangeDeleteCommand::undo() {
  exchange(true);
  EditCommand::undo();
}

void RangeDeleteCommand::redo() {
  exchange(false);
  EditCommand::redo();
}
