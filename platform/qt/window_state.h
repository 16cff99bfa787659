// Window state: showing and hiding, minimised and maximised, enabled,
// window text, icons, keyboard focus and activation.
//
// Focus: set_focus sends WM_KILLFOCUS to the window losing the focus (the
// new one in the word parameter) and then WM_SETFOCUS to the new one (the
// old one in the word parameter); focusing a window of an inactive
// top-level window activates that window first.
//
// Activation: the window losing it gets WM_NCACTIVATE and WM_ACTIVATE
// (WA_INACTIVE, the new window in the long parameter), the new one
// WM_ACTIVATEAPP when the program had no active window, then WM_NCACTIVATE
// and WM_ACTIVATE (WA_ACTIVE or WA_CLICKACTIVE, the old window in the long
// parameter); def_window_proc then gives it the focus.  When the active
// window is hidden or destroyed, its owner (or the next visible top-level
// window) becomes active, or none with WM_ACTIVATEAPP (false).
//
// Text is code page 1252 inside; a top-level window's Qt title is its
// UTF-8 form.
#pragma once

#include "platform/qt/win_types.h"

namespace win {

// Answers whether the window was visible before.
bool show_window(HWND hwnd, int command);
bool is_window_visible(HWND hwnd);
bool is_iconic(HWND hwnd);
bool is_zoomed(HWND hwnd);
bool is_window_enabled(HWND hwnd);
// Answers whether the window was disabled before.
bool enable_window(HWND hwnd, bool enable);

bool set_window_text(HWND hwnd, const char* text);
int get_window_text(HWND hwnd, char* buffer, int size);
int get_window_text_length(HWND hwnd);

HWND set_focus(HWND hwnd);
HWND get_focus();
HWND get_active_window();
HWND set_active_window(HWND hwnd);
bool set_foreground_window(HWND hwnd);
HWND get_foreground_window();

namespace detail {

// set_window_pos's SWP_SHOWWINDOW and SWP_HIDEWINDOW: no WM_SHOWWINDOW.
void show_without_message(HWND hwnd);
void hide_without_message(HWND hwnd);
// Makes a top-level window active (code WA_ACTIVE or WA_CLICKACTIVE).
void activate_window(HWND hwnd, WORD code);
// The desktop's activation of a top-level window, taken out of the queue
// in its place among the input (qt_activation_changed queues it).
void desktop_activated(HWND hwnd);
// Before a window is destroyed: focus and activation leave it.
void leave_window_state(HWND hwnd);
// The window is gone: forget it as focus or active window.
void forget_window_state(HWND hwnd);
// The default handling of WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH.
LRESULT default_text_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace detail
}  // namespace win
