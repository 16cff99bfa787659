/*
 * Runs a nested message loop around an invisible window that holds the mouse capture. The window
 * procedure finds its tracker in the window's long 0 and hands screen points to moved and
 * released, which convert them and call track. The ways to end meet in finish, which sets done_;
 * from then on moved, released and finish return at once and the loop stops.
 */
#include "views/window/capture_tracker.h"

#include <cstdio>
#include <string>

#include "document/command/command_shell_hooks.h"
#include "platform/qt/cursors.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/device_context.h"
#include "platform/qt/input.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_geometry.h"
#include "views/window/view_window.h"

namespace {

// The long is zero until loop stores the tracker, so messages sent while the window is being
// created get null and take the default path.
CaptureTracker* tracker_of(win::HWND hwnd) {
  return reinterpret_cast<CaptureTracker*>(win::get_window_long(hwnd, 0));
}

win::POINT message_point(win::HWND hwnd, win::LPARAM lparam) {
  // The coordinates are signed, since a captured mouse can be left of or above the window: a low
  // word of 0xFFFB is -5.
  win::POINT p{win::get_x_lparam(lparam), win::get_y_lparam(lparam)};
  win::client_to_screen(hwnd, &p);
  return p;
}

}  // namespace

const char* mouse_tracker_class() {
  static std::string name;
  // Only a successful name is kept; after a failure it stays empty and the next call tries again.
  if (!name.empty()) return name.c_str();
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "NVMouseTr%d", static_cast<int>(app_instance_handle()));
  win::WNDCLASS existing;
  // A class registered earlier under this name is adopted, as registering it twice would fail.
  if (win::get_class_info(win::kInstance, buffer, &existing)) return (name = buffer).c_str();
  win::WNDCLASS wc;
  wc.lpfnWndProc = MouseTrackerProc;
  // Room for one 64-bit pointer, the tracker.
  wc.cbWndExtra = 8;
  wc.hInstance = win::kInstance;
  wc.hCursor = win::load_cursor(0, win::IDC_ARROW);
  wc.lpszClassName = buffer;
  if (win::register_class(wc)) name = buffer;
  return name.c_str();
}

bool CaptureTracker::run() { return loop(nullptr); }

bool CaptureTracker::run(const win::POINT& start) { return loop(&start); }

// The view object itself must outlive the drag, as it is asked for its current window here.
bool CaptureTracker::viewAlive() const { return !view_ || view_->drawWindow() == viewWindow_; }

win::POINT CaptureTracker::trackerPoint(win::POINT screen) const {
  if (!view_) return screen;
  win::screen_to_client(viewWindow_, &screen);
  if (view_->dc()) win::dp_to_lp(view_->dc(), &screen, 1);
  // The origin is added last, in logical units: without a device context, client point (40, 30)
  // and origin (0, 500) give (40, 530).
  return {screen.x + view_->originX(), screen.y + view_->originY()};
}

bool CaptureTracker::loop(const win::POINT* start) {
  if (view_) {
    viewWindow_ = view_->drawWindow();
    if (!viewWindow_) {
      if (start) {
        track(0, *start);
        track(2, *start);
      }
      return start != nullptr;
    }
  }
  const char* cls = mouse_tracker_class();
  if (!*cls) return false;
  window_ = win::create_window(0, cls, "", win::WS_POPUP, 0, 0, 0, 0, win::HWND(), win::HMENU(), win::kInstance,
                               nullptr);
  if (!window_) return false;
  // Stored before the capture is taken, because the procedure ignores mouse messages while it has
  // no tracker.
  win::set_window_long(window_, 0, reinterpret_cast<intptr_t>(this));
  done_ = ending_ = false;
  win::set_capture(window_);
  win::POINT cursor;
  win::get_cursor_pos(&cursor);
  track(0, start ? *start : trackerPoint(cursor));
  // A release that came before the capture went to another window.
  win::MSG up;
  // Takes a release still in the queue, or else checks that the button is already up. Either way
  // done_ is set and the loop below is not entered.
  if (win::peek_message(&up, win::HWND(), win::WM_LBUTTONUP, win::WM_LBUTTONUP, win::PM_REMOVE) ||
      win::get_async_key_state(win::VK_LBUTTON) >= 0)
    released(cursor);
  while (!done_) {
    win::MSG msg;
    int got = win::get_message(&msg, window_, 0, 0);
    // On an error the drag ends without phase 2.
    if (got < 0) break;
    if (got == 0) {
      // A quit request ends the drag and stays for the outer loop.
      win::get_cursor_pos(&cursor);
      released(cursor);
      // Posted again with the same exit code, because get_message has consumed the request.
      win::post_quit_message(static_cast<int>(msg.wParam));
      break;
    }
    win::translate_message(&msg);
    win::dispatch_message(&msg);
  }
  finish();
  // Cleared first, so that messages sent during destruction no longer reach the tracker.
  win::set_window_long(window_, 0, 0);
  win::destroy_window(window_);
  window_ = win::HWND();
  return true;
}

void CaptureTracker::moved(win::POINT screen) {
  if (done_) return;
  if (!viewAlive()) {
    finish();
    return;
  }
  track(1, trackerPoint(screen));
  if (ending_) finish();
}

void CaptureTracker::released(win::POINT screen) {
  if (done_) return;
  // If the view lost its window, phase 2 is left out but the drag still ends.
  if (viewAlive()) track(2, trackerPoint(screen));
  finish();
}

void CaptureTracker::finish() {
  if (done_) return;
  // Set before the capture is released, so a message that arrives meanwhile finds the drag over.
  done_ = true;
  if (!window_) return;
  if (win::get_capture() == window_) win::release_capture();
  // Wakes the loop when the end came from outside its own messages (a
  // cancelled capture sent from elsewhere).
  win::post_message(window_, win::WM_NULL, 0, 0);
}

win::LRESULT MouseTrackerProc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  CaptureTracker* tracker = tracker_of(hwnd);
  if (!tracker) return win::def_window_proc(hwnd, message, wparam, lparam);
  switch (message) {
    case win::WM_MOUSEMOVE:
      tracker->moved(message_point(hwnd, lparam));
      return 0;
    case win::WM_LBUTTONUP:
      tracker->released(message_point(hwnd, lparam));
      return 0;
    case win::WM_CANCELMODE: {
      win::POINT cursor;
      win::get_cursor_pos(&cursor);
      tracker->released(cursor);
      return win::def_window_proc(hwnd, message, wparam, lparam);
    }
    default:
      return win::def_window_proc(hwnd, message, wparam, lparam);
  }
}
