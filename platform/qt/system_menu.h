// The system menu of a window: a pop-up menu of the layer's own, since
// the window manager's window menu takes no entries.  It starts with one
// entry, "&Close" (SC_CLOSE); the program may insert its own entries.
// Dialogs open it with a right click on their background and with
// Alt+Space; the chosen entry's id reaches the window as WM_SYSCOMMAND.
#pragma once

#include "platform/qt/win_types.h"

namespace win {

// The window's system menu, made on first use (none for a window without
// WS_SYSMENU).  With `revert` the program's changes are dropped: the menu
// goes and the next call makes the first form again; answers none then.
HMENU get_system_menu(HWND hwnd, bool revert);

namespace detail {

// Shows the window's system menu at a screen point and sends the chosen
// entry as WM_SYSCOMMAND (id, make_lparam(x, y)).
void track_system_menu(HWND hwnd, POINT at);
// The window goes: so does its system menu.
void forget_system_menu(HWND hwnd);

}  // namespace detail
}  // namespace win
