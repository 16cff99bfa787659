/*
 * Marks the command as an undoable document change and hands its request arguments to the shared
 * refusal for style dialogs.
 */
#include "commands/context_style_command.h"

#include "commands/style_dialog_request.h"
#include "document/editing/rules_checked_view.h"

ContextStyleCommand::ContextStyleCommand(int16_t number, RulesCheckedView* view) : EditCommand(number, view) {
  setCausesChange(true);
  setUndoable(true);
}

void ContextStyleCommand::readArguments(CommandRequest& request) { refuse_style_dialog_request(request); }
