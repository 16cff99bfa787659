/*
 * Copies the selection into a document of its own and trades it with the clipboard document, for
 * both copy and cut. Parsing the arguments builds the copy and refuses the command when there is
 * nothing to copy or nowhere to put it. Doing, undoing and redoing then run one and the same
 * exchange, which works because a second trade reverses the first. For cut, the removal from the
 * page comes before the trade.
 */
#include "commands/clipboard/copy_cut_command.h"

#include "commands/clipboard/clipboard_store.h"
#include "commands/core/editing_services.h"
#include "commands/clipboard/span_copy.h"
#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "document/model/document.h"
#include "document/editing/rules_checked_view.h"
#include "h/command_numbers.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "views/docwindow/doc_view.h"
#include "views/window/selection_span.h"

namespace {

void refuse() { raise_failure(&cancel_failure()); }

}  // namespace

// Ownership moves both ways: the store takes `held`, and the caller must keep or delete what comes
// back, which is null when the store was empty. Without a store, `held` stays as it was.
void trade_with_clipboard(Document*& held) {
  ClipboardStore* store = editing_services().clipboard;
  if (!store) return;
  held = store->swap(held);
  store->announce();
}

CopyCutCommand::CopyCutCommand(int16_t number, RulesCheckedView* view) : ElementCommand(number, view) {
  setCausesChange(number == cmd::kCut);
}

CopyCutCommand::~CopyCutCommand() { delete held_; }

void CopyCutCommand::parseArguments(CommandRequest& request) {
  if (ArgCursor* cursor = request.argCursor()) cursor->finish();
  copyViewSelection();
  Document* doc = document();
  if (!doc || !selection_->node() || !editing_services().clipboard) return refuse();
  // The window's affixes are no content: cut leaves them to the window.
  selection_->keepOffGenerated();
  // Tested after the affixes are trimmed off, because a selection that held nothing else is empty
  // only now.
  if (selection_->isCaret()) return refuse();
  SpanEnds ends;
  auto* window = dynamic_cast<DocView*>(view());
  if (window && window->selectionSpan(&ends)) {
    held_ = copy_span(*doc, *selection_, ends);
  } else {
    // A cut that would empty an element whose content is required takes
    // the element along, as a clear does.
    if (commandNumber() == cmd::kCut) view()->widenToEmptiedElements(*selection_);
    held_ = doc->copyRange(*selection_, nullptr, nullptr);
  }
  if (!held_) refuse();
}

// Copy removes nothing, so it answers without asking the view.
int CopyCutCommand::rulesPermission() {
  if (commandNumber() != cmd::kCut) return 2;
  return view()->canDelete(*selection_, cmd::kCut, true);
}

void CopyCutCommand::exchange() {
  if (commandNumber() == cmd::kCut) {
    RulesCheckedView* v = view();
    v->beginEdit();
    AppFail* failed = nullptr;
    catch_frame(
        [&] {
          perform();
          v->redisplay();
        },
        [&] { failed = detach_pending_failure(); });
    v->endEdit();
    // Leaves before the trade, so a removal that failed leaves the clipboard document in place.
    // The failure is raised again only here, once the edit bracket is closed.
    if (failed) return raise_failure(failed);
  }
  trade_with_clipboard(held_);
}

void CopyCutCommand::doIt() {
  exchange();
  EditCommand::doIt();
}

void CopyCutCommand::undo() {
  exchange();
  EditCommand::undo();
}

void CopyCutCommand::redo() {
  exchange();
  EditCommand::redo();
}
