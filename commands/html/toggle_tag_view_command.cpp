/*
 * Do, undo and redo share one switch: it reads the flag for the view to show, updates the window
 * and inverts the flag, so no copy of the former state is kept.
 */
#include "commands/html/toggle_tag_view_command.h"

#include "commands/html/html_window_hooks.h"
#include "document/command/command_request.h"
#include "document/editing/rules_checked_view.h"
#include "h/command_numbers.h"
#include "libpsi/arg_cursor.h"
#include "views/docwindow/doc_view.h"

ToggleTagViewCommand::ToggleTagViewCommand(int16_t number, RulesCheckedView* window)
    : EditCommand(number, window), window_(window) {
  setUndoable(true);
}

void ToggleTagViewCommand::readArguments(CommandRequest& request) {
  // The flag starts at 1, so the other command number heads for the tags view without asking what
  // the window shows.
  if (commandNumber() == cmd::kShowWysiwygView) tags_ = 0;
  if (ArgCursor* cursor = request.argCursor()) cursor->finish();
}

void ToggleTagViewCommand::toggle() {
  auto* docView = dynamic_cast<DocView*>(window_);
  window_->beginUpdate();
  window_->beginBusy();
  if (docView) docView->holdRedraw();
  html_hide_scripts(window_, tags_ == 0);
  html_refresh_applet_boxes(window_, tags_ != 0);
  html_set_tags_view(window_, tags_ != 0);
  html_apply_view_mode(window_);
  if (docView) {
    docView->releaseRedraw(false);
    docView->reformatAll();
  }
  window_->endBusy();
  window_->endUpdate(true);
  // Inverted only after the hooks above have read it: from 1, scripts are shown and the flag
  // becomes 0 for undo.
  tags_ = tags_ ? 0 : 1;
  window_->redisplay();
}

void ToggleTagViewCommand::doIt() {
  toggle();
  EditCommand::doIt();
}

void ToggleTagViewCommand::undo() {
  toggle();
  EditCommand::undo();
}

void ToggleTagViewCommand::redo() {
  toggle();
  EditCommand::redo();
}
