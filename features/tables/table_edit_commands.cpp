/*
 * Looks up a request number in one constant table and makes its command, or refuses it.
 * table_command_factory asks table_edit_command_serves first and then calls table_edit_command,
 * which still checks the number, the rules and read-only content itself.
 */
#include "features/tables/table_edit_commands.h"

#include "commands/dispatch/doc_view_dispatcher.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "features/tables/cell_commands.h"
#include "features/tables/edit_table_palette.h"
#include "features/tables/go_to_table_cell_command.h"
#include "features/tables/row_column_commands.h"
#include "h/command_numbers.h"

namespace {

// Gives each command class a plain function that fits the table's make field. The number is passed
// on because a class can serve several: MoveRowCommand stands for both up and down.
template <class Command>
EditCommand* make(DispatchCall& call) {
  return new Command(call.request.commandNumber(), &call.view);
}

// Shows the palette at once, so there is no command object to return; the handled marker keeps the
// answer apart from the null of a refusal.
EditCommand* show_palette(DispatchCall& /*call*/) {
  showEditTablePalette(true);
  return handled_command();
}

struct Row {
  int number;
  // True lets the row through in read-only content.
  bool readOnlyToo;
  EditCommand* (*make)(DispatchCall& call);
};

// One line per request number.
constexpr Row kRows[] = {
    {cmd::kDeleteRow, false, make<DeleteRowCommand>},
    {cmd::kMoveRowDown, false, make<MoveRowCommand>},
    {cmd::kMoveRowUp, false, make<MoveRowCommand>},
    {cmd::kInsertRowAbove, false, make<InsertRowCommand>},
    {cmd::kInsertRowBelow, false, make<InsertRowCommand>},
    {cmd::kDeleteColumn, false, make<DeleteColumnCommand>},
    {cmd::kMoveColumnLeft, false, make<MoveColumnCommand>},
    {cmd::kMoveColumnRight, false, make<MoveColumnCommand>},
    {cmd::kInsertColumnLeft, false, make<InsertColumnCommand>},
    {cmd::kInsertColumnRight, false, make<InsertColumnCommand>},
    {cmd::kExtendCellDown, false, make<ResizeCellCommand>},
    {cmd::kExtendCellLeft, false, make<ResizeCellCommand>},
    {cmd::kExtendCellRight, false, make<ResizeCellCommand>},
    {cmd::kExtendCellUp, false, make<ResizeCellCommand>},
    {cmd::kContractCellFromBottom, false, make<ContractCellCommand>},
    {cmd::kContractCellFromLeft, false, make<ContractCellCommand>},
    {cmd::kContractCellFromRight, false, make<ContractCellCommand>},
    {cmd::kContractCellFromTop, false, make<ContractCellCommand>},
    {cmd::kSplitCellColumn, false, make<SplitCellCommand>},
    {cmd::kSplitCellRow, false, make<SplitCellCommand>},
    {cmd::kGoToNextTableCell, true, make<GoToTableCellCommand>},
    {cmd::kGoToPreviousTableCell, true, make<GoToTableCellCommand>},
    {cmd::kEditTable, false, show_palette},
};

const Row* row_of(int number) {
  // The first match wins, so a number entered twice would never reach its second row.
  for (const Row& row : kRows)
    if (row.number == number) return &row;
  return nullptr;
}

}  // namespace

bool table_edit_command_serves(int number) { return row_of(number) != nullptr; }

EditCommand* table_edit_command(DispatchCall& call) {
  const Row* row = row_of(call.request.commandNumber());
  // In read-only content kGoToNextTableCell passes and kDeleteRow is refused; in a document
  // without rules both are refused. The null test comes first, since row is read after it.
  if (!row || !call.structured || (call.readOnly && !row->readOnlyToo)) {
    call.refused = true;
    return nullptr;
  }
  return row->make(call);
}
