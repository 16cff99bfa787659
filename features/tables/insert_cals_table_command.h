// InsertCalsTableCommand (insert-cals-table): puts a bare table of given
// element types in place of the selection: the table element holding one
// row element per row, each holding one cell element per column; no column
// definitions, spans or attributes.
//
// Script arguments: columns and rows (below 1 become 1), then the names of
// the table, row and cell elements.  A missing or unknown name cancels
// without a message, and so does a request without script arguments,
// which names no element types; a script's request that carries no
// arguments at all is a script error (too few arguments).
#pragma once

#include <cstdint>
#include <string>

#include "commands/core/element_command.h"

class DocView;

class InsertCalsTableCommand : public ElementCommand {
 public:
  InsertCalsTableCommand(int16_t number, DocView* view);

  void parseArguments(CommandRequest& request) override;
  int rulesPermission() override;
  void newFragment() override;
  void doIt() override;
  void undo() override;
  void redo() override;
  // (insert-cals-table COLUMNS ROWS "TABLE" "ROW" "CELL"): the arguments
  // too, so that a recorded macro inserts the same table again.
  std::string makeMacroString() override;

  int32_t columns() const { return columns_; }
  int32_t rows() const { return rows_; }

 private:
  // The exchange inside the window's edit bracket; a failure closes the
  // bracket before it travels on.
  void exchange(bool collapse);

  int32_t columns_ = 1;
  int32_t rows_ = 1;
  int table_ = -1;
  int row_ = -1;
  int cell_ = -1;
};
