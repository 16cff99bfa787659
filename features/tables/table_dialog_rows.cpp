/*
 * Maps table request numbers to the dialogs they open, through one constant table. The two
 * property numbers have a second path: with arguments they make a command instead. The same table
 * decides which numbers are served and which are refused.
 */
#include "features/tables/table_dialog_rows.h"

#include "commands/dispatch/doc_view_dispatcher.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "features/tables/table_info_commands.h"
#include "gui/toolkit/dialog_registry.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"

namespace {

struct DialogRow {
  int number;
  int dialog;
};

// Requests that only open their dialog.
constexpr DialogRow kOpeners[] = {{cmd::kCellSpans, dlg::kCellSpans},
                                  {cmd::kExtendCell, dlg::kExtendCellPage},
                                  {cmd::kInsertRowsOrColumns, dlg::kInsertRowsColumnsPage},
                                  {cmd::kMoveRowOrColumn, dlg::kMoveRowColumnPage},
                                  {cmd::kCellProperties, dlg::kRowColumnCell},
                                  {cmd::kTableProperties, dlg::kTableProperties}};

const DialogRow* row_of(int number) {
  for (const DialogRow& row : kOpeners)
    if (row.number == number) return &row;
  return nullptr;
}

bool is_property_command(int number) { return number == cmd::kCellProperties || number == cmd::kTableProperties; }

}  // namespace

EditCommand* table_dialog_rows(DispatchCall& call) {
  const int number = call.request.commandNumber();
  const DialogRow* row = row_of(number);
  if (!row) {
    call.refused = true;
    return nullptr;
  }
  // The arguments tell the two uses of a property number apart: sent bare it opens its dialog,
  // sent with arguments it becomes a command.
  if (is_property_command(number) && call.hasArguments)
    return make_table_info_command(static_cast<int16_t>(number), call.view, call.request);
  open_registry_dialog(row->dialog);
  return handled_command();
}

bool table_dialog_rows_serve(int number) {
  const DialogRow* row = row_of(number);
  // A listed number counts as served only if the registry can make its dialog, so the answer
  // depends on that dialog's factory being registered.
  return row && registry_can_make_dialog(row->dialog);
}
