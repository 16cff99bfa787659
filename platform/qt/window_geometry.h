// Window geometry: window and client rectangles, coordinate mapping,
// moving, sizing and stacking, the restored rectangle (placement), and the
// window at a point.
//
// A window's rectangle is kept by the layer (in the parent's client
// coordinates, or on the screen for a top-level window); the client area
// lies inside it by the frame of the style, as the system metrics give it
// (1 pixel for WS_BORDER, 3 for a dialog frame, 4 for a sizing frame, 2
// more for WS_EX_CLIENTEDGE), and a caption of 18 (15 for a tool window)
// plus any menu bar on top.
//
// Moving a window sends WM_MOVE (the client area's new origin) and sizing
// it WM_SIZE (the client size), in that order, each only when that
// changed.  A resized window keeps its picture's pixels; the area it gains
// becomes invalid (all of it for CS_HREDRAW or CS_VREDRAW when that
// dimension changed), and the area a child uncovers in its parent becomes
// invalid in the parent, unless SWP_NOREDRAW.
#pragma once

#include "platform/qt/win_types.h"

namespace win {

struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

struct WINDOWPLACEMENT {
  UINT length = sizeof(WINDOWPLACEMENT);
  UINT flags = 0;
  UINT showCmd = 0;
  POINT ptMinPosition;
  POINT ptMaxPosition;
  RECT rcNormalPosition;
};

bool get_window_rect(HWND hwnd, RECT* rect);  // on the screen
bool get_client_rect(HWND hwnd, RECT* rect);  // 0, 0, width, height
bool set_window_pos(HWND hwnd, HWND insert_after, int x, int y, int cx, int cy, UINT flags);
bool move_window(HWND hwnd, int x, int y, int width, int height, bool repaint);
bool bring_window_to_top(HWND hwnd);

// Maps points between the client coordinates of two windows (no window:
// the screen); answers the offset as x in the low and y in the high word.
int map_window_points(HWND from, HWND to, POINT* points, UINT count);
bool screen_to_client(HWND hwnd, POINT* point);
bool client_to_screen(HWND hwnd, POINT* point);

// The child (direct) of `parent` containing the client point, `parent`
// itself when none does, no window when the point lies outside.  Hidden
// and disabled children count, as on Windows.
HWND child_window_from_point(HWND parent, POINT point);
// The deepest visible window at a screen point; disabled children are
// passed over (their parent answers), as on Windows.
HWND window_from_point(POINT screen_point);

// The rectangle a window of that style needs around a client rectangle.
bool adjust_window_rect_ex(RECT* rect, DWORD style, bool menu, DWORD ex_style);

// The restored rectangle is in the same coordinates as the window
// rectangle; a minimised or maximised window keeps it until restored.
bool get_window_placement(HWND hwnd, WINDOWPLACEMENT* placement);
bool set_window_placement(HWND hwnd, const WINDOWPLACEMENT* placement);

namespace detail {

struct Window;
// Puts the window's Qt widget where its rectangle says.
void place_widget(Window& w);
// Restacks the Qt widgets of a parent's children (or of the top-level
// windows) in the layer's order.
void restack_widgets(HWND parent);
// Puts the windows that `owner` owns back above it, keeping their order, as
// they always stand above their owner; called when the owner comes to the top.
void lift_owned_windows(HWND owner);
// Sends WM_GETMINMAXINFO and keeps the minimum tracking size.
void ask_min_max_info(HWND hwnd);
// Sets the window rectangle, with the messages and invalidation above;
// after a change of the minimised or maximised state WM_SIZE comes even
// when the size stayed.
void change_rect(HWND hwnd, const RECT& rect, bool redraw, bool state_changed = false);
// Sets a top-level window's menu bar height (0: none), sending WM_SIZE
// for the changed client area.
void change_menu_height(HWND hwnd, int height);
// The work area (the screen less any panels).
RECT work_area();

}  // namespace detail
}  // namespace win
