/*
 * Runs a series of smaller commands as one undoable group. doIt calls fixUp with recording,
 * updates and redrawing held, collects the commands into a history, and rolls them back if fixUp
 * fails or declines. send, goIntoBody and stepOutOf are the steps for moving the selection and
 * issuing commands; their false result means the step could not be done. undo and redo replay the
 * group through runMembers.
 */
#include "commands/html/fixup_group_command.h"

#include <climits>
#include <functional>

#include "commands/html/html_window_hooks.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "document/command/undo_history.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "views/docwindow/doc_view.h"
#include "views/window/selection_span.h"

FixupGroupCommand::FixupGroupCommand(int16_t number, DocView& view)
    : CommandGroup(number, &view, nullptr), view_(view), created_(view.selection()) {}

bool FixupGroupCommand::send(int16_t number, const char* text) {
  CommandRequest request(number);
  if (text) request.setStringArg(text);
  return dispatch_command(&view_, request);
}

bool FixupGroupCommand::goIntoBody(DocNode* body) {
  if (!body) return false;
  const DocLocation& selection = view_.selection();
  // A selection already inside the body, or on it, is left as it is.
  for (DocNode* n = selection.node(); n; n = n->parent())
    if (n == body) return true;
  if (!body->parent()) return false;
  DocLocation caret;
  // A selection after the body moves to its end, one before it to its start, so the caret enters
  // from the nearer side.
  if (compare_positions(selection.node(), selection.start(), body->parent(), body->index()) > 0)
    caret.setAtEndOfContent(body, true);
  else
    caret.setAtStartOfContent(body, true);
  view_.setSelection(caret);
  return true;
}

bool FixupGroupCommand::stepOutOf(DocNode* node) {
  DocNode* parent = node ? node->parent() : nullptr;
  if (!parent) return false;
  // The offset is compared with the node's own content bounds, so the selection is expected to
  // stand in that node.
  const uint32_t at = view_.selection().start();
  const uint32_t contentStart = content_start(node);
  uint32_t place = node->index();
  if (at <= contentStart) {
    // before it
  } else if (at >= content_end(node)) {
    place = node->index() + 1;
  } else {
    // The split leaves the first half in node and the second as its next sibling, and the place
    // between them is the second's index. For a node at index 2 the result is 2 before the
    // content, 3 after it and 3 between the halves.
    if (!send(cmd::kSplit, nullptr)) return false;
    DocNode* second = node->next();
    if (!second || node->parent() != parent) return false;
    place = second->index();
  }
  view_.setSelection(DocLocation(parent, place, place));
  return true;
}

void FixupGroupCommand::gaveUp() {
  beep_refusal();
  raise_failure(&cancel_failure());
}

void FixupGroupCommand::doIt() {
  // Saved here and put back below, so the members' changes do not add to the view's count.
  const int32_t changes = view_.changeCount();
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
  // The group is closed first, because the rollback below needs its history.
  setHistory(view_.endCommandGroup(true));
  // A failure during the rollback is dropped, so the original one is what gets reported.
  if ((failed || !done) && history()) {
    // Nothing of a preparation that did not come through stays.
    catch_frame([&] { history()->undo(INT_MAX); }, [] { set_pending_failure(nullptr); });
    view_.setSelection(created_);
  }
  view_.releaseRedraw(true);
  view_.endBusy();
  view_.endUpdate(true);
  view_.setChangeCount(changes);
  resume_macro_recording();
  // Raised only after every hold above has been released and recording resumed.
  if (failed) return raise_failure(failed);
  if (!done) return gaveUp();
  setState(CommandState::Done);
}

void FixupGroupCommand::undo() {
  if (runMembers([this] { CommandGroup::undo(); }, true)) view_.redisplay();
}

void FixupGroupCommand::redo() {
  if (runMembers([this] { CommandGroup::redo(); }, false)) view_.redisplay();
}

// Undoes or redoes the members unrecorded with redrawing held; the members'
// own changes do not count, and an undo selects the selection found when
// the command was made.  A failing member still gets recording resumed, the
// change count restored and redrawing released before it passes on.
bool FixupGroupCommand::runMembers(const std::function<void()>& members, bool reselect) {
  const int32_t changes = view_.changeCount();
  view_.holdRedraw();
  AppFail* failed = nullptr;
  catch_frame(
      [&] {
        MacroRecordingSuspended quiet;
        members();
      },
      [&] { failed = detach_pending_failure(); });
  view_.setChangeCount(changes);
  // A failed undo leaves the selection alone, since the members may be only partly undone.
  if (reselect && !failed) view_.setSelection(created_);
  view_.releaseRedraw(true);
  if (failed) {
    raise_failure(failed);
    return false;
  }
  return true;
}
