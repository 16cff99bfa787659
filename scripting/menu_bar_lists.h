// Menu bars as script lists: ((title ((command-symbol label) ...)) ...),
// a label beginning with "-" a separator.  The conversions of a
// description both ways are app/macros/script_services.h's
// (menu_bar_spec_from_list, menu_bar_spec_to_list), which number symbols
// through the command-symbol table once this layer is installed.
#pragma once

struct Cell;
class MenuBar;
class MenuBarSpec;

// The list of a live menu bar: every column with its text, every item
// with its command's symbol and its text, none left out.
Cell* menu_bar_to_list(const MenuBar& bar);

// The description of a menu-bar list, shared between calls that pass the
// same list object: an unchanged list hands back the very description it
// gave before; a list changed in place gives a new one (the old one is
// freed).  At most 32 lists are remembered (a later one gets a description
// of its own each time, which the caller then owns); the remembered lists
// are kept from the collector for as long as the program runs.  Answers
// null with the description in *out, or the script error of a malformed
// list (leaving *out alone).  *owned tells whether the caller owns it.
Cell* shared_menu_bar_spec(const char* primitive, Cell* list, MenuBarSpec** out, bool* owned);

// Two descriptions with the same columns, titles, entries and labels.
bool same_menu_bar_spec(const MenuBarSpec& a, const MenuBarSpec& b);
