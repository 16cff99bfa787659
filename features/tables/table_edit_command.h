// TableEditCommand: what the row, column and cell commands share.
//
// Each command holds a GraphicalTable bound, when the command is made, to
// its window and the table around the selection.  Reading arguments keeps
// a copy of the selection (as a node address and offsets, so that it
// resolves again after an undo has put the nodes back) and finds the cell
// at it.  Every change runs inside the window's update bracket, which
// closes before a failure travels on.
#pragma once

#include <cstdint>

#include "document/command/edit_command.h"
#include "document/tree/node_path.h"
#include "features/tables/graphical_table.h"

class DocNode;
class DocView;

class TableEditCommand : public EditCommand {
 public:
  TableEditCommand(int16_t number, DocView* view);
  ~TableEditCommand() override;

  GraphicalTable& table() { return table_; }

 protected:
  // Keeps the selection and answers the cell around it (attached to its
  // table), null when it is in none.
  DocNode* keepSelectionCell();
  // The kept selection set again (where the node is gone: left as it is).
  void restoreSelection();
  // The caret at the start of the cell.
  void selectCellStart(DocNode* cell);
  // The ancestry bar starts at the cell.
  void showCell(DocNode* cell);
  // Runs the work between beginUpdate and endUpdate; a failure of the work
  // is raised again after the bracket closes.
  template <class Work>
  void updating(Work&& work);

  DocView* view_;
  GraphicalTable table_;
  NodeAddress address_;
  uint32_t start_ = 0;
  uint32_t end_ = 0;
};

#include "features/tables/table_edit_command_impl.h"
