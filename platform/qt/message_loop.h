// Sending, posting, and the message loop.
//
// send_message runs the window procedure at once (re-entrant, from any
// depth of nested loops).  get_message and peek_message take messages in
// this order: posted and input messages first in, first out; then the quit
// request; then WM_PAINT, made only for a visible window with a non-empty
// update area that is not already inside its own WM_PAINT; then WM_TIMER of
// a due timer.  Each call first lets Qt deliver its pending events (so Qt's
// input turns into messages and Qt's own windows keep working inside every
// nested loop) and runs due test actions.
//
// Waiting: get_message and wait_message wait on Qt's event dispatcher
// until an event, a socket event or the next timer; posting wakes it.  On
// the manual test clock nothing waits: a loop that finds nothing to do
// moves the clock on (see clock.h), and so does a peek_message that finds
// nothing.
//
// Taking an input message out of the queue does what Windows does at that
// moment: the key states become those of the message; a mouse button
// press in a child window sends WM_PARENTNOTIFY up the chain of parents;
// a press on a window of an inactive top-level window first asks it
// WM_MOUSEACTIVATE (an answer with "eat" drops the press); every mouse
// message is preceded by WM_SETCURSOR unless a window holds the capture.
#pragma once

#include "platform/qt/win_types.h"

namespace win {

LRESULT send_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
bool post_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
bool post_thread_message(DWORD thread, UINT message, WPARAM wparam, LPARAM lparam);
void post_quit_message(int exit_code);
DWORD get_current_thread_id();

// Answers 1 for a message, 0 for WM_QUIT (its word parameter holds the
// exit code), -1 for a filter naming no window.
int get_message(MSG* msg, HWND filter, UINT min, UINT max);
bool peek_message(MSG* msg, HWND filter, UINT min, UINT max, UINT remove);
bool wait_message();
// Puts WM_CHAR (WM_SYSCHAR with Alt) first in the queue for a key press
// that typed a code page 1252 character; answers whether it did.
bool translate_message(const MSG* msg);
LRESULT dispatch_message(const MSG* msg);
// The time and screen position of the last message taken.
DWORD get_message_time();
DWORD get_message_pos();

namespace detail {

// One look, without waiting and without moving the manual clock.
bool look_for_message(MSG* msg, HWND filter, UINT min, UINT max, bool remove);
// Lets Qt deliver what is pending, shows changed pictures, runs due test
// actions.
void process_pending();
// Frees what the loop keeps (win::stop).
void shutdown_loop();

}  // namespace detail
}  // namespace win
