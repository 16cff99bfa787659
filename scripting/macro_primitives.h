// The "Script" module's macro primitives: what the script library calls
// after it loads or changes macros, to refill the lists of the three macro
// dialogs (the run dialog 57, the Macros dialog 58 and the New Macro
// dialog 59, made on first use), show the macro file's name, rebuild the
// macro key table (every binding runs `run-keyed-macro`) and keep the
// macros-changed flag.
#pragma once

struct Cell;

Cell* p_reset_main_macro_dlog_list(Cell* a);
Cell* p_set_main_macro_dlog_list_rows(Cell* a);
Cell* p_set_main_macro_dlog_filename(Cell* a);
Cell* p_reset_macro_cmdkeytable(Cell* a);
Cell* p_add_to_macro_cmdkeytable(Cell* a);
Cell* p_recording_macro(Cell* a);
Cell* p_set_dirty_macros_flag(Cell* a);
Cell* p_clear_dirty_macros_flag(Cell* a);
