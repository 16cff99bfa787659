// The `selection` methods that answer about the graphical table around a
// selection.  The table walker counts rows and columns from 0; scripts
// count them from 1.
#include <cstdint>

#include "document/tree/doc_node.h"
#include "features/tables/cell_position.h"
#include "features/tables/graphical_table.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "scripting/script_class_support.h"
#include "scripting/script_selection.h"
#include "scripting/selection_commands.h"
#include "scripting/selection_methods.h"
#include "views/docwindow/doc_view.h"

namespace selection_methods {

namespace {

// The graphical table around the selection's node, bound to its window;
// `ready` is false without a window, a body or a graphical table.
struct TableAround {
  // Members are initialised in the order they are declared, so `window` must stay declared before
  // `table`, which is built from it.
  explicit TableAround(const ScriptSelection& selection)
      : window(open_window_of(selection)), table(window ? window : nullptr, selection.node()) {
    // The tests run from left to right, so the table is asked about its body only when there is a
    // window and a node.
    ready = window && selection.node() && table.body() && table.isGraphical();
  }
  DocView* window;
  GraphicalTable table;
  bool ready = false;
};

// The value is ignored when `ok` is false, so callers may pass any filler with it.
Cell* fixnum_or_false(bool ok, int32_t value) { return ok ? make_fixnum(value) : Pfalse; }

// A figure of the cell that holds the node.
template <class Figure>
Cell* cell_figure(void* object, Figure figure) {
  ScriptSelection& selection = self(object);
  // Checked before TableAround is built, so no table is set up around a null node.
  if (!open_window_of(selection) || !selection.node()) return Pfalse;
  TableAround around(selection);
  if (!around.ready) return Pfalse;
  DocNode* cell = around.table.cellOf(selection.node());
  // The figure is computed only for a cell that was found. Inside the table but outside a cell the
  // answer is Pfalse, and the 0 never reaches the script.
  return fixnum_or_false(cell != nullptr, cell ? figure(around.table, cell) : 0);
}

Cell* count_figure(void* object, bool rows) {
  ScriptSelection& selection = self(object);
  if (!open_window_of(selection) || !selection.node()) return Pfalse;
  TableAround around(selection);
  if (!around.ready) return Pfalse;
  int32_t count = rows ? around.table.rowCount() : around.table.columnCount();
  // A count of 0 or less is answered with Pfalse rather than as a number.
  return fixnum_or_false(count > 0, count);
}

Cell* caret_into(ScriptSelection& selection, DocNode* node) {
  // A walk that found nothing returns before typing is ended or the selection moved.
  if (!node) return Pfalse;
  end_typing(selection);
  selection.placeAt(node, 0, 0);
  // A selection with no script object of its own has still been moved, but the script gets Pfalse.
  return selection.getMe() ? selection.getMe() : Pfalse;
}

}  // namespace

Cell* in_graphical_table(void* object, Cell*) {
  ScriptSelection& selection = self(object);
  if (!open_window_of(selection) || !selection.node()) return Pfalse;
  return script_class::boolean(TableAround(selection).ready);
}

Cell* get_column_number(void* object, Cell*) {
  // The walker's column 0 is the script's column 1. The spans further down are sizes, not
  // positions, and get no such shift.
  return cell_figure(object, [](GraphicalTable& t, DocNode* cell) { return t.cellColumn(cell) + 1; });
}
Cell* get_row_number(void* object, Cell*) {
  return cell_figure(object, [](GraphicalTable& t, DocNode* cell) { return t.cellRow(cell) + 1; });
}
Cell* get_column_span(void* object, Cell*) {
  return cell_figure(object, [](GraphicalTable& t, DocNode* cell) { return int32_t{t.cellColSpan(cell)}; });
}
Cell* get_row_span(void* object, Cell*) {
  return cell_figure(object, [](GraphicalTable& t, DocNode* cell) { return int32_t{t.cellRowSpan(cell)}; });
}
Cell* get_number_of_columns(void* object, Cell*) { return count_figure(object, false); }
Cell* get_number_of_rows(void* object, Cell*) { return count_figure(object, true); }

Cell* walk_to_table_body(void* object, Cell*) {
  ScriptSelection& selection = self(object);
  DocView* window = open_window_of(selection);
  if (!window || !selection.node()) return Pfalse;
  // Asks the window directly, so unlike the cell methods this does not require a graphical table.
  return caret_into(selection, window->findTableBody(selection.node()));
}

Cell* table_body(void* object, Cell*) {
  ScriptSelection& selection = self(object);
  DocView* window = open_window_of(selection);
  if (!window || !selection.node()) return Pfalse;
  // True only when the selection's node is itself the body; a node somewhere inside the body gives
  // false.
  return script_class::boolean(window->findTableBody(selection.node()) == selection.node());
}

Cell* walk_to_table_cell(void* object, Cell* args) {
  ScriptSelection& selection = self(object);
  ArgCursor cursor("selection:walk-to-table-cell", args);
  // Row and column go together: once there is any argument, both are read.
  bool given = !cursor.atEnd();
  int32_t row = given ? cursor.getFixnum() : 0;
  int32_t column = given ? cursor.getFixnum() : 0;
  cursor.finish();
  if (failure_pending()) return BAD;
  if (!open_window_of(selection) || !selection.node()) return Pfalse;
  TableAround around(selection);
  if (!around.ready) return Pfalse;
  GraphicalTable& table = around.table;
  // Without arguments the caret goes to the start of the cell that already holds the selection.
  if (!given) return caret_into(selection, table.cellOf(selection.node()));
  // The limits are in script counting: in a table of 3 rows, 1 to 3 pass and become 0 to 2 below.
  // A place outside the table gives Pfalse, not an error.
  if (row < 1 || column < 1 || row > table.rowCount() || column > table.columnCount()) return Pfalse;
  CellPosition position;
  position.row = row - 1;
  position.column = column - 1;
  // walkToCell sets the table's current cell, which the next line reads, so the two calls must
  // stay in this order.
  if (!table.walkToCell(position)) return Pfalse;
  return caret_into(selection, table.currentCell());
}

Cell* can_delete_column(void* object, Cell* args) {
  ScriptSelection& selection = self(object);
  ArgCursor cursor("selection:can-delete-column?", args);
  bool given = !cursor.atEnd();
  int32_t column = given ? cursor.getFixnum() : 0;
  cursor.finish();
  if (failure_pending()) return BAD;
  if (!open_window_of(selection) || !selection.node()) return Pfalse;
  TableAround around(selection);
  if (!around.ready) return Pfalse;
  GraphicalTable& table = around.table;
  DocNode* cell = table.cellOf(selection.node());
  int32_t columns = table.columnCount();
  // This comes before the range check, so a table with one column answers Pfalse even for a column
  // number it does not have.
  if (!cell || columns <= 1) return Pfalse;
  // The column is counted from 1 by scripts: every column from 1 to the
  // count is one the table has.
  int32_t index = given ? column - 1 : table.cellColumn(cell);
  // In a table of 3 columns, 4 becomes index 3 and 0 becomes -1, and both raise the error. The
  // same test catches a negative column from the walker.
  if (index < 0 || index >= columns)
    return raise_script_primitive_error("selection:can-delete-column?", "column number out of range");
  // The range is the one column over all rows, from row 0 to the last.
  return script_class::boolean(
      table.checkAbsorbRange(index, index, 0, table.rowCount() - 1, false, false, "", nullptr));
}

}  // namespace selection_methods
