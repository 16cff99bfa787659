// The refusals of the row, column and cell commands, application failures
// reading "Could not ACTION because CAUSE.", without advice.
//
// RowCommandError and ColumnCommandError carry a code 1 to 8 naming the
// action (delete, move one way, move the other) and the cause (no cell
// at the selection, a table of one row or column, the edge reached); the
// texts live in one table each (row_column_errors.cpp).  The commands
// that have no code of their own (inserting, extending, contracting)
// refuse with TableSelectionRefusal: their action and "the current
// selection is not contained in a table cell" or "... table element".
#pragma once

#include "libnvlocal/app_fail.h"

class RowCommandError : public AppFail {
 public:
  enum Code : int {
    DeleteNotInCell = 1,
    DeleteOneRow = 2,
    UpNotInCell = 3,
    UpOneRow = 4,
    UpTopRow = 5,
    DownNotInCell = 6,
    DownOneRow = 7,
    DownBottomRow = 8,
  };
  explicit RowCommandError(int code) : AppFail(Application), code_(code) {}
  ~RowCommandError() override;

  const char* actionText() override;
  const char* causeText() override;
  const char* adviceText() override;
  int code() const { return code_; }

 private:
  int code_;
};

class ColumnCommandError : public AppFail {
 public:
  enum Code : int {
    DeleteNotInCell = 1,
    DeleteOneColumn = 2,
    LeftNotInCell = 3,
    LeftOneColumn = 4,
    LeftFirstColumn = 5,
    RightNotInCell = 6,
    RightOneColumn = 7,
    RightLastColumn = 8,
  };
  explicit ColumnCommandError(int code) : AppFail(Application), code_(code) {}
  ~ColumnCommandError() override;

  const char* actionText() override;
  const char* causeText() override;
  const char* adviceText() override;
  int code() const { return code_; }

 private:
  int code_;
};

class TableSelectionRefusal : public AppFail {
 public:
  // Both texts are static.
  TableSelectionRefusal(const char* action, const char* cause) : AppFail(Application), action_(action), cause_(cause) {}
  ~TableSelectionRefusal() override;

  const char* actionText() override { return action_; }
  const char* causeText() override { return cause_; }
  const char* adviceText() override { return ""; }

 private:
  const char* action_;
  const char* cause_;
};

// The causes of TableSelectionRefusal.
inline constexpr const char* kNotInTableCell = "the current selection is not contained in a table cell";
inline constexpr const char* kNotInTableElement = "the current selection is not contained in a table element";

// Raise the failures (always answer, so a caller can `return raise_...`).
void raise_row_command_error(int code);
void raise_column_command_error(int code);
void raise_table_selection_refusal(const char* action, const char* cause);
