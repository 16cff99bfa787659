/*
 * Connects the HTML window's table commands to its dispatcher. Small factory functions make a new
 * command from the number and view in the dispatch call, and install_html_table_commands stores
 * them in the shared entries and registers the table pages.
 */
#include "features/tables/html_table_commands.h"

#include "commands/html/html_command_dispatcher.h"
#include "document/command/command_request.h"
#include "features/tables/edit_table_command.h"
#include "features/tables/html_insert_table_command.h"
#include "features/tables/table_pages.h"
#include "features/tables/table_size_commands.h"
#include "h/command_numbers.h"
#include "views/html/html_view.h"

namespace {

EditCommand* edit_table(HtmlDispatchCall& call) {
  return new EditTableCommand(call.request.commandNumber(), &call.view);
}

EditCommand* insert_table(HtmlDispatchCall& call) {
  return new html_tables::InsertTableCommand(call.request.commandNumber(), &call.view);
}

EditCommand* table_size(HtmlDispatchCall& call) {
  // One entry serves the three size commands, so the number picks the class; one that is neither
  // row height nor column width gives a TableWidthCommand.
  const int16_t number = call.request.commandNumber();
  if (number == cmd::kSetRowHeight) return new RowHeightCommand(number, &call.view);
  if (number == cmd::kSetColumnWidth) return new ColumnWidthCommand(number, &call.view);
  return new TableWidthCommand(number, &call.view);
}

}  // namespace

void install_html_table_commands() {
  HtmlCommandEntries& entries = html_command_entries();
  entries.editTable = edit_table;
  entries.insertTable = insert_table;
  entries.tableSize = table_size;
  register_table_pages();
}
