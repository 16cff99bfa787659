// Where the docked toolbars go when nothing says where: on a first start
// (no settings) every toolbar is shown at the top without a dock position.
// Left alone the dock would give each a row of its own; instead they are
// given positions that fill rows from left to right in list order,
// starting a new row when the next toolbar would pass the dock's width.
// Toolbars that have a position keep it; the new rows go below theirs.
#pragma once

class ToolbarDock;
class DockableToolbar;

// Gives every shown, top-docked toolbar of the list from `first` that has
// no dock position (-1, -1) one in the rows below the placed toolbars,
// for a dock `width` pixels wide.  Called before ToolbarDock::layoutRows.
void assign_default_toolbar_rows(ToolbarDock& dock, DockableToolbar* first, int width);
