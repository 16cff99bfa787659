/*
 * Keeps the registered window classes in one list, each in its own heap record, so a pointer from
 * find_class survives the list's growth and ends only with unregistering. Registration uses the
 * same lookup to refuse a taken name. Windows point at their class record, so removal first asks
 * class_in_use.
 */
#include "platform/qt/window_class.h"

#include <strings.h>

#include <memory>
#include <vector>

#include "platform/qt/window_record.h"

namespace win {
namespace {

std::vector<std::unique_ptr<detail::WindowClass>>& classes() {
  static std::vector<std::unique_ptr<detail::WindowClass>> list;
  return list;
}

// The first class gets 0xC000, the next 0xC001; unregistering does not step the counter back.
ATOM next_atom() {
  static ATOM atom = 0xC000;  // where Windows numbers registered classes
  return atom++;
}

}  // namespace

namespace detail {

const WindowClass* find_class(const char* name) {
  if (!name) return nullptr;
  for (const auto& c : classes())
    if (strcasecmp(c->name.c_str(), name) == 0) return c.get();
  return nullptr;
}

}  // namespace detail

ATOM register_class(const WNDCLASS& wc) {
  if (!wc.lpszClassName || !*wc.lpszClassName || !wc.lpfnWndProc) return 0;
  if (detail::find_class(wc.lpszClassName)) return 0;
  auto c = std::make_unique<detail::WindowClass>();
  // The names are copied, so the caller's strings need only last for the call.
  c->name = wc.lpszClassName;
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  c->window_extra = wc.cbWndExtra > 0 ? wc.cbWndExtra : 0;
  c->icon = wc.hIcon;
  c->cursor = wc.hCursor;
  c->background = wc.hbrBackground;
  if (wc.lpszMenuName) c->menu_name = wc.lpszMenuName;
  c->atom = next_atom();
  ATOM atom = c->atom;
  classes().push_back(std::move(c));
  return atom;
}

bool unregister_class(const char* name, uintptr_t) {
  auto& list = classes();
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (strcasecmp((*it)->name.c_str(), name ? name : "") != 0) continue;
    if (detail::class_in_use(it->get())) return false;  // windows of the class still exist
    list.erase(it);
    return true;
  }
  return false;
}

// The name pointers lead into the class record and are good only while the class stays registered;
// the instance is simply handed back.
bool get_class_info(uintptr_t instance, const char* name, WNDCLASS* out) {
  const detail::WindowClass* c = detail::find_class(name);
  if (!c || !out) return false;
  out->style = c->style;
  out->lpfnWndProc = c->proc;
  out->cbClsExtra = 0;
  out->cbWndExtra = c->window_extra;
  out->hInstance = instance;
  out->hIcon = c->icon;
  out->hCursor = c->cursor;
  out->hbrBackground = c->background;
  out->lpszMenuName = c->menu_name.empty() ? nullptr : c->menu_name.c_str();
  out->lpszClassName = c->name.c_str();
  return true;
}

}  // namespace win
