// CellPosition: where a cell stands in its table's grid.  Columns and rows
// count from 0; a cell covers the columns column .. column + columnSpan - 1
// and the rows row .. row + rowSpan - 1.  The empty position is the first
// column and row with spans of 1.
#pragma once

#include <cstdint>

struct CellPosition {
  int32_t column = 0;
  int16_t columnSpan = 1;
  int32_t row = 0;
  int16_t rowSpan = 1;

  // The last column and row covered, computed wide: starts and spans read
  // from the markup may be as large as their fields allow.
  int64_t lastColumn() const { return int64_t{column} + columnSpan - 1; }
  int64_t lastRow() const { return int64_t{row} + rowSpan - 1; }
  bool operator==(const CellPosition&) const = default;
};
