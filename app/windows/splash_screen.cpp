// The splash picture (see splash_help_placement.h).
#include "app/windows/splash_help_placement.h"

#include <cstring>

#include "gui/toolkit/bitmap_drawing.h"
#include "gui/toolkit/toolkit_window_class.h"
#include "platform/qt/bitmaps.h"
#include "platform/qt/button_control.h"
#include "platform/qt/controls.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/device_context.h"
#include "platform/qt/fonts.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/named_bitmaps.h"
#include "platform/qt/painting.h"
#include "platform/qt/system_values.h"
#include "platform/qt/text_output.h"
#include "platform/qt/timers.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"

namespace {

constexpr uintptr_t kSplashTimer = 0;
constexpr win::UINT kFirstWait = 9000;
constexpr win::UINT kAfterLoop = 2000;
constexpr win::UINT kAfterInput = 100;

struct SplashState {
  win::HWND window;
  win::HBITMAP picture;
  bool closeNow = false;
  bool reachedLoop = false;
  bool inputSeen = false;
  bool timerExpired = false;
};

SplashState& splash() {
  static SplashState state;
  return state;
}

void restart_timer(win::UINT ms) {
  win::set_timer(splash().window, kSplashTimer, ms, nullptr);
  splash().timerExpired = false;
}

// WM_DRAWITEM comes from the owner-drawn button that covers the window, so the picture is painted
// into that button's rectangle. Everything else handled here becomes a splash_event or releases
// what the window held.
win::LRESULT SplashProc(win::HWND window, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  switch (message) {
    case win::WM_DRAWITEM: {
      const auto& record = *reinterpret_cast<const win::DRAWITEMSTRUCT*>(lparam);
      if (splash().picture) {
        const win::RECT& r = record.rcItem;
        blit_bitmap(record.hDC, splash().picture, r.left, r.top, 0, 0, r.right - r.left, r.bottom - r.top);
      }
      return 1;
    }
    // Answering MA_NOACTIVATE keeps a click from activating the splash but still lets the press
    // itself through. One click can therefore report input more than once, which merely starts the
    // 100 ms again.
    case win::WM_MOUSEACTIVATE:
      splash_event(SplashEvent::kInput);
      return win::MA_NOACTIVATE;
    case win::WM_KEYDOWN:
    case win::WM_CHAR:
    case win::WM_LBUTTONDOWN:
    case win::WM_RBUTTONDOWN:
    case win::WM_MBUTTONDOWN:
      splash_event(SplashEvent::kInput);
      return 0;
    case win::WM_PARENTNOTIFY: {
      // A press over a child window is reported to the parent with the press's message number in
      // the low word of wparam.
      const win::UINT event = win::loword(wparam);
      if (event == win::WM_LBUTTONDOWN || event == win::WM_RBUTTONDOWN || event == win::WM_MBUTTONDOWN)
        splash_event(SplashEvent::kInput);
      return 0;
    }
    case win::WM_TIMER:
      // Windows timers repeat until killed. This one is stopped before the event is reported,
      // because the event may destroy the window.
      win::kill_timer(window, kSplashTimer);
      splash_event(SplashEvent::kTimerExpired);
      return 0;
    case win::WM_DESTROY:
      // The picture is released here, so it goes with the window whether close_splash or the
      // destruction of the owner ended it. The handle is then cleared against a second release.
      if (splash().picture) win::delete_object(splash().picture);
      splash().picture = win::HBITMAP();
      if (splash().window == window) splash().window = win::HWND();
      return 0;
    default:
      return win::def_window_proc(window, message, wparam, lparam);
  }
}

const char* splash_class() {
  static bool registered = false;
  static const char* name = "QvSplash";
  if (!registered) {
    register_toolkit_window_class(name, SplashProc);
    registered = true;
  }
  return name;
}

}  // namespace

win::HBITMAP load_bitmap_with_palette(const char* name) { return win::load_bitmap(win::kInstance, name); }

void show_splash(win::HWND mainWindow, const char* section, const char* /*iniFile*/) {
  // Set before the early returns, so the section name is remembered even when a splash already
  // shows or the picture is missing.
  set_placement_section(section);
  if (splash().window) return;
  // Flags left by events that came before the splash existed are dropped here, so each splash
  // starts with all four false.
  splash() = SplashState();
  win::HBITMAP picture = load_bitmap_with_palette("INTRO_SPLASH");
  if (!picture) return;
  win::BITMAP info{};
  win::get_object(picture, info);
  const int w = info.bmWidth;
  const int h = info.bmHeight;
  // Centred on the screen: a picture 400 wide on a screen 1000 wide starts at x = 300. A picture
  // wider than the screen gets a negative x and is cut equally on both sides.
  const int x = (win::get_system_metrics(win::SM_CXSCREEN) - w) / 2;
  const int y = (win::get_system_metrics(win::SM_CYSCREEN) - h) / 2;
  win::HWND window = win::create_window(win::WS_EX_TOPMOST, splash_class(), "INTRO", win::WS_POPUP, x, y, w, h,
                                        mainWindow, win::HMENU(), win::kInstance, nullptr);
  if (!window) {
    win::delete_object(picture);
    return;
  }
  // Until now a failure has to delete the picture here; once it is stored, WM_DESTROY releases it.
  splash().window = window;
  splash().picture = picture;
  win::HWND button = win::create_window(0, "BUTTON", "", win::WS_CHILD | win::WS_VISIBLE | win::BS_OWNERDRAW, 0, 0, w,
                                        h, window, win::HMENU(static_cast<uint32_t>(kSplashButtonId)), win::kInstance,
                                        nullptr);
  // Disabled, the button only paints: it takes neither the focus nor presses.
  if (button) win::enable_window(button, false);
  // SW_SHOWNA shows the window without taking activation from the one that has it.
  win::show_window(window, win::SW_SHOWNA);
  win::update_window(window);
  if (button) win::update_window(button);
  // Start-up keeps the loop busy for a while: the picture is drawn now.
  win::MSG msg;
  while (win::peek_message(&msg, window, 0, 0, win::PM_REMOVE)) win::dispatch_message(&msg);
  if (button)
    while (win::peek_message(&msg, button, 0, 0, win::PM_REMOVE)) win::dispatch_message(&msg);
  restart_timer(kFirstWait);
}

void splash_event(SplashEvent event) {
  // A timer that expires at 9000 ms, before the loop is reached, only sets its flag. If the loop
  // is reached at 12000 ms, the timer restarts, that flag is cleared, and the next expiry closes
  // the splash at 14000 ms.
  SplashState& s = splash();
  switch (event) {
    case SplashEvent::kCloseNow:
      s.closeNow = true;
      break;
    case SplashEvent::kReachedLoop:
      s.reachedLoop = true;
      if (s.window) restart_timer(kAfterLoop);
      break;
    case SplashEvent::kInput:
      s.inputSeen = true;
      if (s.window) restart_timer(kAfterInput);
      // Returns past the closing test below, which inputSeen would pass at once; the short timer's
      // expiry does the closing.
      return;
    case SplashEvent::kTimerExpired:
      s.timerExpired = true;
      break;
  }
  if (s.window && (s.closeNow || s.inputSeen || (s.reachedLoop && s.timerExpired))) close_splash();
}

void close_splash() {
  win::HWND window = splash().window;
  if (!window) return;
  // Cleared before the window is destroyed, so an event or a second close arriving meanwhile finds
  // no splash and does nothing.
  splash().window = win::HWND();
  win::kill_timer(window, kSplashTimer);
  if (win::is_window(window)) win::destroy_window(window);
}

win::HWND splash_window() { return splash().window; }

int fit_control_to_text(win::HWND dialog, int controlId) {
  win::HWND control = win::get_dlg_item(dialog, controlId);
  if (!control) return 0;
  char text[512] = {};
  win::get_window_text(control, text, sizeof text);
  win::HDC dc = win::get_dc(dialog);
  win::SIZE extent{};
  win::get_text_extent_point(dc, text, static_cast<int>(std::strlen(text)), extent);
  win::release_dc(dialog, dc);
  win::RECT r{};
  win::get_window_rect(control, &r);
  // The two zeros are ignored because of SWP_NOMOVE: only the width changes, and the height is the
  // one just read.
  win::set_window_pos(control, win::HWND(), 0, 0, extent.cx, r.bottom - r.top,
                      win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
  return extent.cx;
}
