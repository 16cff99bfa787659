/*
 * Hides or shows parts of a document window, steered by one flag. readArguments() sets hide_ from
 * the request's boolean or from the command number, and apply() uses it and then inverts it for
 * the next run. For the element commands readArguments() also records the place and element number
 * that apply() needs, so it must come before doIt().
 */
#include "commands/window/visibility_command.h"

#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "views/docwindow/doc_view.h"

namespace {

constexpr int kCommentType = -2;  // the element number that stands for comments

}  // namespace

VisibilityCommand::VisibilityCommand(int16_t number, DocView* view) : EditCommand(number, view), view_(view) {
  setCausesChange(true);
  setUndoable(true);
  const DocLocation& s = view->selection();
  selectedNode_ = s.node();
  selectedStart_ = s.start();
  selectedEnd_ = s.end();
}

VisibilityCommand::~VisibilityCommand() = default;

void VisibilityCommand::readArguments(CommandRequest& request) {
  int16_t number = commandNumber();
  if (number == cmd::kShowComments || number == cmd::kShowMarkedSections) {
    if (request.argType() != arg_kind::kBool) raise_failure(&cancel_failure());
    hide_ = request.intArg() != 0;
    EditCommand::readArguments(request);
    return;
  }
  EditCommand::readArguments(request);
  hide_ = number == cmd::kHideElement;
  DocNode* node = view_->selection().node();
  if (!node || !node->parent()) raise_failure(&cancel_failure());
  // Hiding needs a shown element, showing a hidden one.
  if (node->isVisible() != hide_) raise_failure(&cancel_failure());
  // The element is held as a span in its parent: a child at index 2 gives 2 to 3. This is why a
  // node without a parent was refused above.
  place_ = std::make_unique<DocLocation>(node->parent(), node->index(), node->index() + 1);
  elementId_ = node->elementId();
}

void VisibilityCommand::apply() {
  view_->beginUpdate();
  AppFail* failed = nullptr;
  // A failure is held back here so that endUpdate() still matches beginUpdate(); it is raised
  // again after that.
  catch_frame(
      [&] {
        switch (commandNumber()) {
          case cmd::kShowComments:
            view_->setElementTypeHidden(nullptr, kCommentType, hide_);
            // The two calls take opposite senses: the first is told what is hidden, this one what
            // is shown.
            view_->setShowComments(!hide_);
            break;
          case cmd::kShowMarkedSections:
            view_->setIgnoredSectionsHidden(hide_);
            view_->setShowIgnoredSections(!hide_);
            break;
          default:
            view_->setElementTypeHidden(place_.get(), elementId_, hide_);
            view_->reformatAll();
            break;
        }
        view_->redisplay();
      },
      [&] { failed = detach_pending_failure(); });
  view_->endUpdate(true);
  if (failed) raise_failure(failed);
  // After a hide the flag is false, so undo shows and sets it to true, and redo hides again.
  // Between runs hides() therefore tells what the next run will do.
  hide_ = !hide_;
}

void VisibilityCommand::doIt() {
  apply();
  EditCommand::doIt();
}

void VisibilityCommand::undo() {
  apply();
  // Done after apply(), once the element's visibility has been switched back. Redo restores no
  // selection.
  if (selectedNode_) view_->setSelectionAt(selectedNode_, selectedStart_, selectedEnd_);
  EditCommand::undo();
}

void VisibilityCommand::redo() {
  apply();
  EditCommand::redo();
}
