// DocView: the selection shown in its panes, and
// the answers its editing canvas asks for (context menu, cursor, wrap
// width).  The menus and cursors themselves belong to the shell, which
// fills the views' hook table.
#include "views/doc_view.h"

#include "document/doc_location.h"
#include "views/doc_pane_window.h"
#include "views/view_shell_hooks.h"

void DocView::setSelection(const DocLocation& location) {
  RulesCheckedView::setSelection(location);
  for (ViewWindow* v : views_)
    if (auto* pane = dynamic_cast<DocPaneWindow*>(v)) pane->setSelectionFor(&selection());
}

PopupMenu* DocView::fillContextMenu(const DocLocation& location) {
  auto fill = view_shell_hooks().fillContextMenu;
  return fill ? fill(this, location) : nullptr;
}

void DocView::runContextMenuEntry(PopupMenu* menu, int index) {
  if (auto run = view_shell_hooks().runContextMenuEntry) run(this, menu, index);
}

void DocView::setCursorForMouseMove(ViewWindow* view, const LayoutHit& hit, DocNode* node, int32_t offset) {
  if (auto set = view_shell_hooks().setCursorForMouseMove) return set(this, view, hit, node, offset);
  if (view) view->showCursor(false);
}

void DocView::updateWrapWidth() {
  if (mainView()) resetFormatting();
}
