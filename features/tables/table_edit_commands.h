// The table factory's rows for the row, column and cell commands, the
// cell moves (go-to-next-table-cell, go-to-previous-table-cell) and
// edit-table (the Edit Table palette shown; a handled request).
//
// The cell moves are made in read-only content too, since they change
// nothing; the others are refused there.
#pragma once

struct DispatchCall;
class EditCommand;

// Whether the number is one of these rows.
bool table_edit_command_serves(int number);
// The command of one of these numbers (the handled marker for edit-table);
// null with call.refused set when refused.
EditCommand* table_edit_command(DispatchCall& call);
