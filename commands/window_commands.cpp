/*
 * Carries out window commands through application hooks, with one shared choice of document for
 * the three pane commands. NextFileCommand takes its target from a pointer argument in
 * readArguments(), which must succeed before doIt() passes that target to the hooks.
 */
#include "commands/window_commands.h"

#include "commands/application_hooks.h"
#include "document/command_request.h"
#include "document/rules_checked_view.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"

namespace {

// The pane commands act on the active document, which must have rules.
RulesCheckedView* document_with_rules(RulesCheckedView* window) {
  RulesCheckedView* active = app_active_document();
  if (!active) active = window;
  // Rules are checked on the document chosen above, so an active document without them ends in the
  // cancel failure and the command's own window is not tried.
  if (!active || !active->hasRules()) {
    raise_failure(&cancel_failure());
    return nullptr;
  }
  return active;
}

}  // namespace

void WindowCommand::readArguments(CommandRequest& request) {
  if (ArgCursor* cursor = request.argCursor()) cursor->finish();
}

void ContextWindowCommand::doIt() {
  RulesCheckedView* active = document_with_rules(window());
  // The failure has been raised already; returning here also skips the EditCommand step.
  if (!active) return;
  app_toggle_context_pane(active);
  EditCommand::doIt();
}

void ContextLinesCommand::doIt() {
  RulesCheckedView* active = document_with_rules(window());
  if (!active) return;
  app_toggle_context_lines(active);
  EditCommand::doIt();
}

void StructureWindowCommand::doIt() {
  RulesCheckedView* active = document_with_rules(window());
  if (!active) return;
  app_toggle_structure_pane(active);
  EditCommand::doIt();
}

void BringToFrontCommand::doIt() {
  app_bring_main_window_forward();
  RulesCheckedView* active = app_active_document();
  // The command's own window takes the focus when no document is active.
  app_focus_document(active ? active : window());
  EditCommand::doIt();
}

void NextFileCommand::readArguments(CommandRequest& request) {
  // An argument of another kind leaves target_ as it was, and a null target is refused below.
  if (request.argType() == arg_kind::kPointer) target_ = static_cast<RulesCheckedView*>(request.argPointer());
  if (ArgCursor* cursor = request.argCursor()) cursor->finish();
  // A failure left by finish() is kept and not replaced by the silent cancel.
  if (!failure_pending() && !target_) raise_failure(&cancel_failure());
}

void NextFileCommand::doIt() {
  if (app_hidden_in_main_frame(target_)) app_restore_frame(target_);
  app_set_active_document(target_);
  app_focus_document(target_);
  EditCommand::doIt();
}
