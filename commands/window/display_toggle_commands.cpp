/*
 * Runs each display change through one frame: doIt, undo and redo all call the subclass's toggle()
 * and then the matching EditCommand step. The flips read the current state from the window and set
 * its opposite, so a command stores no old value and undoing is simply flipping again.
 * Go-to-selection and the page commands use the same frame to redisplay or scroll, and are built
 * as not undoable.
 */
#include "commands/window/display_toggle_commands.h"

#include "document/command/command_request.h"
#include "document/tree/doc_location.h"
#include "libpsi/arg_cursor.h"
#include "views/window/canvas_hooks.h"
#include "views/docwindow/doc_view.h"
#include "views/window/view_window.h"

namespace {

// The tags shown or hidden through the window (which also puts a caret
// left where no text may stand on a typing place); with formatted tags the
// window is redisplayed as well.
void flip_tags(DocView* window) {
  window->toggleTags();
  if (window->formatTags()) window->redisplay();
}

}  // namespace

DisplayToggleCommand::DisplayToggleCommand(int16_t number, DocView* window, bool undoable)
    : EditCommand(number, window), window_(window) {
  setUndoable(undoable);
}

void DisplayToggleCommand::readArguments(CommandRequest& request) {
  if (ArgCursor* cursor = request.argCursor()) cursor->finish();
}

void DisplayToggleCommand::doIt() {
  toggle();
  EditCommand::doIt();
}

void DisplayToggleCommand::undo() {
  toggle();
  EditCommand::undo();
}

void DisplayToggleCommand::redo() {
  toggle();
  EditCommand::redo();
}

bool ShowTagsCommand::needsBusy() { return window()->formatTags(); }

void ShowTagsCommand::toggle() { flip_tags(window()); }

void ShowTagsKeepScrollCommand::toggle() {
  ViewWindow* view = window()->mainView();
  DocNode* top = nullptr;
  uint32_t offset = 0;
  // Taken before the flip, because reformatting moves the lines. A node and offset still name the
  // same place afterwards; without a known position the view is not scrolled back.
  bool known = canvas_first_visible_position(view, &top, &offset);
  window()->setShowTags(!window()->showTags());
  window()->reformatAll();
  if (known) canvas_scroll_to_position(view, top, offset);
}

void FormatTagsCommand::toggle() {
  window()->setFormatTags(!window()->formatTags());
  window()->reformatAll();
}

void EntityDisplayCommand::toggle() {
  window()->setEntitiesAsText(!window()->entitiesAsText());
  window()->reformatAll();
}

void InvisiblesCommand::toggle() {
  ViewWindow* main = window()->mainView();
  if (!main) return;
  // The main view decides for all views, so views that differed agree afterwards: with main on and
  // another off, both end up off.
  bool on = !main->showInvisibles();
  for (ViewWindow* view : window()->views()) {
    view->setShowInvisibles(on);
    view->redrawWhole();
  }
}

void GoToSelectionCommand::toggle() { window()->redisplay(); }

void PageUpCommand::page(bool down) {
  ViewWindow* view = window()->mainView();
  if (!view) return;
  if (down)
    view->scrollPageDown(true, 1);
  else
    view->scrollPageUp(true, 1);
  DocNode* node = nullptr;
  uint32_t offset = 0;
  // Read after the scroll, so this is the top of the new page. If no position is found the page
  // stays scrolled and the selection is left alone.
  if (!canvas_first_visible_position(view, &node, &offset) || !node) return;
  // Equal start and end offsets make an empty selection, a caret.
  DocLocation caret(node, offset, offset);
  window()->setSelection(caret);
}
