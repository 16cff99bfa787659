/*
 * Turns the answer of a subclass's rules test into a cancel failure or a remembered flag, which
 * later makes the view's checking follow undo and redo.
 */
#include "commands/core/document_command.h"

#include "document/editing/rules_checked_view.h"
#include "document/model/document.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"

DocumentCommand::DocumentCommand(int16_t number, RulesCheckedView* view) : EditCommand(number, view), view_(view) {
  setCausesChange(true);
  setUndoable(true);
}

Document* DocumentCommand::document() const { return view_ ? view_->document() : nullptr; }

Document* DocumentCommand::makeFragmentDocument() const { return Document::withRulesOf(document()); }

void DocumentCommand::checkRules() {
  switch (rulesPermission()) {
    case 0:
      raise_failure(&cancel_failure());
      return;
    case 1:
      rulesTurnedOff_ = true;
      return;
    default:
      rulesTurnedOff_ = false;
      return;
  }
}

// This toggles and does not set a state, so it must run once per undo or redo: a second call would
// reverse the first.
void DocumentCommand::refreshRulesState() {
  if (!rulesTurnedOff_ || state() == CommandState::NotDone || state() == CommandState::Released) return;
  view_->toggleRulesChecking();
}
