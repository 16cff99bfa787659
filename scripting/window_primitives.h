// The "Script" module's window primitives: window handles are fixnums.
// The main frame's handle, and adding or removing a modeless dialog's
// window in the list whose windows the event loop gives their dialog keys
// (a non-integer handle is the error WANTXNUM).
#pragma once

struct Cell;

Cell* p_get_main_window_handle(Cell* a);
Cell* p_add_dialog_handle(Cell* a);
Cell* p_delete_dialog_handle(Cell* a);
