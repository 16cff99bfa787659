/*
 * Switches rules checking by the same step for do, undo and redo, so no earlier mode is recorded
 * and the runs must alternate.
 */
#include "commands/window/toggle_rules_checking_command.h"

#include "document/editing/rules_checked_view.h"
#include "gui/toolkit/dialog_registry.h"
#include "views/docwindow/doc_view.h"

ToggleRulesCheckingCommand::ToggleRulesCheckingCommand(int16_t number, RulesCheckedView* view)
    : EditCommand(number, view), view_(view) {
  setUndoable(true);
}

// A document window also shows the new mode in its status line.
void ToggleRulesCheckingCommand::toggle() {
  // A DocView gets this call in place of toggleRulesChecking(), not in addition to it.
  if (auto* window = dynamic_cast<DocView*>(view_))
    window->rulesCheckingChanged();
  else
    view_->toggleRulesChecking();
  // Comes last so that open dialogs update under the new mode.
  dialog_registry().updateVisibleDialogs();
}

void ToggleRulesCheckingCommand::doIt() {
  toggle();
  EditCommand::doIt();
}

void ToggleRulesCheckingCommand::undo() {
  toggle();
  EditCommand::undo();
}

void ToggleRulesCheckingCommand::redo() {
  toggle();
  EditCommand::redo();
}
