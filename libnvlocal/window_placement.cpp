/*
 * Moves windows so that they are centred or stay within the screen, reaching the window system
 * only through the function table from window_services(). The defaults here report no windows, so
 * both placement functions then return false and move nothing. Centring moves the window first and
 * then hands it to the screen check.
 */
#include "libnvlocal/window_placement.h"

namespace {

bool no_window(WindowHandle) { return false; }
bool no_rect(WindowHandle, WindowRect*) { return false; }
void no_move(WindowHandle, int, int) {}
WindowHandle no_parent(WindowHandle) { return nullptr; }
WindowHandle no_desktop() { return nullptr; }
int no_metric(ScreenMetric) { return 0; }
bool not_maximized() { return false; }

}  // namespace

// The functions are given by position, so their order must follow that of the WindowServices
// fields.
WindowServices default_window_services() {
  return WindowServices{no_window, no_rect, no_move, no_parent, no_desktop, no_metric, not_maximized};
}

bool keep_window_on_screen(WindowHandle window) {
  WindowServices& ws = window_services();
  WindowRect rect;
  if (!window || !ws.is_window(window) || !ws.window_rect(window, &rect)) return false;
  int right_limit = ws.screen_metric(ScreenMetric::FullScreenWidth) - 1;
  int bottom_limit = ws.screen_metric(ScreenMetric::FullScreenHeight) +
                     ws.screen_metric(ScreenMetric::CaptionHeight) - 1;
  int left = rect.left;
  int top = rect.top;
  // The window shifts by its overhang and keeps its size: with a limit of 1023, a window from 900
  // to 1100 moves left by 77 to 823.
  if (rect.right > right_limit) left -= rect.right - right_limit;
  if (rect.bottom > bottom_limit) top -= rect.bottom - bottom_limit;
  if (left != rect.left || top != rect.top) ws.move_window(window, left, top);
  return true;
}

bool center_window(WindowHandle window, WindowHandle reference) {
  WindowServices& ws = window_services();
  WindowRect rect, around;
  if (!window || !ws.is_window(window) || !ws.window_rect(window, &rect)) return false;
  // Without a reference, the parent is used, then the desktop.
  if (!reference) reference = ws.parent_window(window);
  if (!reference) reference = ws.desktop_window();
  if (!reference || !ws.window_rect(reference, &around)) return false;
  int width = rect.right - rect.left;
  int height = rect.bottom - rect.top;
  // A window 200 wide over a reference from 100 to 500 starts at 100 + 200 - 100 = 200.
  int left = around.left + (around.right - around.left) / 2 - width / 2;
  int top = around.top + (around.bottom - around.top) / 2 - height / 2;
  ws.move_window(window, left < 0 ? 0 : left, top < 0 ? 0 : top);
  // This reads the rectangle again, so it must follow the move to judge the new position.
  return keep_window_on_screen(window);
}

bool mdi_child_maximized() { return window_services().active_document_maximized(); }
