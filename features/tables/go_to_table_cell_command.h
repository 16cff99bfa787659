// GoToTableCellCommand (go-to-next-table-cell, go-to-previous-table-cell):
// selects the whole content of the cell after (before) the one holding
// the selection: the next sibling cell or, past the row's end, the first
// cell of the next row (back: the previous cell or the previous row's
// last).  It changes nothing and is not undoable, but a macro records it.
// Doing it cancels silently when the selection is in no cell of a table
// or the step leaves the table body (Tab in the last cell then adds a
// row: the typing dispatch's business).
#pragma once

#include <cstdint>

#include "document/command/edit_command.h"

class DocNode;
class DocView;

class GoToTableCellCommand : public EditCommand {
 public:
  GoToTableCellCommand(int16_t number, DocView* view);
  ~GoToTableCellCommand() override;
  void doIt() override;

  // The cell the command would select, null when there is none.
  DocNode* target() const;

 private:
  DocView* view_;
};
