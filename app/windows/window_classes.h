// The shell's window classes and their window procedures.
//
// register_window_classes formats the class names with the instance number
// and registers fifteen classes in a fixed order, stopping at the first
// that fails ("NVToolBox%d" is formatted but never registered).  A class
// whose owner in a lower layer has already registered it (the views'
// windows, the toolbar dock) counts as registered.  The classes of later
// pieces of the shell (toolbars, the image-map window) carry the default
// procedure until those pieces fill their rows.
//
// Window procedures never let a failure out: what they start runs inside
// the command machinery's catch frames (dispatch_command).
#pragma once

#include "platform/qt/win_types.h"

// True when all fifteen classes are registered (or were before).
bool register_window_classes(uintptr_t instance);
// The formatted class name of the main frame, the document frames and the
// unregistered tool box.
const char* main_frame_class_name();
const char* doc_frame_class_name();
const char* toolbox_class_name();

win::LRESULT MainFrameProc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam);
win::LRESULT DocFrameProc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam);
win::LRESULT ViewTabBarProc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam);
win::LRESULT ScrollCornerProc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam);
win::LRESULT MiniCaptionProc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam);
win::LRESULT SplitBoxProc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam);
win::LRESULT SplitBarProc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam);
win::LRESULT KeyboardHostProc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam);

// Places the MDI client (and the keyboard host, when there is one) in the
// frame's client area of the packed size (width low, height high), below
// the toolbar dock and above the status line, inside a two-pixel edge;
// during a forced relayout (ToolbarWindow::relayout) the client is first
// sized to nothing.
void layout_main_frame(win::HWND frame, win::HWND client, win::LPARAM packedSize);

// The two-pixel sunken edge around the area (outside it): shadow and
// dark shadow at the top and left, highlight and light at the bottom and
// right.
void draw_sunken_edge(win::HDC dc, const win::RECT& area);

// Gives the radio-like items of the menu (the views, the alignments, the
// list kinds) the "bullet" picture as their check mark.
void mark_radio_items(win::HMENU menu);

// Whether the program is the active application (WM_ACTIVATEAPP).
bool application_is_active();

// The private messages of the main frame: run a command on a path
// (wParam's low word the command, lParam a global-memory block holding
// the path), and the accessibility tools' start-up notices.
constexpr win::UINT kRunCommandOnPathMessage = 1531;
constexpr win::UINT kAccessibilityStartMessage = 3023;
constexpr win::UINT kAccessibilityStartedMessage = 6001;
constexpr win::UINT kAccessibilityRunTitleMessage = 6002;
// The tab bar's tip-text query (lParam the button id).
constexpr win::UINT kTipTextQueryMessage = 1534;
// The first id of the MDI window list.
constexpr int kFirstWindowListId = 8000;
