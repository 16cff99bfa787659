// The borders of a graphical table's columns and rows as a view shows
// them, for the resize trackers, and the arguments of the requests the
// trackers send.  The graphical-table editor fills table_border_hooks();
// tests install doubles.  Null entries find no border.
#pragma once

#include <cstdint>

#include "platform/qt/win_types.h"

class DocNode;
class ViewWindow;

// A column border in document coordinates: the border's left edge and
// width, the column's top and bottom, the left edge of the column left of
// the border and the right edge of the column right of it (the last
// column: its own right edge).
struct TableColumnBorder {
  DocNode* body = nullptr;
  int32_t column = 0;  // the index of the column left of the border
  int32_t x = 0;
  int32_t width = 0;
  int32_t top = 0;
  int32_t bottom = 0;
  int32_t columnLeft = 0;
  int32_t nextRight = 0;
  bool last = false;
};

// A row border in document coordinates: its top edge and height, the
// row's top, and the table's left and right.
struct TableRowBorder {
  DocNode* row = nullptr;
  int32_t y = 0;
  int32_t height = 0;
  int32_t rowTop = 0;
  int32_t left = 0;
  int32_t right = 0;
};

// The pointer argument of set-column-width: the new widths of the columns
// either side of the border (the right one 0 for the last column).
struct ColumnWidthChange {
  DocNode* body = nullptr;
  int32_t column = 0;
  int32_t leftWidth = 0;
  int32_t rightWidth = 0;
};

// The pointer argument of set-row-height.
struct RowHeightChange {
  DocNode* row = nullptr;
  int32_t height = 0;
};

struct TableBorderHooks {
  bool (*columnBorderAt)(ViewWindow* view, win::POINT point, TableColumnBorder* border) = nullptr;
  bool (*rowBorderAt)(ViewWindow* view, win::POINT point, TableRowBorder* border) = nullptr;
};

TableBorderHooks& table_border_hooks();

bool table_column_border_at(ViewWindow* view, win::POINT point, TableColumnBorder* border);
bool table_row_border_at(ViewWindow* view, win::POINT point, TableRowBorder* border);
