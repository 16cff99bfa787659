#include "commands/edit/span_delete_command.h"

#include "document/command/command_request.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "views/docwindow/doc_view.h"

bool SpanDeleteCommand::takes(DocView& view) { return view.selectionSpan(nullptr); }

SpanDeleteCommand::SpanDeleteCommand(int16_t number, DocView* view) : RequestGroupCommand(number, view) {}

void SpanDeleteCommand::readArguments(CommandRequest& request) {
  if (ArgCursor* cursor = request.argCursor()) cursor->finish();
  covering_.assignFields(view_->selection());
  if (!view_->selectionSpan(&ends_)) raise_failure(&cancel_failure());
}

bool SpanDeleteCommand::deletePieces() {
  std::vector<SpanPiece> pieces = span_pieces(covering_.node(), ends_);
  // Last first: each delete leaves the places before it as they were.
  for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
    DocLocation range(piece->node, piece->start, piece->end);
    // The window's affixes (a list item's bullet) are no content.
    range.keepOffGenerated();
    if (range.isCaret()) continue;
    if (view_->canDelete(range, commandNumber(), true) == 0) return false;
    CommandRequest remove(cmd::kDeleteRange, &range);
    if (!send(remove)) return false;
  }
  // Nothing before the first place moved: the caret stands there.
  view_->setSelection(DocLocation(ends_.startNode, ends_.startOffset, ends_.startOffset));
  return true;
}

void SpanDeleteCommand::doIt() {
  runSteps([&] { return deletePieces(); }, covering_);
}

void SpanDeleteCommand::selectionRestored() { view_->setSelectionSpan(ends_); }

void SpanDeleteCommand::undo() {
  CommandGroup::undo();
  // The places' nodes never left the document: the span is whole again.
  view_->setSelection(covering_);
  view_->setSelectionSpan(ends_);
  view_->redisplay();
}

void SpanDeleteCommand::redo() {
  CommandGroup::redo();
  view_->setSelection(DocLocation(ends_.startNode, ends_.startOffset, ends_.startOffset));
  view_->redisplay();
}
