// Input: Qt's mouse and key events as queued messages, the mouse capture,
// the layer's own record of keys and buttons, the pointer position and the
// beep.
//
// Mouse: a message goes to the window that holds the capture (in its
// client coordinates, also outside it), else to the deepest visible
// window under the pointer when the pointer is in its client area; both
// as things stand when the message is taken out of the queue, so that a
// click queued behind the release that ends a capture goes where it was
// made.  Its
// word parameter holds MK_ flags, its long parameter the client point.
// The layer counts clicks itself, as presses are taken out: a second
// press of the same button on the same window within the double-click
// time (of the presses' arrival) and distance is a double click for a
// class with CS_DBLCLKS, a plain press otherwise.  Moves
// merge with a move of the same window still waiting at the end of the
// queue.  A disabled window, or one inside a disabled window, gets no
// input.  A press in a child window first tells its parents
// (WM_PARENTNOTIFY with the point in each parent's client coordinates).
//
// The wheel goes as WM_MOUSEWHEEL to the window under the pointer (or the
// one holding the capture), even when it is not the focus; a child window
// that does not take it passes it to its parent (def_window_proc).
//
// Keys go to the focus window; with Alt held (not with Ctrl: that is
// AltGr) they are WM_SYSKEYDOWN and WM_SYSKEYUP, and so is every key
// while no window has the focus (then to the active window).  The long
// parameter has the repeat count 1, bit 24 for extended keys, bit 29 with
// Alt, bit 30 when the key was already down, bit 31 on release.
//
// Key states: get_async_key_state answers from the record kept as Qt's
// input arrives; get_key_state from the states that came with the last
// input message taken out of the queue, as a window procedure expects.
// Down is the high bit (the answer is negative), toggled the low bit.
#pragma once

#include <cstdint>

#include "platform/qt/message_queue.h"
#include "platform/qt/win_types.h"

namespace win {

HWND set_capture(HWND hwnd);
bool release_capture();
HWND get_capture();

int16_t get_key_state(int vk);
int16_t get_async_key_state(int vk);

bool get_cursor_pos(POINT* point);
// Moves the pointer; the window under it (or holding the capture) gets a
// WM_MOUSEMOVE.
bool set_cursor_pos(int x, int y);

// Rings Qt's beep; tests read how often it rang.
bool message_beep(UINT type);

namespace detail {

POINT cursor_position();
// A message taken out of the queue: the key states become its states; a
// mouse message is addressed to the window holding the capture or under
// its point now and gets WM_MOUSEACTIVATE and WM_SETCURSOR first; a key
// message is addressed to the window that has the focus now.  False when
// the message is to be dropped (eaten, or its window went meanwhile).
bool take_input(QueuedMessage& message);
// The character a key press message typed (-1: none).
int typed_character(const MSG& msg);
void release_capture_within(HWND hwnd);
void forget_window_input(HWND hwnd);
int beep_count();
// A modal loop starts: WM_CANCELMODE to the window holding the capture
// (def_window_proc releases it), and the capture goes even if that window
// kept it: the mouse belongs to the modal window.
void cancel_mode();
// Forgets held keys and buttons and the click count (tests).
void reset_input_state();
// The mouse buttons held now are those given: a button released while a
// desktop drag held the pointer left no release to record.
void set_held_mouse_buttons(bool left, bool right, bool middle);

}  // namespace detail
}  // namespace win
