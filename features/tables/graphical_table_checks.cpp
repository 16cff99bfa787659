// Validation of a table before it becomes graphical: its parts in their
// places, then every cell's start and spans, then a grid in which each
// position is covered exactly once.  The first fault found is the answer.
#include <cstdint>
#include <new>
#include <vector>

#include "document/model/document.h"
#include "document/tree/doc_location.h"
#include "features/tables/graphical_table.h"
#include "features/tables/table_structure_error.h"
#include "features/tables/table_tree.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/compiled_rules.h"
#include "views/docwindow/doc_view.h"

// With raise off the answer is simply false and the selection stays where it is. With it on, the
// selection moves to the node before the failure is raised, so whoever catches it finds the fault
// selected; without a window or a node the failure is raised all the same.
bool GraphicalTable::fault(bool raise, DocNode* at, uint32_t offset, int code, int32_t first, int32_t second) {
  if (!raise) return false;
  if (view_ && at) view_->setSelection(DocLocation(at, offset, offset));
  raise_failure(new TableStructureError(code, first, second));
  return false;
}

// Walks down from the body in document order: the first element child must be the column
// definitions, the next element sibling the rows. Both counts are above 0 by the time
// validateCells gets them, so its grid has at least one position.
bool GraphicalTable::validate(bool raise) {
  DocNode* body = body_;
  if (!body || partRole(body) != TableRole::Body) return fault(raise, body, 0, 1);
  DocNode* defs = first_element_child(body);
  if (!defs) return fault(raise, body, 0, 2);
  if (partRole(defs) != TableRole::ColumnDefs) return fault(raise, defs, 0, 3);
  int32_t columns = 0;
  for (DocNode* def = first_element_child(defs); def; def = next_element_sibling(def), ++columns)
    if (partRole(def) != TableRole::ColumnDef) return fault(raise, def, 0, 5);
  if (columns == 0) return fault(raise, defs, 0, 4);
  DocNode* rows = next_element_sibling(defs);
  // The rows part is absent, so there is no node to point at; the offset one past the definitions'
  // index marks the place in the body behind them.
  if (!rows) return fault(raise, body, defs->index() + 1, 6);
  if (partRole(rows) != TableRole::Rows) return fault(raise, rows, 0, 7);
  int32_t rowCount = 0;
  for (DocNode* row = first_element_child(rows); row; row = next_element_sibling(row), ++rowCount)
    if (partRole(row) != TableRole::Row) return fault(raise, row, 0, 9);
  if (rowCount == 0) return fault(raise, rows, 0, 8);
  return validateCells(raise, columns, rowCount);
}

// Marks each cell's positions in a grid of columns times rows bytes. The range checks on a cell
// come before its marking loop, because that loop indexes the grid unchecked.
bool GraphicalTable::validateCells(bool raise, int32_t columns, int32_t rows) {
  std::vector<uint8_t> grid;
  try {
    grid.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), 0);
  } catch (const std::bad_alloc&) {
    raise_failure(&out_of_memory_failure());
    return false;
  }
  const char* rowStartName = tablePropertyName(TableProperty::RowStart, TableRole::Cell);
  int32_t i = 0;
  for (DocNode* row = firstRow(); row; row = nextRow(), ++i) {
    for (DocNode* cell = firstCell(row); cell; cell = nextCell()) {
      if (partRole(cell) != TableRole::Cell) return fault(raise, cell, 0, 10);
      const CellPosition p = position();
      if (p.column < 0) return fault(raise, cell, 0, 11);
      if (p.column > columns) return fault(raise, cell, 0, 11 + kTableStructureRange, p.column + 1, columns);
      if (p.columnSpan <= 0) return fault(raise, cell, 0, 12);
      // Positions count from 0 but are reported from 1: a cell at column 2 spanning 2 in a table
      // of 3 columns ends at column 3, and the failure carries 4 and 3.
      if (p.lastColumn() >= columns)
        return fault(raise, cell, 0, 12 + kTableStructureRange, static_cast<int32_t>(p.lastColumn() + 1), columns);
      // A cell type without the attribute starts in the row that holds it.
      bool declared = attributeRules().attributeIndexByName(cell->elementId(), rowStartName) >= 0;
      // Falling back to i lets a cell without the attribute pass both start checks below.
      int32_t start = declared ? rowStartOf(i, cell) : i;
      if (start < 0) return fault(raise, cell, 0, 13);
      if (start != i) return fault(raise, cell, 0, 13 + kTableStructureRange, start + 1, i + 1);
      if (p.rowSpan <= 0) return fault(raise, cell, 0, 14);
      // A cell may not reach below the last row: in row 1 with a span of 3 and 3 rows in all, 4
      // exceeds 3.
      if (int64_t{i} + p.rowSpan > rows)
        return fault(raise, cell, 0, 14 + kTableStructureRange, i + p.rowSpan, rows);
      for (int64_t r = i; r < int64_t{i} + p.rowSpan; ++r)
        for (int64_t c = p.column; c <= p.lastColumn(); ++c) {
          // Row by row layout: with 4 columns, row 1 and column 2 give index 6. A mark already set
          // means an earlier cell covers the position.
          uint8_t& mark = grid[static_cast<size_t>(r * columns + c)];
          if (mark) return fault(raise, cell, 0, 15);
          mark = 1;
        }
    }
  }
  // Overlaps were refused above, so only holes can remain. No cell owns a hole, so the body is
  // selected and the row and column, counted from 1, go into the failure.
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c)
      if (!grid[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)])
        return fault(raise, body_, 0, 16, r + 1, c + 1);
  return true;
}
