// Where the column and row borders of a graphical table lie in a view,
// for the resize trackers (views/window/table_border_hooks.h): the table
// boxes of the view's layout are searched for the one under the point;
// column borders follow from the column definitions' layout widths, row
// borders from the rows' computed heights.  Points and answers are in
// document coordinates.
#pragma once

#include "platform/qt/win_types.h"

class ViewWindow;
struct TableColumnBorder;
struct TableRowBorder;

bool table_column_border(ViewWindow* view, win::POINT point, TableColumnBorder* border);
bool table_row_border(ViewWindow* view, win::POINT point, TableRowBorder* border);
