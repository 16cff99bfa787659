/*
 * Runs a left-button drag in its own loop, calling track with 0 at the start, 1 for each new point
 * and 2 on release. Without a window, 0 and 2 follow at once.
 */
#include "views/capture_tracker.h"

#include "platform/qt/input.h"
#include "platform/qt/messages.h"
#include "platform/qt/device_context.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/window_geometry.h"
#include "views/view_window.h"

namespace {
bool left_button_held() { return win::get_async_key_state(win::VK_LBUTTON) < 0; }
}  // namespace

void CaptureTracker::run(const win::POINT& start) {
  win::HWND window = view_->drawWindow();
  track(0, start);
  if (!window) {
    track(2, start);
    return;
  }
  win::set_capture(window);
  win::POINT last = start;
  for (bool held = true; held && view_->drawWindow() == window;) {
    win::MSG msg;
    win::POINT p;
    if (win::peek_message(&msg, window, win::WM_MOUSEMOVE, win::WM_MBUTTONDBLCLK, win::PM_REMOVE)) {
      p = {win::get_x_lparam(msg.lParam), win::get_y_lparam(msg.lParam)};
      held = (msg.wParam & win::MK_LBUTTON) != 0 && msg.message != win::WM_LBUTTONUP;
    } else {
      // With no mouse message waiting, cursor and button are polled, so a release that brings no
      // message still ends the drag.
      win::get_cursor_pos(&p);
      win::screen_to_client(window, &p);
      held = left_button_held();
    }
    if (view_->dc()) win::dp_to_lp(view_->dc(), &p, 1);
    // With p.y 5 and an origin of 100, the point gets y 105.
    win::POINT point{p.x + view_->originX(), p.y + view_->originY()};
    // A release passes even at an unchanged point, so track still gets its 2.
    if (held && point == last) continue;
    last = point;
    track(held ? 1 : 2, point);
  }
  if (win::get_capture() == window) win::release_capture();
}
