/*
 * Turns a table request into a command object, an opened dialog or a refusal. A request passes the
 * rules check first, then the edit rows, then the read-only check, and only then the switch, whose
 * default hands it on to the dialog rows. Refusals share one helper that sets the flag and returns
 * null.
 */
#include "features/tables/table_command_factory.h"

#include "commands/dispatch/doc_view_dispatcher.h"
#include "document/command/command_dispatch.h"
#include "document/command/command_request.h"
#include "document/command/command_shell_hooks.h"
#include "features/tables/convert_table_command.h"
#include "features/tables/insert_cals_table_command.h"
#include "features/tables/insert_table_command.h"
#include "features/tables/table_edit_commands.h"
#include "features/tables/table_dialog_rows.h"
#include "gui/toolkit/dialog_registry.h"
#include "h/command_numbers.h"
#include "h/dialog_numbers.h"

namespace {

EditCommand* refuse(DispatchCall& call) {
  call.refused = true;
  return nullptr;
}

}  // namespace

EditCommand* table_command_factory(DispatchCall& call) {
  const int16_t number = call.request.commandNumber();
  if (!call.structured) return refuse(call);
  // The edit rows come before the read-only test because they make that test themselves: the cell
  // moves must get through in read-only content.
  if (table_edit_command_serves(number)) return table_edit_command(call);
  if (number != cmd::kConvertTableFormat && call.readOnly) return refuse(call);
  switch (number) {
    case cmd::kConvertTableFormat:
      return new ConvertTableCommand(number, &call.view);
    case cmd::kInsertTable:
      if (!call.hasArguments) {
        open_registry_dialog(dlg::kInsertTable);
        // Null goes with a refusal, so a request that only opened the dialog answers the handled
        // marker instead.
        return handled_command();
      }
      return new InsertTableCommand(number, &call.view);
    case cmd::kInsertCalsTable:
      return new InsertCalsTableCommand(number, &call.view);
    default:
      return table_dialog_rows(call);
  }
}

// A menu's insert-table opens the Insert Table dialog: served once the
// dialog can be made.
bool table_command_serves(int number) {
  if (number == cmd::kInsertTable) return registry_can_make_dialog(dlg::kInsertTable);
  return number == cmd::kConvertTableFormat || number == cmd::kInsertCalsTable || table_edit_command_serves(number) ||
         table_dialog_rows_serve(number);
}
