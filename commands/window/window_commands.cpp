/*
 * Carries out window commands by calling application hooks. The pane commands share
 * document_with_rules(), which chooses the document or raises the cancel failure, and they reach
 * EditCommand::doIt() only when it returned one. NextFileCommand settles its target in
 * readArguments(), and its doIt() relies on that target being set.
 */
#include "commands/window/window_commands.h"

#include "commands/core/application_hooks.h"
#include "document/command/command_request.h"
#include "document/editing/rules_checked_view.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"

namespace {

// The pane commands act on the active document, which must have rules.
RulesCheckedView* document_with_rules(RulesCheckedView* window) {
  RulesCheckedView* active = app_active_document();
  // The command's own window stands in only when no document is active. An active document without
  // rules is refused, even if this window has rules.
  if (!active) active = window;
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
  // With no active document the focus goes to the window the command was made for.
  RulesCheckedView* active = app_active_document();
  app_focus_document(active ? active : window());
  EditCommand::doIt();
}

void NextFileCommand::readArguments(CommandRequest& request) {
  bool given = false;
  if (request.argType() == arg_kind::kPointer) {
    // The cast is unchecked, so whoever passes a pointer argument must pass a RulesCheckedView.
    target_ = static_cast<RulesCheckedView*>(request.argPointer());
    given = true;
  } else if (ArgCursor* cursor = request.argCursor()) {
    if (cursor->peekIsString()) {
      const char* path = cursor->getString();
      // After a failed read the path must not be used for the lookup.
      if (failure_pending()) return;
      target_ = app_find_document_by_path(path);
      // Set even when no open document has this path: the target is then null and the command
      // cancels, instead of moving on to the next window.
      given = true;
    } else if (cursor->peekIsObject("text-document")) {
      target_ = static_cast<RulesCheckedView*>(cursor->getObject("text-document"));
      given = true;
    } else if (cursor->peekIsObject("kw-document")) {
      target_ = static_cast<RulesCheckedView*>(cursor->getObject("kw-document"));
      given = true;
    }
    cursor->finish();
    if (failure_pending()) return;
  }
  // Without a window: the next one after the active window.
  RulesCheckedView* active = app_active_document();
  // This also replaces a target set earlier through setTarget() when no argument names one and a
  // document is active.
  if (!given && active) target_ = app_next_document(active);
  // Nothing to go to, or already there: nothing to do.
  if (!target_ || target_ == active) raise_failure(&cancel_failure());
}

void NextFileCommand::doIt() {
  // A hidden window is restored before it is made active and given the focus.
  if (app_hidden_in_main_frame(target_)) app_restore_frame(target_);
  app_set_active_document(target_);
  app_focus_document(target_);
  EditCommand::doIt();
}
