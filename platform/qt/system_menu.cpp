#include "platform/qt/system_menu.h"

#include <map>

#include "platform/qt/menus.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"

namespace win {
namespace {

// Keyed by the handle's value; a stale handle's entry goes on the next
// look-up, so a reused slot never inherits a menu.
std::map<uint32_t, std::pair<HWND, HMENU>>& menus() {
  static std::map<uint32_t, std::pair<HWND, HMENU>> map;
  return map;
}

void drop_stale() {
  for (auto it = menus().begin(); it != menus().end();) {
    if (is_window(it->second.first)) {
      ++it;
      continue;
    }
    destroy_menu(it->second.second);
    it = menus().erase(it);
  }
}

}  // namespace

HMENU get_system_menu(HWND hwnd, bool revert) {
  drop_stale();
  if (!is_window(hwnd) || !(get_window_long(hwnd, GWL_STYLE) & WS_SYSMENU)) return HMENU();
  if (revert) {
    detail::forget_system_menu(hwnd);
    return HMENU();
  }
  if (auto it = menus().find(hwnd.value); it != menus().end()) return it->second.second;
  HMENU menu = create_popup_menu();
  append_menu(menu, MF_STRING, SC_CLOSE, "&Close");
  menus()[hwnd.value] = {hwnd, menu};
  return menu;
}

namespace detail {

void track_system_menu(HWND hwnd, POINT at) {
  HMENU menu = get_system_menu(hwnd, false);
  if (!menu) return;
  // The set-up messages name it a system menu (the high word of
  // WM_INITMENUPOPUP's long parameter).
  send_message(hwnd, WM_INITMENU, static_cast<WPARAM>(menu.value), 0);
  if (!is_window(hwnd)) return;
  send_message(hwnd, WM_INITMENUPOPUP, static_cast<WPARAM>(menu.value), make_lparam(0, 1));
  if (!is_window(hwnd) || !is_menu(menu)) return;
  int id = track_popup_menu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0, hwnd, nullptr);
  if (id != 0 && is_window(hwnd)) send_message(hwnd, WM_SYSCOMMAND, static_cast<WPARAM>(id), make_lparam(at.x, at.y));
}

void forget_system_menu(HWND hwnd) {
  auto it = menus().find(hwnd.value);
  if (it == menus().end() || it->second.first != hwnd) return;
  destroy_menu(it->second.second);
  menus().erase(it);
}

}  // namespace detail
}  // namespace win
