// Input events built from window messages: what a window procedure of the
// shell hands to the command machinery for a key, a button, a focus or
// activation change, a size, a timer tick or an application event.
//
// Kinds made: 13 WM_SIZE; 6 focus and MDI activation (the deactivating
// bit for focus lost, or for the frame being deactivated); a key down is
// 5 when a key map binds it, else 0; a character is 5 with command -2
// (typing), Escape 0; 15 WM_TIMER; a move is 21 without buttons, 0 with
// one held; the left button 2 (a press with Shift but not Control is 12,
// adjust selection); the right button down 4, up 8; the application event
// message 17; anything else 0.
//
// Shift, Control and Alt (meta) come from the key states of the message
// being handled; mouse messages take Shift and Control from their own key
// bits instead.  The position is the message's screen position in the
// window's logical units; the time is the message time.
#pragma once

#include <cstdint>

#include "document/input_event.h"
#include "platform/qt/win_types.h"

// The private message of an application event (kind 17, its long
// parameter the event's application data).
constexpr win::UINT kApplicationEventMessage = 1525;

// The event for the message sent to `hwnd`; `target` is the window object
// the event is built for (frame, view or pane).
InputEvent input_event_from_message(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam,
                                    void* target);

// Makes the event a key press of `key` and resolves its command: through
// the view owning the caret when there is one (its own maps between the
// installed and default maps), else the application look-up.  Answers
// whether a command is bound; when none is the command is -2 (typing), or
// the kind 0 for a key held with Alt and Control.
bool lookup_event_key_command(InputEvent& event, int32_t key);
