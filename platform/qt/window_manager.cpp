#include "platform/qt/window_manager.h"

#include <xcb/xcb.h>

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace win {
namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t found = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return found;
}

// The window a window's _NET_SUPPORTING_WM_CHECK names, if any.
std::optional<xcb_window_t> check_window(xcb_connection_t* c, xcb_window_t of, xcb_atom_t check) {
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c, xcb_get_property(c, 0, of, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
  std::optional<xcb_window_t> named;
  if (reply && reply->type == XCB_ATOM_WINDOW && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
    named = *static_cast<xcb_window_t*>(xcb_get_property_value(reply));
  std::free(reply);
  return named;
}

}  // namespace

bool window_manager_draws_titles() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c) return true;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
  if (!screen || check == XCB_ATOM_NONE) return false;
  // A running manager's check window names itself; a property left on the
  // root by a manager that has gone names a window that no longer does.
  const std::optional<xcb_window_t> named = check_window(c, screen->root, check);
  return named && check_window(c, *named, check) == named;
}

bool window_manager_runs() {
  static const bool runs = QGuiApplication::platformName() == QLatin1String("xcb") && window_manager_draws_titles();
  return runs;
}

}  // namespace win
