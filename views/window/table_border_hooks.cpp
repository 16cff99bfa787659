/*
 * Forwards border lookups to the installed hooks; a null view or an empty hook gives false and
 * leaves the border untouched.
 */
#include "views/window/table_border_hooks.h"

bool table_column_border_at(ViewWindow* view, win::POINT point, TableColumnBorder* border) {
  auto f = table_border_hooks().columnBorderAt;
  return view && f && f(view, point, border);
}

bool table_row_border_at(ViewWindow* view, win::POINT point, TableRowBorder* border) {
  auto f = table_border_hooks().rowBorderAt;
  return view && f && f(view, point, border);
}
