/*
 * Sets up an undoable command whose readArguments passes each request to the shared refusal and
 * keeps nothing of it.
 */
#include "commands/style_dialog_text_command.h"

#include "commands/style_dialog_request.h"
#include "document/editing/rules_checked_view.h"

StyleDialogTextCommand::StyleDialogTextCommand(int16_t number, RulesCheckedView* view) : EditCommand(number, view) {
  setUndoable(true);
}

void StyleDialogTextCommand::readArguments(CommandRequest& request) { refuse_style_dialog_request(request); }
