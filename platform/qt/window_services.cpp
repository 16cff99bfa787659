/*
 * Adapts the layer's window calls to the foundation's WindowServices table, converting handles,
 * rectangles and metric names on the way. install_window_services enters the functions in the
 * table, and callers reach the layer through those entries.
 */
#include "platform/qt/window_services.h"

#include "platform/qt/messages.h"
#include "platform/qt/system_values.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"

namespace win::detail {
namespace {

bool service_is_window(WindowHandle h) { return is_window(from_window_handle(h)); }

bool service_window_rect(WindowHandle h, WindowRect* out) {
  RECT r;
  // A null out or a stale handle answers false and leaves the caller's rectangle untouched.
  if (!out || !get_window_rect(from_window_handle(h), &r)) return false;
  *out = {r.left, r.top, r.right, r.bottom};
  return true;
}

// Moves the window's top-left corner to a screen point.
void service_move_window(WindowHandle h, int left, int top) {
  HWND hwnd = from_window_handle(h);
  POINT p{left, top};
  // set_window_pos expects a child's position in its parent's client coordinates, so the screen
  // point is converted; a window without WS_CHILD is placed on the screen directly.
  if (HWND parent = get_parent(hwnd); parent && (get_window_long(hwnd, GWL_STYLE) & WS_CHILD))
    screen_to_client(parent, &p);
  set_window_pos(hwnd, HWND_TOP, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

WindowHandle service_parent(WindowHandle h) { return to_window_handle(get_parent(from_window_handle(h))); }

WindowHandle service_desktop() { return to_window_handle(get_desktop_window()); }

int service_metric(ScreenMetric metric) {
  switch (metric) {
    case ScreenMetric::FullScreenWidth:
      return get_system_metrics(SM_CXFULLSCREEN);
    case ScreenMetric::FullScreenHeight:
      return get_system_metrics(SM_CYFULLSCREEN);
    case ScreenMetric::CaptionHeight:
      return get_system_metrics(SM_CYCAPTION);
  }
  // Reached only by a value outside the three cases.
  return 0;
}

}  // namespace

void install_window_services() {
  WindowServices& s = window_services();
  s.is_window = service_is_window;
  s.window_rect = service_window_rect;
  s.move_window = service_move_window;
  s.parent_window = service_parent;
  s.desktop_window = service_desktop;
  s.screen_metric = service_metric;
}

}  // namespace win::detail
