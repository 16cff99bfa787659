/*
 * Carries a range to another place with one routine that do, undo and redo share, since each run
 * leaves the stored range and destination exchanged. Reading the arguments copies both places,
 * turns away targets inside the range and asks the rules. The routine holds back a failure until
 * the view's update is closed, then raises it again.
 */
#include "commands/edit/move_from_command.h"

#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/editing/rules_checked_view.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"

MoveFromCommand::MoveFromCommand(int16_t number, RulesCheckedView* view) : DocumentCommand(number, view) {}

MoveFromCommand::~MoveFromCommand() = default;

void MoveFromCommand::readArguments(CommandRequest& request) {
  moved_ = std::make_unique<DocLocation>(view()->selection());
  if (moved_->isCaret()) raise_failure(&cancel_failure());  // nothing to move
  DocLocation* target = nullptr;
  if (ArgCursor* cursor = request.argCursor()) {
    target = static_cast<DocLocation*>(cursor->getObject("selection"));
    cursor->finish();
  } else if (request.argType() == arg_kind::kPointer) {
    target = static_cast<DocLocation*>(request.argPointer());
  }
  if (!target || !target->node()) raise_failure(&cancel_failure());
  // A copy, because move later writes the vacated place into it and the caller's location must
  // stay as it was.
  destination_ = std::make_unique<DocLocation>(*target);
  // A range cannot move into itself.
  uint32_t at = destination_->activePosition();
  // Both edges are allowed: for a range from 3 to 8 in the same node the targets 4 to 7 are
  // refused, 3 and 8 are not.
  bool inside = destination_->node() == moved_->node() ? moved_->start() < at && at < moved_->end()
                                                       : moved_->containsNode(destination_->node());
  if (inside) raise_failure(&cancel_failure());
  bool scripted = request.fromScript();
  AppFail* refused = nullptr;
  // The refusal is taken out of the frame so that the beep can come before it is raised again.
  catch_frame([&] { checkRules(); }, [&] { refused = detach_pending_failure(); });
  if (!refused) return;
  if (!scripted) beep_refusal();
  raise_failure(refused);
}

int MoveFromCommand::rulesPermission() { return view()->canMove(*moved_, *destination_, false); }

std::string MoveFromCommand::makeMacroString() { return "(no-command)"; }

void MoveFromCommand::move() {
  RulesCheckedView* v = view();
  v->beginUpdate();
  AppFail* failed = nullptr;
  catch_frame(
      [&] {
        // The room the content leaves is where the next run moves it back
        // to: watched through the move, which shifts it when the target
        // lies before it in the same node.
        DocLocation gap(moved_->node(), moved_->start(), moved_->start());
        // Moving 5 to 8 to position 2 puts three positions before the gap, which shifts from 5 to
        // 8: the place the next run must aim at.
        DocRootNode* root = gap.root();
        if (root) root->addWatcher(&gap);
        AppFail* inner = nullptr;
        // The inner frame lets the watcher be removed after a failed move too; the root would
        // otherwise keep a pointer to a local variable.
        catch_frame([&] { v->moveRange(*moved_, *destination_); }, [&] { inner = detach_pending_failure(); });
        if (root) root->removeWatcher(&gap);
        // Raised before destination_ is overwritten, so a failed move keeps the old target.
        if (inner) raise_failure(inner);
        // The moved range now covers the content at its new place.
        destination_->assignFields(gap);
        v->setSelection(*moved_);
        v->redisplay();
      },
      [&] { failed = detach_pending_failure(); });
  v->endUpdate(true);
  if (failed) raise_failure(failed);
}

void MoveFromCommand::doIt() {
  move();
  EditCommand::doIt();
}

void MoveFromCommand::undo() {
  move();
  refreshRulesState();
  EditCommand::undo();
}

void MoveFromCommand::redo() {
  move();
  refreshRulesState();
  EditCommand::redo();
}
