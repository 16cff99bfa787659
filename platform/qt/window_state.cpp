#include "platform/qt/window_state.h"

#include <QApplication>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <deque>
#include <cstring>

#include "libnvlocal/cp1252.h"
#include "platform/qt/clock.h"
#include "platform/qt/input.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/qt_events.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_manager.h"
#include "platform/qt/window_record.h"
#include "platform/qt/window_widget.h"

namespace win {
namespace detail {
namespace {

struct StateRecord {
  HWND focus;
  HWND active;
  // The Qt windows the layer asked Qt to activate, oldest first, until Qt
  // reports them active: news from Qt older than the layer's own wishes.
  std::deque<QPointer<QWidget>> requested;
};

StateRecord& state() {
  static StateRecord record;
  return record;
}

QString title_of(const std::string& text) {
  std::string utf8;
  for (unsigned char c : text) append_cp1252_as_utf8(utf8, c);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

bool can_take_activation(const Window& w, HWND leaving) {
  return w.handle != leaving && !w.destroying && (w.style & WS_VISIBLE) && !w.iconic && !(w.style & WS_DISABLED);
}

// The topmost shown and enabled window that the window owns, directly or
// through other owned windows.
Window* topmost_enabled_owned(HWND owner) {
  for (HWND h : top_levels()) {
    Window* w = find_window(h);
    if (!w || !w->widget || !can_take_activation(*w, HWND())) continue;
    for (Window* up = find_window(w->owner); up; up = find_window(up->owner))
      if (up->handle == owner) return w;
  }
  return nullptr;
}

void deactivate_all() {
  HWND old = state().active;
  if (!old) return;
  state().active = HWND();
  if (state().focus) {
    HWND focus = state().focus;
    state().focus = HWND();
    send_message(focus, WM_KILLFOCUS, 0, 0);
  }
  send_message(old, WM_NCACTIVATE, 0, 0);
  send_message(old, WM_ACTIVATE, makelong(WA_INACTIVE, is_iconic(old)), 0);
  std::vector<HWND> tops = top_levels();
  for (HWND top : tops) send_message(top, WM_ACTIVATEAPP, 0, 0);
}

// The active window `leaving` goes away: its owner, else the topmost
// window that can, becomes active.
void activate_next(HWND leaving) {
  if (state().active != leaving) return;
  Window* w = find_window(leaving);
  if (Window* owner = w ? find_window(w->owner) : nullptr; owner && can_take_activation(*owner, leaving)) {
    activate_window(owner->handle, WA_ACTIVE);
    return;
  }
  for (HWND top : top_levels()) {
    Window* t = find_window(top);
    if (t && can_take_activation(*t, leaving) && !(t->ex_style & WS_EX_TOOLWINDOW)) {
      activate_window(top, WA_ACTIVE);
      return;
    }
  }
  deactivate_all();
}

void set_visible(Window& w, bool visible) {
  if (visible)
    w.style |= WS_VISIBLE;
  else
    w.style &= ~WS_VISIBLE;
  if (!w.widget) return;
  if (!visible) {
    w.widget->hide();
    return;
  }
  if (w.widget->isWindow() && w.iconic)
    w.widget->showMinimized();
  else
    w.widget->show();
}

void invalidate_under(Window& w) {
  if (!is_child_style(w)) return;
  if (Window* parent = find_window(w.parent))
    invalidate_region(*parent, QRegion(w.rect.left, w.rect.top, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top),
                      true);
}

RECT maximized_rect(const Window& w) {
  RECT in = frame_insets(w);
  RECT area = work_area();
  if (is_child_style(w)) {
    Window* parent = find_window(w.parent);
    area = {0, 0, parent ? client_width(*parent) : 0, parent ? client_height(*parent) : 0};
  }
  return {area.left - in.left, area.top - in.top, area.right + in.right, area.bottom + in.bottom};
}

void maximize(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w || w->zoomed) return;
  if (w->iconic) {
    w->iconic = false;
    if (w->widget && w->widget->isWindow()) w->widget->setWindowState(Qt::WindowNoState);
  }
  w->zoomed = true;
  change_rect(hwnd, maximized_rect(*w), true, true);
}

void minimize(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w || w->iconic) return;
  w->zoomed = false;
  w->iconic = true;
  if (w->widget) {
    if (w->widget->isWindow())
      w->widget->setWindowState(Qt::WindowMinimized);
    else
      w->widget->hide();
  }
  if (state().focus && is_within(state().focus, hwnd)) {
    HWND focus = state().focus;
    state().focus = HWND();
    send_message(focus, WM_KILLFOCUS, 0, 0);
  }
  send_message(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
}

void restore(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w || (!w->iconic && !w->zoomed)) return;
  if (w->iconic) {
    w->iconic = false;
    if (w->widget) {
      if (w->widget->isWindow())
        w->widget->setWindowState(Qt::WindowNoState);
      else if (w->style & WS_VISIBLE)
        w->widget->show();
    }
  }
  w->zoomed = false;
  change_rect(hwnd, w->restored, true, true);
}

}  // namespace

void show_without_message(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w || (w->style & WS_VISIBLE)) return;
  set_visible(*w, true);
  invalidate_region(*w, QRegion(0, 0, client_width(*w), client_height(*w)), true);
}

void hide_without_message(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w || !(w->style & WS_VISIBLE)) return;
  set_visible(*w, false);
  invalidate_under(*w);
  if (state().focus && is_within(state().focus, hwnd)) set_focus(is_child_style(*w) ? w->parent : HWND());
  activate_next(hwnd);
}

namespace {

// Asks the desktop to bring the window to the front and give it the keys.
void request_activation(Window& w) {
  if (w.widget) w.widget->raise();
  lift_owned_windows(w.handle);
  // A window that takes no activation from the desktop keeps the desktop's
  // focus where it is: keys still come to the program's window that has it.
  if (!w.widget || !w.widget->isVisible() || (w.ex_style & WS_EX_NOACTIVATE)) return;
  // A window manager activates a window it maps by itself. Qt would hold a
  // request for a window not yet mapped and send it once it is, by which
  // time the person may have clicked another window: the late request
  // would take the keys from there.
  const QWindow* handle = w.widget->windowHandle();
  if (window_manager_runs() && handle && !handle->isExposed()) return;
  auto& requested = state().requested;
  requested.emplace_back(w.widget);
  if (requested.size() > 8) requested.pop_front();
  w.widget->activateWindow();
}

// The layer's side of a change of active window: the messages, and the
// focus that goes with the activation.
void activate(Window& w, WORD code, bool by_desktop) {
  HWND h = w.handle;
  HWND old = state().active;
  if (old == h) return;
  bool app_was_active = find_window(old) != nullptr;
  state().active = h;
  std::erase(top_levels(), h);
  top_levels().insert(top_levels().begin(), h);
  // An activation the desktop made has raised the window already; asking
  // again would only race the person's next click.
  if (!by_desktop) request_activation(w);
  if (app_was_active) {
    send_message(old, WM_NCACTIVATE, 0, 0);
    send_message(old, WM_ACTIVATE, makelong(WA_INACTIVE, is_iconic(old)), static_cast<LPARAM>(h.value));
  } else {
    std::vector<HWND> tops = top_levels();
    for (HWND top : tops) send_message(top, WM_ACTIVATEAPP, 1, 0);
  }
  if (state().active != h || !find_window(h)) return;
  send_message(h, WM_NCACTIVATE, 1, 0);
  send_message(h, WM_ACTIVATE, makelong(code, is_iconic(h)), static_cast<LPARAM>(old.value));
  // The active window holds the focus unless it gave it to one of its own.
  if (state().active == h && find_window(h) && !is_iconic(h) && !(state().focus && is_within(state().focus, h)))
    set_focus(h);
}

}  // namespace

void activate_window(HWND hwnd, WORD code) {
  Window* w = top_level_of(find_window(hwnd));
  if (w && !w->desktop) activate(*w, code, false);
}

void leave_window_state(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w) return;
  if (state().focus && is_within(state().focus, hwnd)) {
    // A child window going away hands the focus to its parent, as on
    // Windows, so that keys still reach the program (an MDI client whose
    // last document closed passes them to the frame's key translation).
    Window* parent = is_child_style(*w) ? find_window(w->parent) : nullptr;
    if (parent && !parent->destroying && !parent->desktop) {
      set_focus(parent->handle);
    } else {
      HWND focus = state().focus;
      state().focus = HWND();
      send_message(focus, WM_KILLFOCUS, 0, 0);
    }
  }
  w = find_window(hwnd);
  if (!w) return;
  if (w->style & WS_VISIBLE) {
    set_visible(*w, false);
    invalidate_under(*w);
  }
  activate_next(hwnd);
}

void forget_window_state(HWND hwnd) {
  if (state().focus == hwnd) state().focus = HWND();
  if (state().active == hwnd) state().active = HWND();
}

LRESULT default_text_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  Window* w = find_window(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lparam);
      w->text = text ? text : "";
      if (w->widget && w->widget->isWindow()) w->widget->setWindowTitle(title_of(w->text));
      // A child window's caption is drawn by its widget (caption.h).
      else if (w->widget && (w->style & WS_CAPTION) == WS_CAPTION) w->widget->update();
      return 1;
    }
    case WM_GETTEXT: {
      char* buffer = reinterpret_cast<char*>(lparam);
      if (!buffer || wparam == 0) return 0;
      size_t n = std::min(w->text.size(), static_cast<size_t>(wparam - 1));
      std::memcpy(buffer, w->text.data(), n);
      buffer[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    default:
      return 0;
  }
}

void qt_close_requested(HWND hwnd) { send_message(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0); }

void qt_activation_changed(HWND hwnd) {
  Window* w = find_window(hwnd);
  // (isActiveWindow would also count the tool windows of the active window.)
  if (!w || !w->widget || QApplication::activeWindow() != w->widget) return;
  QueuedMessage q;
  q.msg.hwnd = hwnd;
  q.msg.time = get_tick_count();
  q.activated = true;
  enqueue(q);
}

void desktop_activated(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w || !w->widget) return;
  // The desktop activated a window that a modal dialog keeps disabled (its
  // own late answer to an older request, or a click on it): the
  // activation goes on to the topmost enabled window it owns, raised over
  // it, as a click on a disabled owner would.
  if (w->style & WS_DISABLED) {
    if (Window* owned = topmost_enabled_owned(hwnd)) {
      owned->widget->raise();
      owned->widget->activateWindow();
    }
    return;
  }
  auto& requested = state().requested;
  auto it = std::find(requested.begin(), requested.end(), w->widget);
  if (it != requested.end()) requested.erase(requested.begin(), it + 1);
  // An activation the layer asked for and Qt has not reported yet wins
  // over older news from Qt.
  std::erase_if(requested, [](const QPointer<QWidget>& p) { return p.isNull(); });
  if (!requested.empty() || state().active == hwnd) return;
  if (Window* top = top_level_of(w); top && !top->desktop) activate(*top, WA_ACTIVE, true);
}

void qt_window_state_changed(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w || !w->widget) return;
  bool minimized = w->widget->isMinimized();
  if (minimized && !w->iconic)
    show_window(hwnd, SW_MINIMIZE);
  else if (!minimized && w->iconic)
    show_window(hwnd, SW_RESTORE);
}

}  // namespace detail

using namespace detail;

bool show_window(HWND hwnd, int command) {
  Window* w = find_window(hwnd);
  if (!w || w->desktop) return false;
  bool was_visible = (w->style & WS_VISIBLE) != 0;
  bool top = !is_child_style(*w);
  if (command == SW_HIDE) {
    if (!was_visible) return false;
    send_message(hwnd, WM_SHOWWINDOW, 0, 0);
    hide_without_message(hwnd);
    return true;
  }
  enum class Change { None, Restore, Maximize, Minimize };
  Change change = Change::None;
  bool activate = false;
  switch (command) {
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      change = Change::Restore;
      activate = true;
      break;
    case SW_SHOW:
      activate = true;
      break;
    case SW_SHOWNA:
      break;
    case SW_SHOWNOACTIVATE:
      change = Change::Restore;
      break;
    case SW_SHOWMAXIMIZED:
      change = Change::Maximize;
      activate = true;
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      change = Change::Minimize;
      break;
    case SW_SHOWMINIMIZED:
      change = Change::Minimize;
      activate = true;
      break;
    default:
      return was_visible;
  }
  if (!was_visible) {
    send_message(hwnd, WM_SHOWWINDOW, 1, 0);
    show_without_message(hwnd);
  }
  switch (change) {
    case Change::None:
      break;
    case Change::Restore:
      restore(hwnd);
      break;
    case Change::Maximize:
      maximize(hwnd);
      break;
    case Change::Minimize:
      minimize(hwnd);
      if (command == SW_MINIMIZE) activate_next(hwnd);
      break;
  }
  if (activate && top && find_window(hwnd)) activate_window(hwnd, WA_ACTIVE);
  return was_visible;
}

bool is_window_visible(HWND hwnd) {
  Window* w = find_window(hwnd);
  return w && really_visible(*w);
}

bool is_iconic(HWND hwnd) {
  Window* w = find_window(hwnd);
  return w && w->iconic;
}

bool is_zoomed(HWND hwnd) {
  Window* w = find_window(hwnd);
  return w && w->zoomed;
}

bool is_window_enabled(HWND hwnd) {
  Window* w = find_window(hwnd);
  return w && !(w->style & WS_DISABLED);
}

bool enable_window(HWND hwnd, bool enable) {
  Window* w = find_window(hwnd);
  if (!w || w->desktop) return false;
  bool was_disabled = (w->style & WS_DISABLED) != 0;
  if (was_disabled == !enable) return was_disabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
    send_message(hwnd, WM_ENABLE, 1, 0);
    return was_disabled;
  }
  w->style |= WS_DISABLED;
  send_message(hwnd, WM_CANCELMODE, 0, 0);
  if (state().focus && is_within(state().focus, hwnd)) set_focus(HWND());
  // A disabled window takes no input, so it cannot hold the mouse either.
  release_capture_within(hwnd);
  send_message(hwnd, WM_ENABLE, 0, 0);
  return was_disabled;
}

bool set_window_text(HWND hwnd, const char* text) {
  if (!find_window(hwnd)) return false;
  return send_message(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0;
}

int get_window_text(HWND hwnd, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  if (!find_window(hwnd)) return 0;
  return static_cast<int>(send_message(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int get_window_text_length(HWND hwnd) {
  if (!find_window(hwnd)) return 0;
  return static_cast<int>(send_message(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

HWND set_focus(HWND hwnd) {
  HWND old = state().focus;
  if (hwnd) {
    Window* w = find_window(hwnd);
    if (!w || w->desktop) return HWND();
    Window* top = top_level_of(w);
    if (top && top->handle != state().active) activate_window(top->handle, WA_ACTIVE);
    if (state().focus == hwnd) return old;
    old = state().focus;
  }
  if (old == hwnd) return old;
  state().focus = hwnd;
  if (find_window(old)) send_message(old, WM_KILLFOCUS, static_cast<WPARAM>(hwnd.value), 0);
  if (state().focus != hwnd) return old;  // the losing window moved the focus on
  Window* w = find_window(hwnd);
  if (!w) return old;
  if (w->widget) w->widget->setFocus(Qt::OtherFocusReason);
  send_message(hwnd, WM_SETFOCUS, static_cast<WPARAM>(old.value), 0);
  return old;
}

HWND get_focus() { return find_window(state().focus) ? state().focus : HWND(); }

HWND get_active_window() { return find_window(state().active) ? state().active : HWND(); }

HWND set_active_window(HWND hwnd) {
  HWND old = get_active_window();
  if (!hwnd) {
    deactivate_all();
    return old;
  }
  Window* w = find_window(hwnd);
  if (!w || is_child_style(*w)) return HWND();
  activate_window(hwnd, WA_ACTIVE);
  return old;
}

bool set_foreground_window(HWND hwnd) {
  Window* w = top_level_of(find_window(hwnd));
  if (!w) return false;
  activate_window(w->handle, WA_ACTIVE);
  return true;
}

HWND get_foreground_window() { return get_active_window(); }

}  // namespace win
