// The refusals of the cell-span commands, both application failures
// reading "Could not ACTION because CAUSE.", without advice.
//
// CellCommandError names the cell in the way of an extension: a reason
// 1 to 9, the command's action text and six numbers counted from 1 (the
// cell's row and column, then the range's first and last column and
// first and last row).  CellContractError says why a cell cannot give a
// column or row back: code 1 (from the right) or 2 (from the left) for a
// cell one column wide, 3 (from the top) or 4 (from the bottom) for one
// row high.  The texts live in one table (cell_span_errors.cpp).
#pragma once

#include <cstdint>
#include <string>

#include "libnvlocal/app_fail.h"

class CellCommandError : public AppFail {
 public:
  enum Reason : int {
    NoCellLeft = 1,
    NoCellRight = 2,
    NoCellAbove = 3,
    NoCellBelow = 4,
    StartsBeforeColumn = 5,
    SpansPastColumn = 6,
    StartsBeforeRow = 7,
    SpansPastRow = 8,
    NotEmpty = 9,
  };

  CellCommandError(int reason, const char* action, int32_t row, int32_t column, int32_t firstColumn,
                   int32_t lastColumn, int32_t firstRow, int32_t lastRow);
  ~CellCommandError() override;

  const char* actionText() override;
  const char* causeText() override;
  const char* adviceText() override;

  int reason() const { return reason_; }
  // The six numbers, counted from 1.
  int32_t row() const { return row_; }
  int32_t column() const { return column_; }
  int32_t firstColumn() const { return firstColumn_; }
  int32_t lastColumn() const { return lastColumn_; }
  int32_t firstRow() const { return firstRow_; }
  int32_t lastRow() const { return lastRow_; }

 private:
  int reason_;
  std::string action_;
  int32_t row_, column_, firstColumn_, lastColumn_, firstRow_, lastRow_;
  std::string cause_;
};

class CellContractError : public AppFail {
 public:
  explicit CellContractError(int code);
  ~CellContractError() override;

  const char* actionText() override;
  const char* causeText() override;
  const char* adviceText() override;

  int code() const { return code_; }

 private:
  int code_;
};
