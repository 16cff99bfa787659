// The one conversion of a window message into an input event, for the
// shell's frames and the views alike.  It reads the platform's key states,
// message time and position, so it lives in the toolkit; the event record
// itself stays below, free of windows.
#pragma once

#include "document/command/input_event.h"
#include "platform/qt/win_types.h"

// The event for `message` sent to `hwnd`, built for the window object
// `target` (frame, view or pane):
//   WM_SIZE 13; WM_SETFOCUS 6, WM_KILLFOCUS 6 deactivating; WM_KEYDOWN
//   the key's command (unbound: kind 0, command 0); WM_CHAR 5 typing
//   (-2) with the character, Escape 0; WM_TIMER 15; WM_MOUSEMOVE 21
//   without buttons, else 0; left button 2 (a press with Shift and
//   without Control 12), up not pressed with click count 0, double
//   click count 2; right button down or double 4, up 8 with count 1;
//   WM_MDIACTIVATE 6, deactivating when the parent of `hwnd` is the
//   window deactivated; 1525 17 with the long parameter as application
//   data; anything else 0.
// Shift, Control and Alt come from the key states (mouse messages take
// Shift and Control from their own key bits); the position is the
// message position in `hwnd`'s logical units; the time the message time.
InputEvent input_event_from_message(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam,
                                    void* target);

// The message loop resolves a key-down through the key maps before the
// window gets it.  When no map binds the key it notes the message here, and
// the window's own conversion of that same message takes the answer instead
// of asking the maps again: one look-up per key press.  The next key-down
// converted, of whatever window, forgets the note.
void note_unbound_key_down(const win::MSG& msg);
