// Tool tips: a short text shown after the pointer rests on a tool, a child
// window of the main frame, a toolbar, a palette or a view tab bar.
//
// The windows that own tools feed relay_tooltip_message with their mouse,
// cursor and timer messages; the relay runs the owner's timers 1 (show
// delay: 800 ms, 200 ms while tips come quickly after a recent one), 2
// (quick mode ends 800 ms after the pointer left the tools) and 3 (100 ms
// poll while the pointer is over a tool).  A tool is identified by its
// control id: its parent answers kTipTextQueryMessage (window_classes.h)
// with the text (or 0) and is told kToolHotMessage (wParam 1 entered, 0
// left) to draw its hot look.
// A clicked tool gets no tip until the pointer has been on another tool.
//
// The tip itself is one pop-up window of class "NVToolTip%d" owned by the
// main frame, shown without activation, only while the setting
// show_tooltips is on and the application is active.  Nothing happens
// while a pop-up button's menu is open.
#pragma once

#include "platform/qt/win_types.h"

// The relay's private messages.
constexpr win::UINT kToolTipsOnMessage = 1526;       // the application became active
constexpr win::UINT kToolTipsOffMessage = 1527;      // ... inactive
constexpr win::UINT kToolTipSetTextMessage = 1528;   // to the tip window: lParam the text
constexpr win::UINT kToolTipInitMenuMessage = 1529;  // a menu opens
constexpr win::UINT kToolTipHideMessage = 1530;      // a command is about to run
constexpr win::UINT kToolHotMessage = 1533;          // to a tool's parent

// Answers 0.
win::LRESULT relay_tooltip_message(win::HWND window, win::UINT message, win::WPARAM wparam, win::LPARAM lparam);
win::LRESULT ToolTipProc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam);

// Hides the tip before a command runs (relay message 1530).
void hide_tool_tip_now();

// The tip window while a tip shows, else none.
win::HWND tool_tip_window();

// Where a tip of that size goes for the cursor, inside the usable screen
// edges (right, bottom): at the cursor's x, 20 pixels below it; above it
// when its bottom would come near the bottom edge, shifted left when its
// right would pass the right edge.
win::POINT tool_tip_position(win::POINT cursor, win::SIZE size, int rightEdge, int bottomEdge);
