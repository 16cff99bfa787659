// The kinds of input events and their modifier bits.
//
// A kind is a plain number: scripts read it as an event symbol (the name
// after each constant; kinds without a name read as "SCRIPT" for a
// script's request and "UNKNOWN" otherwise) and requests carry it as it
// is, so the numbers never change.
#pragma once

#include <cstdint>

namespace event_kind {
constexpr int32_t kIdle = 0;               // IDLE: unbound keys, Escape, other messages
constexpr int32_t kQuit = 1;               // QUIT
constexpr int32_t kMouseButton1 = 2;       // MOUSE-BUTTON-1: the left button
constexpr int32_t kMouseButton2 = 3;       // MOUSE-BUTTON-2
constexpr int32_t kMouseButton3 = 4;       // MOUSE-BUTTON-3: the right button down
constexpr int32_t kKeyPress = 5;           // KEY-PRESS
constexpr int32_t kActivate = 6;           // ACTIVATE: focus or MDI activation
constexpr int32_t kUpdate = 7;             // UPDATE
constexpr int32_t kRightButtonUp = 8;      // (no name)
constexpr int32_t kMenu = 9;               // MENU
constexpr int32_t kToolbar = 10;           // TOOLBAR
constexpr int32_t kMouseDrag = 11;         // MOUSE-DRAG
constexpr int32_t kAdjustSelection = 12;   // ADJUST-SELECTION: a shift-click
constexpr int32_t kResize = 13;            // RESIZE-WINDOW
constexpr int32_t kGraphicsExpose = 14;    // GRAPHICS-EXPOSE
constexpr int32_t kBlinkCaret = 15;        // BLINK-CARET: the caret timer
constexpr int32_t kPrimaryPaste = 16;      // PRIMARY-PASTE
constexpr int32_t kApplicationEvent = 17;  // APPLICATION-EVENT: a queued request
constexpr int32_t kCloseWindow = 18;       // CLOSE-WINDOW
constexpr int32_t kMouseDown = 19;         // MOUSE-DOWN
constexpr int32_t kMouseUp = 20;           // MOUSE-UP: the end of a selection drag
constexpr int32_t kMouseMove = 21;         // (no name): a move without buttons
// What a request without an event reports as its kind.
constexpr int32_t kNoEvent = 23;
}  // namespace event_kind

namespace event_modifier {
constexpr uint16_t kPressed = 1;        // a key or button went down
constexpr uint16_t kShift = 2;
constexpr uint16_t kControl = 4;
constexpr uint16_t kMeta = 8;           // the Alt key
constexpr uint16_t kBit16 = 16;         // free for the caller
constexpr uint16_t kDeactivating = 32;  // the window is losing activation
constexpr uint16_t kCommand = 64;       // a command key: never set on this platform
}  // namespace event_modifier
