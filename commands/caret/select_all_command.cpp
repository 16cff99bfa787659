/*
 * Sets a range from offset 0 to the root's length between beginUpdate and endUpdate; without a
 * document or root, only the base doIt runs.
 */
#include "commands/caret/select_all_command.h"

#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "document/tree/doc_root_node.h"
#include "document/model/document.h"
#include "document/editing/rules_checked_view.h"
#include "libpsi/arg_cursor.h"

void SelectAllCommand::readArguments(CommandRequest& request) {
  if (ArgCursor* cursor = request.argCursor()) cursor->finish();
}

void SelectAllCommand::doIt() {
  Document* document = window_->document();
  if (document && document->root()) {
    window_->beginUpdate();
    DocLocation all(document->root(), 0, document->root()->length());
    // End 1 is the active one, so a later extending move starts there and keeps offset 0 as its
    // anchor.
    all.setActiveEnd(1);
    window_->setSelection(all);
    window_->endUpdate(true);
  }
  EditCommand::doIt();
}
