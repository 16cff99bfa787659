// The table slot's rows for the property commands and the table dialogs:
// cell-properties (81) and table-properties (82) make their command when
// the request has script arguments or a dialog, and otherwise open
// "Edit Row/Column/Cell Properties" (25) or "Table Properties" (26);
// cell-spans (14), extend-cell (122), insert-rows-or-columns (235) and
// move-row-or-column (286) only open dialogs 32, 31, 30 and 29.
#pragma once

struct DispatchCall;
class EditCommand;

// Null with the call refused for a number that is none of these.
EditCommand* table_dialog_rows(DispatchCall& call);
bool table_dialog_rows_serve(int number);
