/*
 * Joins two blocks and then tidies the place where they met, working from the caret that the join
 * leaves. HtmlJoinCommand inherits the join itself and owns a JoinCleanupCommand, which sends
 * ordinary join and clear requests as a group. The clean-up depends on the join's result, so it
 * runs after it in doIt and redo and is taken back before it in undo.
 */
#include "commands/html/html_join_command.h"

#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "document/tree/text_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "views/html/html_view.h"

namespace {

}  // namespace

// ---- JoinCleanupCommand ----

JoinCleanupCommand::JoinCleanupCommand(int16_t number, HtmlView* view) : RequestGroupCommand(number, view), html_(view) {}

// One join of two like inline elements at the caret; false when there
// are none.
bool JoinCleanupCommand::joinNeighbours() {
  const DocLocation& caret = html_->selection();
  DocNode* node = caret.node();
  if (!node || !caret.isCaret()) return false;
  uint32_t at = caret.start();
  if (at > 0 && node->characterAt(at - 1) == ' ' && !node->childExactlyAt(at - 1)) --at;
  DocNode* first = at > 0 ? node->childExactlyAt(at - 1) : nullptr;
  DocNode* second = node->childExactlyAt(at);
  if (!first || !second || !first->isElement() || first->elementId() != second->elementId()) return false;
  if (html_->hasBlockStyle(first) || !html_->isInlineElement(second)) return false;
  if (html_->canJoin(DocLocation(second, 0, 0), false) == 0) return false;
  // The join request acts on the selection, so the caret first goes to the start of the second
  // element, which is then joined with the one before it.
  html_->setSelection(DocLocation(second, content_start(second), content_start(second)));
  CommandRequest join(cmd::kJoin);
  return send(join);
}

void JoinCleanupCommand::removeDoubledBlank() {
  const DocLocation& caret = html_->selection();
  DocNode* node = caret.node();
  uint32_t at = caret.start();
  if (!node || !caret.isCaret() || at < 1 || node->characterAt(at - 1) != ' ') return;
  // The two blanks before the caret, or (where the blocks met) one on
  // each side of it: the one next to the caret goes.
  const bool twoBefore = at >= 2 && node->characterAt(at - 2) == ' ';
  // The second test makes sure that the blank is a character of this node and not a child standing
  // at that offset.
  const bool oneAfter = node->characterAt(at) == ' ' && !node->childExactlyAt(at);
  if (!twoBefore && !oneAfter) return;
  // With the caret at 7 and blanks at 5 and 6, the range 6 to 7 is cleared; with blanks at 6 and 7
  // it is 7 to 8. One blank goes per call, even in a longer run.
  DocLocation doubled = twoBefore ? DocLocation(node, at - 1, at) : DocLocation(node, at, at + 1);
  html_->setSelection(doubled);
  CommandRequest clear(cmd::kClear);
  send(clear);
}

void JoinCleanupCommand::doIt() {
  DocLocation before(html_->selection());
  runSteps(
      [this] {
        for (int guard = 0; guard < 100 && joinNeighbours(); ++guard) {
        }
        removeDoubledBlank();
        // The steps report true even when there was nothing to join or clear.
        return true;
      },
      before);
}

// ---- HtmlJoinCommand ----

HtmlJoinCommand::HtmlJoinCommand(int16_t number, HtmlView* view)
    : JoinElementCommand(number, view), cleanup_(std::make_unique<JoinCleanupCommand>(number, view)) {}

HtmlJoinCommand::~HtmlJoinCommand() = default;

void HtmlJoinCommand::readArguments(CommandRequest& request) {
  JoinElementCommand::readArguments(request);
  // The clean-up reads the request only after the base has read it without a failure.
  if (failure_pending()) return;
  cleanup_->readArguments(request);
}

// The clean-up is part of this step: it records nothing of its own.
void HtmlJoinCommand::doIt() {
  JoinElementCommand::doIt();
  MacroRecordingSuspended quiet;
  cleanup_->doIt();
}

// The clean-up's edits were made on the joined text, so they are taken back first. The inner
// braces end the pause in macro recording before the base's undo runs.
void HtmlJoinCommand::undo() {
  {
    MacroRecordingSuspended quiet;
    cleanup_->undo();
  }
  JoinElementCommand::undo();
}

void HtmlJoinCommand::redo() {
  JoinElementCommand::redo();
  MacroRecordingSuspended quiet;
  cleanup_->redo();
}
