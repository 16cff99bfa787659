// The document window's table command factory: the body of the table slot
// of the window's dispatcher (commands/dispatch/doc_view_dispatcher.h).
//
// Every table command is refused in a document without rules, and all but
// convert-table-format where the selection is read-only.  insert-table
// without a typed or script argument opens the Insert Table dialog, whose
// Insert sends the command again with the dialog as its argument.  The
// factory makes convert-table-format, insert-table and insert-cals-table,
// the rows of table_edit_commands.h, and the property commands and the
// requests that open the table dialogs of table_dialog_rows.h; the other
// table numbers are refused.
#pragma once

struct DispatchCall;
class EditCommand;

EditCommand* table_command_factory(DispatchCall& call);
// Whether the factory makes a command (or opens a dialog) for the number.
bool table_command_serves(int number);
