/*
 * Walks the list twice: first to find the row below the lowest placed toolbar, then to place the
 * others from there.
 */
#include "app/windows/toolbar_default_rows.h"

#include <algorithm>

#include "gui/toolkit/dockable_toolbar.h"
#include "gui/toolkit/toolbar_dock.h"

namespace {

bool docked_at_top(const DockableToolbar* t) { return t->isShown() && t->dockState() == dock_state::kTop; }
bool unplaced(const DockableToolbar* t) { return t->savedX() == -1 && t->savedY() == -1; }

}  // namespace

void assign_default_toolbar_rows(ToolbarDock& dock, DockableToolbar* first, int width) {
  if (!first) return;
  // The rows are as high as the first toolbar, as layoutRows makes them.
  if (dock.rowHeight() <= 0) dock.setRowHeight(first->height());
  int row = 0;
  for (DockableToolbar* t = first; t; t = t->nextToolbar())
    if (docked_at_top(t) && !unplaced(t)) row = std::max(row, dock.rowAt(t->savedY()).row + 1);
  int x = 0;
  for (DockableToolbar* t = first; t; t = t->nextToolbar()) {
    if (!docked_at_top(t) || !unplaced(t)) continue;
    // Testing x > 0 keeps a toolbar wider than the dock from leaving an empty row before it. For
    // width 500, toolbars of 300, 150 and 100 land at 0, 300 and 0 of the next row.
    if (x > 0 && x + t->width() > width) {
      ++row;
      x = 0;
    }
    t->setPosition(x, dock.rowTop(row));
    x += t->width();
  }
}
