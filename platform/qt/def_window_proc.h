// The default handling of messages, for window procedures to pass on what
// they do not handle themselves:
//   WM_NCCREATE      takes the window text from the CREATESTRUCT; 1
//   WM_CLOSE         destroys the window
//   WM_ERASEBKGND    fills with the class background (1), or 0 without one
//   WM_PAINT         validates (begin_paint, end_paint)
//   WM_SETCURSOR     a child asks its parent first; in the client area
//                    sets the class cursor and answers 1
//   WM_MOUSEACTIVATE a child asks its parent first; else MA_ACTIVATE
//   WM_RBUTTONUP     sends WM_CONTEXTMENU (the window, the screen point)
//   WM_CONTEXTMENU   a child passes it to its parent
//   WM_KEYUP         the context-menu key sends WM_CONTEXTMENU at -1, -1
//   WM_SYSKEYDOWN    Alt+F4 closes (SC_CLOSE), Shift+F10 as the menu key
//   WM_SYSCOMMAND    SC_CLOSE sends WM_CLOSE; SC_MINIMIZE, SC_MAXIMIZE and
//                    SC_RESTORE change the window's state
//   WM_ACTIVATE      gives the focus to the window becoming active
//   WM_NCACTIVATE    1
//   WM_CANCELMODE    releases a capture the window holds
//   WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH, WM_SETICON, WM_GETICON
//   WM_QUERYENDSESSION 1
// Everything else answers 0.
#pragma once

#include "platform/qt/win_types.h"

namespace win {

LRESULT def_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace win
