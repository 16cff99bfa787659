/*
 * Selects everything under the document's root, from offset 0 to the root's length, inside one
 * update bracket.
 */
#include "commands/select_all_command.h"

#include "document/command_request.h"
#include "document/doc_location.h"
#include "document/doc_root_node.h"
#include "document/document.h"
#include "document/rules_checked_view.h"
#include "libpsi/arg_cursor.h"

void SelectAllCommand::readArguments(CommandRequest& request) {
  if (ArgCursor* cursor = request.argCursor()) cursor->finish();
}

void SelectAllCommand::doIt() {
  Document* document = window_->document();
  // With no document or root the selection stays as it is, yet the command still completes.
  if (document && document->root()) {
    window_->beginUpdate();
    DocLocation all(document->root(), 0, document->root()->length());
    all.setActiveEnd(1);
    window_->setSelection(all);
    window_->endUpdate(true);
  }
  EditCommand::doIt();
}
