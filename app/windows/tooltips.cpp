/*
 * Decides when a tool's tip appears and disappears, and draws it. Messages fed to
 * relay_tooltip_message move one program-wide state record: pointer movement picks the pending
 * tool and starts the show timer, that timer creates the tip window, and the poll timer takes it
 * down once the pointer has left the tool. ToolTipProc serves the tip window itself and shares the
 * same record for its text, font and handle. The relay has to see WM_CREATE first, since that sets
 * the font, the screen edges and the active flag.
 */
#include "app/windows/tooltips.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/settings/app_settings.h"
#include "app/windows/main_frame.h"
#include "app/windows/window_classes.h"
#include "gui/toolkit/popup_button_item.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/device_context.h"
#include "platform/qt/drawing.h"
#include "platform/qt/fonts.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/input.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/painting.h"
#include "platform/qt/system_values.h"
#include "platform/qt/text_output.h"
#include "platform/qt/timers.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"

namespace {

// The ids come back as the wparam of WM_TIMER, and the relay acts on 1 to 3 whoever set them, so a
// window that feeds it its timer messages must not use these ids for timers of its own.
constexpr uintptr_t kShowTimer = 1;
constexpr uintptr_t kQuickEndTimer = 2;
constexpr uintptr_t kPollTimer = 3;
constexpr win::UINT kFirstDelay = 800;
constexpr win::UINT kQuickDelay = 200;
constexpr win::UINT kQuickEnd = 800;
constexpr win::UINT kPoll = 100;
constexpr win::COLORREF kPaleYellow = 0x00DFFFFF;  // RGB 255, 255, 223

// hot and pending are separate: hot follows the pointer for the highlight, while pending is the
// tool the show timer was started for. A command clears pending but leaves hot alone.
struct TipState {
  win::HWND tip;
  std::string text;
  win::HFONT font;
  int rightEdge = 0;
  int bottomEdge = 0;
  win::HWND hot;         // under the pointer
  win::HWND pending;     // its tip waits for timer 1 (or shows)
  bool showing = false;  // the pending tool's tip shows
  win::HWND suppressed;  // clicked: no tip until another tool was visited
  bool active = false;   // the application is active
  bool quick = false;    // a tip showed recently: the next comes quickly
  win::HWND timerOwner;  // the window whose timers run
};

TipState state;

// Keeps the tip window's destruction from re-entering the relay's state.
void destroy_tip() {
  state.showing = false;
  win::HWND tip = state.tip;
  state.tip = win::HWND();
  if (tip && win::is_window(tip)) win::destroy_window(tip);
}

win::LPARAM control_id(win::HWND tool) { return static_cast<win::LPARAM>(win::get_dlg_ctrl_id(tool)); }

// The handle may outlive its window, as a toolbar can be rebuilt while a tool is hot, hence the
// check before asking for the parent.
void tell_hot(win::HWND tool, bool entered) {
  if (!tool || !win::is_window(tool)) return;
  if (win::HWND parent = win::get_parent(tool))
    win::send_message(parent, kToolHotMessage, entered ? 1 : 0, control_id(tool));
}

void leave_hot() {
  tell_hot(state.hot, false);
  state.hot = win::HWND();
}

// The real child of the feeding window under the pointer, or none.
win::HWND tool_under_pointer(win::HWND window) {
  // The point lookup gives the window itself over its bare background and nothing outside it; both
  // count as no tool.
  if (!window || !win::is_window(window)) return win::HWND();
  win::POINT p;
  win::get_cursor_pos(&p);
  win::screen_to_client(window, &p);
  win::HWND child = win::child_window_from_point(window, p);
  return child == window ? win::HWND() : child;
}

// Setting a running timer again restarts its period. With no callback the timer arrives as
// WM_TIMER at the window, which passes it back to the relay. The owner is remembered so that
// hide_for_command can stop the show timer without being given a window.
void start_timer(win::HWND window, uintptr_t id, win::UINT period) {
  state.timerOwner = window;
  win::set_timer(window, id, period, nullptr);
}

void stop_timer(win::HWND window, uintptr_t id) {
  if (window && win::is_window(window)) win::kill_timer(window, id);
}

const char* tip_class_name() {
  static char name[32];
  if (!name[0]) std::snprintf(name, sizeof name, "NVToolTip%d", static_cast<int>(win::kInstance));
  return name;
}

// Each early return after destroy_tip leaves state.tip empty, which is how show_timer learns that
// no tip came up. The window is created with no size; the set-text message measures and places it
// before it is shown.
void show_tip(win::HWND tool) {
  if (!app_settings().show_tooltips || !state.active) return;
  destroy_tip();
  win::HWND parent = win::get_parent(tool);
  if (!parent) return;
  auto text = reinterpret_cast<const char*>(win::send_message(parent, kTipTextQueryMessage, 0, control_id(tool)));
  if (!text) return;
  MainFrame* frame = main_frame();
  win::HWND owner = frame ? frame->window() : win::HWND();
  // A tool window that takes no activation: showing it neither moves the
  // keyboard focus nor closes a combo box's dropped list.
  state.tip = win::create_window(win::WS_EX_TOOLWINDOW | win::WS_EX_NOACTIVATE, tip_class_name(), "",
                                 win::WS_POPUP | win::WS_BORDER, 0, 0, 0, 0, owner, win::HMENU(), win::kInstance,
                                 nullptr);
  if (!state.tip) return;
  win::send_message(state.tip, kToolTipSetTextMessage, 0, reinterpret_cast<win::LPARAM>(text));
  win::show_window(state.tip, win::SW_SHOWNOACTIVATE);
}

// Runs on every cursor or mouse message, so while no tip shows each movement restarts the delay
// and the tip waits for the pointer to rest. Leaving the tools just clears pending here; the poll
// timer removes the tip and the highlight.
void pointer_over(win::HWND window) {
  win::HWND tool = tool_under_pointer(window);
  if (!tool) {
    state.pending = win::HWND();
    return;
  }
  if (!state.active) return;
  if (tool != state.hot) {
    leave_hot();
    state.hot = tool;
    tell_hot(tool, true);
    start_timer(window, kPollTimer, kPoll);
  }
  // With a tip up, moving within its tool changes nothing, while moving to another tool swaps tips
  // after 200 ms instead of 800.
  if (state.showing) {
    if (tool == state.pending) return;
    destroy_tip();
    state.pending = tool;
    start_timer(window, kShowTimer, kQuickDelay);
  } else if (state.quick) {
    // In quick mode a clicked tool is turned away here; in the slow branch below, show_timer does
    // it when the delay runs out.
    if (tool == state.suppressed) return;
    state.pending = tool;
    start_timer(window, kShowTimer, kQuickDelay);
    state.suppressed = win::HWND();
    stop_timer(window, kQuickEndTimer);
  } else {
    start_timer(window, kShowTimer, kFirstDelay);
    state.pending = tool;
  }
}

void show_timer(win::HWND window) {
  // Timers repeat, so this one is stopped at once to fire a single time per start.
  stop_timer(window, kShowTimer);
  if (!state.pending || tool_under_pointer(window) != state.pending) return;
  // A clicked tool gets no tip, but quick mode and the poll start all the same.
  if (state.pending != state.suppressed) {
    show_tip(state.pending);
    state.showing = state.tip != win::HWND();
  }
  state.quick = true;
  start_timer(window, kPollTimer, kPoll);
}

// Notices that the pointer has left even when no mouse message says so. Example: leaving a tool
// for empty space drops the tip within about 100 ms; reaching another tool 500 ms later is still
// inside the 800 ms of quick mode, so its tip needs 200 ms.
void poll_timer(win::HWND window) {
  win::HWND tool = tool_under_pointer(window);
  if (!tool) leave_hot();
  if (!tool || tool != state.pending) {
    destroy_tip();
    start_timer(window, kQuickEndTimer, kQuickEnd);
    state.suppressed = win::HWND();
  }
  if (!tool) stop_timer(window, kPollTimer);
}

void hide_for_command() {
  destroy_tip();
  stop_timer(state.timerOwner, kShowTimer);
  state.quick = false;
  state.suppressed = state.pending;
  state.pending = win::HWND();
}

win::HFONT make_tip_font() {
  win::LOGFONT lf;
  lf.lfHeight = 10;
  lf.lfWeight = win::FW_NORMAL;
  lf.lfPitchAndFamily = win::VARIABLE_PITCH | win::FF_SWISS;
  std::strncpy(lf.lfFaceName, "MS Sans Serif", sizeof lf.lfFaceName - 1);
  return win::create_font_indirect(lf);
}

// Without a font the device context's own is measured, the same one paint_tip would then draw
// with. The old font goes back before the context is released.
win::SIZE text_extent(win::HDC dc, const std::string& text) {
  win::SIZE size{};
  win::HFONT old;
  if (state.font) old = win::select_object(dc, state.font);
  win::get_text_extent_point(dc, text.c_str(), static_cast<int>(text.size()), size);
  if (state.font) win::select_object(dc, old);
  return size;
}

void place_tip(win::HWND hwnd) {
  win::HDC dc = win::get_dc(hwnd);
  if (!dc) return;
  win::SIZE extent = text_extent(dc, state.text);
  win::release_dc(hwnd, dc);
  // The margin leaves room for the border and for the text offset of 4, 1 in paint_tip: a text of
  // 60 by 13 gives a window of 70 by 17.
  win::SIZE size{extent.cx + 10, extent.cy + 4};
  win::POINT cursor;
  win::get_cursor_pos(&cursor);
  win::POINT at = tool_tip_position(cursor, size, state.rightEdge, state.bottomEdge);
  win::set_window_pos(hwnd, win::HWND(), at.x, at.y, size.cx, size.cy, win::SWP_NOZORDER | win::SWP_NOACTIVATE);
}

void paint_tip(win::HWND hwnd) {
  win::PAINTSTRUCT ps;
  win::HDC dc = win::begin_paint(hwnd, &ps);
  if (dc) {
    win::RECT client;
    win::get_client_rect(hwnd, &client);
    win::COLORREF back = win::get_sys_color(win::COLOR_INFOBK);
    int saved = win::save_dc(dc);
    // A zero background colour is taken as not set: the tip turns pale yellow and keeps the
    // context's default text colour.
    if (back == 0) {
      back = kPaleYellow;
    } else {
      win::set_text_color(dc, win::get_sys_color(win::COLOR_INFOTEXT));
    }
    win::HBRUSH brush = win::create_solid_brush(back);
    win::fill_rect(dc, client, brush);
    win::delete_object(brush);
    if (state.font) win::select_object(dc, state.font);
    win::set_bk_mode(dc, win::TRANSPARENT);
    win::text_out(dc, 4, 1, state.text.c_str(), static_cast<int>(state.text.size()));
    // Restoring also deselects state.font, which the relay may delete later.
    win::restore_dc(dc, saved);
  }
  win::end_paint(hwnd, &ps);
}

}  // namespace

// With edges 1023 and 767 and a tip of 70 by 17, a cursor at 1000, 730 would put it at y 750; 750
// + 17 + 4 passes 762, so it goes above, to 689. 1000 + 70 + 10 passes 1023, so x becomes 943.
win::POINT tool_tip_position(win::POINT cursor, win::SIZE size, int rightEdge, int bottomEdge) {
  win::POINT at{cursor.x, cursor.y + 20};
  if (at.y + size.cy + 4 > bottomEdge - 5) at.y = cursor.y - size.cy - 24;
  if (at.x + size.cx + 10 > rightEdge) at.x = rightEdge - size.cx - 10;
  return at;
}

win::LRESULT relay_tooltip_message(win::HWND window, win::UINT message, win::WPARAM wparam, win::LPARAM) {
  if (popup_menu_open()) return 0;
  switch (message) {
    case win::WM_CREATE:
      if (state.font) win::delete_object(state.font);
      state.font = make_tip_font();
      state.rightEdge = win::get_system_metrics(win::SM_CXFULLSCREEN) - 1;
      state.bottomEdge =
          win::get_system_metrics(win::SM_CYFULLSCREEN) + win::get_system_metrics(win::SM_CYCAPTION) - 1;
      state.hot = state.pending = state.suppressed = win::HWND();
      state.showing = false;
      state.active = true;
      return 0;
    case win::WM_DESTROY:
      destroy_tip();
      if (state.font) win::delete_object(state.font);
      state.font = win::HFONT();
      return 0;
    case win::WM_SETCURSOR:
    case win::WM_MOUSEMOVE:
      pointer_over(window);
      return 0;
    case win::WM_TIMER:
      switch (wparam) {
        case kShowTimer:
          show_timer(window);
          break;
        case kPollTimer:
          poll_timer(window);
          break;
        case kQuickEndTimer:
          stop_timer(window, kQuickEndTimer);
          state.quick = false;
          break;
        default:
          break;
      }
      return 0;
    case win::WM_PARENTNOTIFY:
      // A click on a tool (a toolbar's button or combo box) reaches its
      // toolbar only as this notification.
      if (win::loword(wparam) != win::WM_LBUTTONDOWN) return 0;
      [[fallthrough]];
    case win::WM_LBUTTONDOWN:
      destroy_tip();
      // pending stays set, so a running poll keeps the tool suppressed while the pointer rests on
      // it and lifts that once the pointer has left.
      state.suppressed = tool_under_pointer(window);
      return 0;
    case kToolTipsOnMessage:
      state.active = true;
      return 0;
    case kToolTipsOffMessage:
      leave_hot();
      destroy_tip();
      state.quick = false;
      state.active = false;
      state.pending = win::HWND();
      return 0;
    // Opening a menu also drops the highlight; a plain command leaves it, as the pointer may still
    // be on the tool.
    case kToolTipInitMenuMessage:
      leave_hot();
      hide_for_command();
      return 0;
    case kToolTipHideMessage:
      hide_for_command();
      return 0;
    default:
      return 0;
  }
}

// No window is needed, because the hide path uses state.timerOwner.
void hide_tool_tip_now() { relay_tooltip_message(win::HWND(), kToolTipHideMessage, 0, 0); }

win::HWND tool_tip_window() { return state.tip; }

win::LRESULT ToolTipProc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  switch (message) {
    case kToolTipSetTextMessage: {
      const char* text = reinterpret_cast<const char*>(lparam);
      // The text is copied because painting needs it after this message has returned.
      state.text = text ? text : "";
      place_tip(hwnd);
      return 0;
    }
    case win::WM_PAINT:
      if (!state.active) {
        if (hwnd == state.tip) {
          destroy_tip();
        } else {
          win::destroy_window(hwnd);
        }
        return 0;
      }
      paint_tip(hwnd);
      return 0;
    // destroy_tip clears state.tip beforehand, so this matches when the tip is destroyed some
    // other way, for instance along with its owner.
    case win::WM_DESTROY:
      if (hwnd == state.tip) {
        state.tip = win::HWND();
        state.showing = false;
      }
      return win::def_window_proc(hwnd, message, wparam, lparam);
    default:
      return win::def_window_proc(hwnd, message, wparam, lparam);
  }
}
