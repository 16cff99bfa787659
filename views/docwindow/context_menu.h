// The document windows' context menus: up to three lists of the caller
// and the two standard lists, in the order first, second, standard
// editing list, third, standard inspector list.
//
// A list is an array of {label, command} ended by a null label; a label
// "-" is a separator.  Each entry's value is its command, which running
// the entry dispatches (without an input event) from the head of the
// command chain.
#pragma once

#include <cstdint>

#include "platform/qt/win_types.h"

class PopupMenu;

struct PopupEntry {
  const char* label;
  int16_t command;
};

// A new popup menu (the caller owns it); any list may be null.
PopupMenu* make_popup_menu(win::HWND window, const PopupEntry* first, const PopupEntry* second,
                           const PopupEntry* third);
// Dispatches the command of entry `index` (nothing outside the entries);
// answers whether a context handled it.
bool run_context_menu_item(PopupMenu& menu, int index);
