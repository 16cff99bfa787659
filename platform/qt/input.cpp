#include "platform/qt/input.h"

#include <QApplication>
#include <QCursor>

#include <algorithm>
#include <cstdlib>
#include <deque>

#include "platform/qt/clock.h"
#include "platform/qt/cursors.h"
#include "platform/qt/keys.h"
#include "platform/qt/mdi.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/qt_events.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_record.h"
#include "platform/qt/window_state.h"
#include "platform/qt/window_widget.h"

namespace win {
namespace detail {
namespace {

constexpr uint8_t kDown = 0x80;
constexpr uint8_t kToggled = 0x01;
constexpr int kDoubleClickReach = 2;  // half of the 4-pixel double-click rectangle

struct Click {
  HWND hwnd;
  int vk = 0;
  DWORD time = 0;
  POINT at;  // screen
};

struct InputState {
  KeyStates async{};
  KeyStates sync{};
  HWND capture;
  bool have_pos = false;
  POINT pos;
  Click last_click;
  int beeps = 0;
  // The characters of the last key presses taken out of the queue.
  std::deque<std::pair<MSG, int>> typed;
};

InputState& input() {
  static InputState state;
  return state;
}

bool down(const KeyStates& keys, int vk) { return (keys[vk & 0xFF] & kDown) != 0; }

void press(int vk) {
  uint8_t& k = input().async[vk & 0xFF];
  if (!(k & kDown)) k ^= kToggled;
  k |= kDown;
}

void release(int vk) { input().async[vk & 0xFF] &= static_cast<uint8_t>(~kDown); }

void set_key(int vk, bool is_down) {
  if (is_down)
    press(vk);
  else
    release(vk);
}

// Shift, Ctrl and Alt as the event says they are.
void take_modifiers(Qt::KeyboardModifiers m) {
  set_key(VK_SHIFT, m & Qt::ShiftModifier);
  set_key(VK_CONTROL, m & Qt::ControlModifier);
  set_key(VK_MENU, m & Qt::AltModifier);
}

WPARAM mouse_flags() {
  const KeyStates& k = input().async;
  WPARAM flags = 0;
  if (down(k, VK_LBUTTON)) flags |= MK_LBUTTON;
  if (down(k, VK_RBUTTON)) flags |= MK_RBUTTON;
  if (down(k, VK_MBUTTON)) flags |= MK_MBUTTON;
  if (down(k, VK_SHIFT)) flags |= MK_SHIFT;
  if (down(k, VK_CONTROL)) flags |= MK_CONTROL;
  return flags;
}

int button_vk(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton:
      return VK_LBUTTON;
    case Qt::RightButton:
      return VK_RBUTTON;
    case Qt::MiddleButton:
      return VK_MBUTTON;
    default:
      return 0;
  }
}

UINT button_message(int vk, bool is_down, bool is_double) {
  UINT base = vk == VK_LBUTTON ? WM_LBUTTONDOWN : vk == VK_RBUTTON ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
  if (!is_down) return base + 1;
  return is_double ? base + 2 : base;
}

// Whether this press, made at `now`, completes a double click (and
// remembers it either way).
bool counts_as_double(const Window& w, int vk, POINT at, DWORD now) {
  Click& last = input().last_click;
  bool close = last.hwnd == w.handle && last.vk == vk && now - last.time <= get_double_click_time() &&
               std::abs(at.x - last.at.x) <= kDoubleClickReach && std::abs(at.y - last.at.y) <= kDoubleClickReach;
  bool is_double = close && w.cls && (w.cls->style & CS_DBLCLKS);
  if (is_double)
    last = Click{};  // a third press starts again
  else
    last = Click{w.handle, vk, now, at};
  return is_double;
}

bool is_mouse_message(UINT m) { return m >= WM_MOUSEFIRST && m <= WM_MOUSELAST; }

int button_of_message(UINT m) {
  if (m >= WM_LBUTTONDOWN && m <= WM_LBUTTONDBLCLK) return VK_LBUTTON;
  if (m >= WM_RBUTTONDOWN && m <= WM_RBUTTONDBLCLK) return VK_RBUTTON;
  return VK_MBUTTON;
}

bool is_key_message(UINT m) { return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP; }

bool is_sys_key(UINT m) { return m == WM_SYSKEYDOWN || m == WM_SYSKEYUP; }

// Where a key goes and as which message: the focus window, or the active
// window as a system key when no window has the focus.
struct KeyTarget {
  HWND hwnd;
  UINT message;
};

KeyTarget key_target(const KeyStates& k, int vk, bool press) {
  const bool alt = down(k, VK_MENU), ctrl = down(k, VK_CONTROL);
  HWND target = get_focus();
  bool sys = (alt && !ctrl) || vk == VK_F10 || vk == VK_MENU;
  if (!target) {
    target = get_active_window();
    sys = true;
  }
  return {target, press ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP)};
}

bool is_button_down(UINT m) {
  return m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDOWN || m == WM_RBUTTONDBLCLK ||
         m == WM_MBUTTONDOWN || m == WM_MBUTTONDBLCLK;
}

// A press in a child window: WM_PARENTNOTIFY to each parent up the chain
// (as far as a window that asks not to tell its parent), with the point
// in that parent's client coordinates.
void notify_parents_of_click(HWND hwnd, UINT message, POINT screen) {
  for (Window* w = find_window(hwnd); w && is_child_style(*w) && !(w->ex_style & WS_EX_NOPARENTNOTIFY);) {
    HWND parent = w->parent;
    Window* p = find_window(parent);
    if (!p) return;
    POINT origin = client_origin_on_screen(*p);
    send_message(parent, WM_PARENTNOTIFY, message, make_lparam(screen.x - origin.x, screen.y - origin.y));
    w = find_window(parent);
  }
}

void enqueue_input(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, int typed) {
  QueuedMessage q;
  q.msg.hwnd = hwnd;
  q.msg.message = message;
  q.msg.wParam = wparam;
  q.msg.lParam = lparam;
  q.msg.time = get_tick_count();
  q.msg.pt = cursor_position();
  q.input = true;
  q.keys = input().async;
  q.typed = typed;
  enqueue(q);
}

// Queues the mouse message of a pointer at a screen point.
// The window a pointer event at a screen point goes to: the one holding
// the capture, else the one under the point; null when it takes no input.
Window* pointer_target(POINT screen) {
  HWND target = input().capture;
  if (!find_window(target)) target = window_from_point(screen);
  Window* w = find_window(target);
  return w && really_enabled(*w) ? w : nullptr;
}

// The window a pointer message at a screen point goes to now, and the
// point in its client coordinates; false when none takes it (a press on a
// frame, with no capture, makes no client message).
bool address_pointer(POINT screen, Window** to, POINT* client) {
  Window* w = pointer_target(screen);
  if (!w) return false;
  POINT origin = client_origin_on_screen(*w);
  *client = {screen.x - origin.x, screen.y - origin.y};
  bool inside = client->x >= 0 && client->y >= 0 && client->x < client_width(*w) && client->y < client_height(*w);
  if (!find_window(input().capture) && !inside) return false;
  *to = w;
  return true;
}

// Queues a pointer message addressed as things stand; take_input
// addresses it again when it is taken, and counts a press as a double
// click then.
void mouse_at(POINT screen, UINT kind_message, int vk) {
  Window* w = nullptr;
  POINT client{};
  if (!address_pointer(screen, &w, &client)) return;
  HWND target = w->handle;
  UINT message = kind_message;
  if (kind_message == WM_LBUTTONDOWN) message = button_message(vk, true, false);
  if (kind_message == WM_LBUTTONUP) message = button_message(vk, false, false);
  WPARAM flags = mouse_flags();
  LPARAM at = make_lparam(client.x, client.y);
  if (message == WM_MOUSEMOVE) {
    if (QueuedMessage* last = last_move_of(target); last && last->msg.wParam == flags) {
      last->msg.lParam = at;
      last->msg.time = get_tick_count();
      last->msg.pt = screen;
      last->keys = input().async;
      return;
    }
  }
  enqueue_input(target, message, flags, at, -1);
}

}  // namespace

POINT cursor_position() {
  InputState& s = input();
  if (!s.have_pos) {
    QPoint p = QCursor::pos();
    s.pos = {p.x(), p.y()};
    s.have_pos = true;
  }
  return s.pos;
}

void qt_mouse_event(HWND, QMouseEvent* event) {
  QPoint global = event->globalPosition().toPoint();
  input().pos = {global.x(), global.y()};
  input().have_pos = true;
  take_modifiers(event->modifiers());
  int vk = button_vk(event->button());
  switch (event->type()) {
    case QEvent::MouseMove:
      mouse_at(input().pos, WM_MOUSEMOVE, 0);
      return;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      // Qt reports a double click after its press; the layer counts clicks itself.
      if (!vk || down(input().async, vk)) return;
      press(vk);
      mouse_at(input().pos, WM_LBUTTONDOWN, vk);
      return;
    case QEvent::MouseButtonRelease:
      if (!vk || !down(input().async, vk)) return;
      release(vk);
      mouse_at(input().pos, WM_LBUTTONUP, vk);
      return;
    default:
      return;
  }
}

void qt_wheel_event(QWheelEvent* event) {
  QPoint global = event->globalPosition().toPoint();
  input().pos = {global.x(), global.y()};
  input().have_pos = true;
  take_modifiers(event->modifiers());
  // Only the vertical wheel: a tilt or a sideways swipe scrolls nothing.
  const int rotation = event->angleDelta().y();
  if (rotation == 0) return;
  Window* w = pointer_target(input().pos);
  if (!w) return;
  const auto delta = static_cast<WORD>(static_cast<int16_t>(std::clamp(rotation, -32768, 32767)));
  const WPARAM wparam = (static_cast<WPARAM>(delta) << 16) | mouse_flags();
  enqueue_input(w->handle, WM_MOUSEWHEEL, wparam, make_lparam(input().pos.x, input().pos.y), -1);
}

void qt_key_event(QKeyEvent* event) {
  bool is_press = event->type() == QEvent::KeyPress;
  VirtualKey key = virtual_key_of(event->key(), event->modifiers());
  take_modifiers(event->modifiers());
  bool was_down = down(input().async, key.vk) || event->isAutoRepeat();
  set_key(key.vk, is_press);
  const KeyStates& k = input().async;
  bool alt = down(k, VK_MENU), ctrl = down(k, VK_CONTROL), shift = down(k, VK_SHIFT);
  // Where the key goes is decided when it is taken out (take_input): the
  // desktop's activation queued before it may give it a window only then.
  KeyTarget to = key_target(k, key.vk, is_press);
  const bool sys = is_sys_key(to.message);
  LPARAM lparam = 1;
  if (key.extended) lparam |= KF_EXTENDED_BIT;
  if (alt && sys) lparam |= KF_ALTDOWN_BIT;
  if (!is_press)
    lparam |= KF_REPEAT_BIT | KF_UP_BIT;
  else if (was_down)
    lparam |= KF_REPEAT_BIT;
  int typed = is_press ? character_typed(key.vk, event->text(), shift, ctrl, alt) : -1;
  enqueue_input(to.hwnd, to.message, static_cast<WPARAM>(key.vk), lparam, typed);
}

bool take_input(QueuedMessage& q) {
  input().sync = q.keys;
  UINT m = q.msg.message;
  if (is_key_message(m)) {
    // A key goes to the window that has the focus when it is taken, not
    // when it was typed: a click queued before it has moved the focus by
    // then, and typing right after a click must follow it.
    KeyTarget to = key_target(q.keys, static_cast<int>(q.msg.wParam & 0xFF), m == WM_KEYDOWN || m == WM_SYSKEYDOWN);
    Window* w = find_window(to.hwnd);
    if (!w || !really_enabled(*w)) return false;
    q.msg.hwnd = to.hwnd;
    q.msg.message = m = to.message;
  }
  if (is_mouse_message(m)) {
    // A move or a button goes to the window holding the capture, or showing
    // at the point, when it is taken, not when it came: a click queued
    // behind the release that ends an earlier click's capture goes where
    // it was made, and the keys typed after it follow it there.
    Window* w = nullptr;
    POINT client{};
    if (!address_pointer(q.msg.pt, &w, &client)) return false;
    q.msg.hwnd = w->handle;
    q.msg.lParam = make_lparam(client.x, client.y);
    if (is_button_down(m)) {
      const int vk = button_of_message(m);
      q.msg.message = m = button_message(vk, true, counts_as_double(*w, vk, q.msg.pt, q.msg.time));
    }
  }
  HWND hwnd = q.msg.hwnd;
  if (!find_window(hwnd)) return false;
  if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
    auto& typed = input().typed;
    typed.emplace_back(q.msg, q.typed);
    if (typed.size() > 16) typed.pop_front();
    return true;
  }
  if (!is_mouse_message(m)) return true;
  if (is_button_down(m)) {
    notify_parents_of_click(hwnd, m, q.msg.pt);
    if (!find_window(hwnd)) return false;
    Window* top = top_level_of(find_window(hwnd));
    if (top && top->handle != get_active_window()) {
      HWND top_handle = top->handle;
      LRESULT r = send_message(hwnd, WM_MOUSEACTIVATE, static_cast<WPARAM>(top_handle.value), make_lparam(HTCLIENT, m));
      if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) activate_window(top_handle, WA_CLICKACTIVE);
      if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT) return false;
      if (!find_window(hwnd)) return false;
    }
    // A press in a document window that is not the active one activates it.
    child_activate_on_press(hwnd);
    if (!find_window(hwnd)) return false;
  }
  if (!find_window(input().capture)) {
    send_message(hwnd, WM_SETCURSOR, static_cast<WPARAM>(hwnd.value), make_lparam(HTCLIENT, m));
    if (!find_window(hwnd)) return false;
  }
  return true;
}

int typed_character(const MSG& msg) {
  // Newest first: a loop translates each key press right after taking it.
  auto& memo = input().typed;
  for (auto it = memo.rbegin(); it != memo.rend(); ++it) {
    const MSG& m = it->first;
    if (m.hwnd == msg.hwnd && m.message == msg.message && m.wParam == msg.wParam && m.lParam == msg.lParam &&
        m.time == msg.time)
      return it->second;
  }
  // A key press that did not come from Qt: the US layout's character.
  const KeyStates& k = input().sync;
  return us_layout_character(static_cast<int>(msg.wParam & 0xFF), down(k, VK_SHIFT), k[VK_CAPITAL] & kToggled,
                             down(k, VK_CONTROL), down(k, VK_MENU));
}

void release_capture_within(HWND hwnd) {
  if (input().capture && is_within(input().capture, hwnd)) release_capture();
}

void forget_window_input(HWND hwnd) {
  if (input().capture == hwnd) input().capture = HWND();
  if (input().last_click.hwnd == hwnd) input().last_click = Click{};
}

int beep_count() { return input().beeps; }

void set_held_mouse_buttons(bool left, bool right, bool middle) {
  set_key(VK_LBUTTON, left);
  set_key(VK_RBUTTON, right);
  set_key(VK_MBUTTON, middle);
}

void cancel_mode() {
  HWND capture = get_capture();
  if (!capture) return;
  send_message(capture, WM_CANCELMODE, 0, 0);
  // A procedure that answers WM_CANCELMODE itself may keep the capture; it
  // goes anyway, or it would take every click meant for the modal window.
  if (get_capture()) release_capture();
}

void reset_input_state() {
  InputState& s = input();
  s.async = {};
  s.sync = {};
  s.last_click = Click{};
  s.typed.clear();
}

}  // namespace detail

using namespace detail;

HWND set_capture(HWND hwnd) {
  HWND old = find_window(input().capture) ? input().capture : HWND();
  Window* w = find_window(hwnd);
  if (!w) return old;
  input().capture = hwnd;
  if (w->widget && w->widget->isVisible()) w->widget->grabMouse();
  if (old && old != hwnd) {
    if (Window* o = find_window(old); o && o->widget) o->widget->releaseMouse();
    send_message(old, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(hwnd.value));
  }
  return old;
}

bool release_capture() {
  HWND old = input().capture;
  input().capture = HWND();
  Window* w = find_window(old);
  if (!w) return true;
  if (w->widget) w->widget->releaseMouse();
  send_message(old, WM_CAPTURECHANGED, 0, 0);
  return true;
}

HWND get_capture() { return find_window(input().capture) ? input().capture : HWND(); }

int16_t get_key_state(int vk) {
  uint8_t k = input().sync[vk & 0xFF];
  return static_cast<int16_t>(((k & kDown) ? 0xFF80 : 0) | (k & kToggled));
}

int16_t get_async_key_state(int vk) {
  return static_cast<int16_t>((input().async[vk & 0xFF] & kDown) ? 0x8000 : 0);
}

bool get_cursor_pos(POINT* point) {
  if (!point) return false;
  *point = cursor_position();
  return true;
}

bool set_cursor_pos(int x, int y) {
  input().pos = {x, y};
  input().have_pos = true;
  QCursor::setPos(x, y);
  mouse_at(input().pos, WM_MOUSEMOVE, 0);
  return true;
}

bool message_beep(UINT) {
  ++input().beeps;
  // Tools that never start the windowing layer count the beep only.
  if (qApp) QApplication::beep();
  return true;
}

}  // namespace win
