// Window messages of a view as input events, and the queued requests that
// travel to a view's drawing window as its private application message.
//
// Kinds made here: 2 left button (press and release; with Shift held a
// press is 12, adjust selection), 3 right button pressed, 8 right button
// released, 16 middle button pressed (primary paste), 20 the release that
// ends a double click, 21 a move without buttons, 5 a key (a typed
// character from WM_CHAR, or from WM_KEYDOWN a key that types nothing),
// 6 activation (focus gained; focus lost sets the deactivating bit),
// 13 size, 15 caret blink (timer 100), 17 application event, 18 close.
// Positions are in the drawing window's logical units; modifiers from the
// message (mouse) or the key states (keys); click count 1 or 2.
#pragma once

#include <cstdint>

#include "platform/qt/win_types.h"

class InputEvent;
class ViewWindow;

// A request posted to a view: command number, optional argument and
// optional command context (none: the head of the chain).
struct QueuedViewRequest {
  int16_t command = 0;
  void* argument = nullptr;
  void* context = nullptr;
};

// The key code of a WM_KEYDOWN key (virtual-key code plus this bit), kept
// apart from the typed characters.
constexpr int32_t kVirtualKeyBit = 0x10000;

// Fills the event from the message; answers the kind (0: not an input
// event).  For the application message the event's target is the view's
// queued record.
int32_t input_event_from_message(InputEvent& event, win::HWND hwnd, win::UINT message, win::WPARAM wparam,
                                 win::LPARAM lparam, ViewWindow* view);
