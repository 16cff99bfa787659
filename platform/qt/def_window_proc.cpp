/*
 * Answers the messages that a window procedure passes on, mostly by turning one message into
 * another that goes back through send_message. A key or a menu letter becomes WM_SYSCOMMAND for
 * the top-level window, and SC_CLOSE becomes WM_CLOSE, which destroys the window; a window's own
 * procedure can step in at each of these stages. Cursor, activation, wheel and context-menu
 * messages climb from child to parent instead.
 */
#include "platform/qt/def_window_proc.h"

#include "platform/qt/cursors.h"
#include "platform/qt/input.h"
#include "platform/qt/menus.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/painting.h"
#include "platform/qt/window.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_record.h"
#include "platform/qt/window_state.h"

namespace win {
namespace {

using detail::find_window;
using detail::Window;

// The null answer for a window without the child style ends the climb of a message from parent to
// parent.
HWND parent_of_child(HWND hwnd) {
  Window* w = find_window(hwnd);
  return w && detail::is_child_style(*w) ? w->parent : HWND();
}

LRESULT set_cursor_message(HWND hwnd, WPARAM wparam, LPARAM lparam) {
  if (HWND parent = parent_of_child(hwnd))
    if (send_message(parent, WM_SETCURSOR, wparam, lparam)) return 1;
  // Looked up only after the parent has answered, since the parent's procedure may have destroyed
  // this window.
  Window* w = find_window(hwnd);
  // The low word is the hit-test code, read as signed because such codes can be negative.
  if (!w || static_cast<int16_t>(loword(static_cast<uintptr_t>(lparam))) != HTCLIENT) return 0;
  if (!w->cls || !w->cls->cursor) return 0;
  set_cursor(w->cls->cursor);
  return 1;
}

LRESULT mouse_activate_message(HWND hwnd, WPARAM wparam, LPARAM lparam) {
  // A nonzero answer from the parent is final; zero leaves the decision to this window, which is
  // then activated.
  if (HWND parent = parent_of_child(hwnd))
    if (LRESULT r = send_message(parent, WM_MOUSEACTIVATE, wparam, lparam)) return r;
  return MA_ACTIVATE;
}

void context_menu_at_keyboard(HWND hwnd) {
  send_message(hwnd, WM_CONTEXTMENU, static_cast<WPARAM>(hwnd.value), make_lparam(-1, -1));
}

LRESULT sys_command(HWND hwnd, WPARAM wparam, LPARAM lparam) {
  // The low four bits do not count: 0xF063 is compared as 0xF060.
  switch (wparam & 0xFFF0) {
    case SC_KEYMENU:
      // For SC_KEYMENU the long parameter is the character that WM_SYSCHAR passed on.
      detail::open_bar_menu(hwnd, static_cast<int>(lparam));
      return 0;
    case SC_CLOSE:
      send_message(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case SC_MINIMIZE:
      show_window(hwnd, SW_MINIMIZE);
      return 0;
    case SC_MAXIMIZE:
      show_window(hwnd, SW_MAXIMIZE);
      return 0;
    case SC_RESTORE:
      show_window(hwnd, SW_RESTORE);
      return 0;
    default:
      return 0;
  }
}

}  // namespace

LRESULT def_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // The cases below read `w` only before they send a message, because a handler may destroy the
  // window and its record.
  Window* w = find_window(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lparam);
      // Without a structure or a name the window text stays as it is.
      if (cs && cs->lpszName) detail::default_text_message(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(cs->lpszName));
      return 1;
    }
    case WM_CLOSE:
      destroy_window(hwnd);
      return 0;
    case WM_ERASEBKGND:
      return detail::erase_with_class_background(hwnd, HDC(static_cast<uint32_t>(wparam)));
    case WM_PAINT: {
      PAINTSTRUCT ps;
      begin_paint(hwnd, &ps);
      end_paint(hwnd, &ps);
      return 0;
    }
    case WM_SETCURSOR:
      return set_cursor_message(hwnd, wparam, lparam);
    case WM_MOUSEACTIVATE:
      return mouse_activate_message(hwnd, wparam, lparam);
    case WM_RBUTTONUP: {
      POINT p{get_x_lparam(lparam), get_y_lparam(lparam)};
      // The mouse message carries a client point, the menu message a screen point: client (10, 20)
      // in a window whose client origin is (100, 50) becomes (110, 70).
      POINT origin = detail::client_origin_on_screen(*w);
      send_message(hwnd, WM_CONTEXTMENU, static_cast<WPARAM>(hwnd.value), make_lparam(p.x + origin.x, p.y + origin.y));
      return 0;
    }
    case WM_CONTEXTMENU:
      if (HWND parent = parent_of_child(hwnd)) send_message(parent, WM_CONTEXTMENU, wparam, lparam);
      return 0;
    case WM_MOUSEWHEEL:
      // A window that does not scroll lets its parent scroll.
      if (HWND parent = parent_of_child(hwnd)) return send_message(parent, WM_MOUSEWHEEL, wparam, lparam);
      return 0;
    case WM_KEYUP:
      if (wparam == static_cast<WPARAM>(VK_APPS)) context_menu_at_keyboard(hwnd);
      return 0;
    case WM_SYSKEYDOWN:
      if (wparam == static_cast<WPARAM>(VK_F4) && (lparam & KF_ALTDOWN_BIT)) {
        // The key may arrive at a child, but it is the top-level window that closes.
        HWND top = detail::top_level_of(w)->handle;
        send_message(top, WM_SYSCOMMAND, SC_CLOSE, 0);
      } else if (wparam == static_cast<WPARAM>(VK_F10) && get_key_state(VK_SHIFT) < 0) {
        context_menu_at_keyboard(hwnd);
      }
      return 0;
    case WM_SYSCHAR:
      // Alt and a letter no window took: the menu of that letter.
      if (lparam & KF_ALTDOWN_BIT)
        send_message(detail::top_level_of(w)->handle, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wparam));
      return 0;
    case WM_SYSCOMMAND:
      return sys_command(hwnd, wparam, lparam);
    case WM_ACTIVATE:
      // A minimised window becomes active without taking the focus.
      if (loword(wparam) != WA_INACTIVE && !w->iconic) set_focus(hwnd);
      return 0;
    case WM_NCACTIVATE:
      return 1;
    case WM_CANCELMODE:
      // A capture held by another window is left alone.
      if (get_capture() == hwnd) release_capture();
      return 0;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      return detail::default_text_message(hwnd, message, wparam, lparam);
    case WM_SETICON: {
      // Slot 1 is the big icon; any other `wparam` uses slot 0.
      int which = wparam == ICON_BIG ? 1 : 0;
      HICON old = w->icons[which];
      w->icons[which] = HICON(static_cast<uint32_t>(lparam));
      return static_cast<LRESULT>(old.value);
    }
    case WM_GETICON:
      return static_cast<LRESULT>(w->icons[wparam == ICON_BIG ? 1 : 0].value);
    case WM_QUERYENDSESSION:
      return 1;
    default:
      return 0;
  }
}

}  // namespace win
