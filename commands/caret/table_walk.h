// TableWalk: a cursor over the rows and cells of one graphical table, as
// the caret moves and the cell navigation ask for them.
//
// A table is a body (table-part role 1) holding its rows (role 5) either
// directly or in a rows group (role 4); each row holds its cells (role 6).
// Column definitions (roles 2 and 3) are never rows or cells.  The walk
// keeps a current row; a row's cells are found in document order, and a
// cell's column is its grid place.  Every answer that finds nothing is
// null (or -1 for a column); nothing here changes the document.
//
// make_table_walk answers the walk of the table editor when it has filled
// table_walk_factory(), else the walk by roles below: cells take their
// grid place from their TableCellFormatValue, and a cell whose place is
// unset (or lies before the end of the cell before it) starts where that
// cell ends.
#pragma once

#include <cstdint>
#include <memory>

class DocNode;
class DocView;

class TableWalk {
 public:
  virtual ~TableWalk() = default;
  // The cell of this table around the node (the node itself or an
  // ancestor).
  virtual DocNode* cellOf(DocNode* node) = 0;
  // Row steps: each makes the row found the current one.
  virtual DocNode* firstRow() = 0;
  virtual DocNode* lastRow() = 0;
  virtual DocNode* nextRow() = 0;
  // The row becomes the current one; false when it is not a row of this
  // table (the current row is then kept).
  virtual bool gotoRow(DocNode* row) = 0;
  // The current row's first and last cell.
  virtual DocNode* firstCell() = 0;
  virtual DocNode* lastCell() = 0;
  // The current row's cell whose columns cover the column.
  virtual DocNode* cellAtColumn(int32_t column) = 0;
  // The first column of a cell of this table.
  virtual int32_t columnOf(DocNode* cell) = 0;
};

using TableWalkFactory = std::unique_ptr<TableWalk> (*)(DocView& view, DocNode* body);
TableWalkFactory& table_walk_factory();

// The walk over the table whose body is given (never null).
std::unique_ptr<TableWalk> make_table_walk(DocView& view, DocNode* body);

// The table-part role of a node: 0 for a node that is not a table part.
int table_part_role(const DocNode* node);
