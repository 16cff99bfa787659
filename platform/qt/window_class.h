// Window classes: a name, a class style, the window procedure and what every
// window of the class starts with (cursor, icon, background, the number of
// extra bytes).  Class names compare without regard to case; registering a
// name twice fails, as does creating a window of an unknown class.
//
// The extra bytes become pointer-sized slots at the byte offsets callers
// use (0, 4, 8 ...): "window long 4" is the second slot and holds a whole
// pointer (see get_window_long).
//
// The background is a brush handle or a system colour index plus one
// (COLOR_WINDOW + 1), as the class records it; the default erase resolves it.
#pragma once

#include <string>

#include "platform/qt/win_types.h"

namespace win {

struct WNDCLASS {
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  uintptr_t hInstance = 0;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  const char* lpszMenuName = nullptr;
  const char* lpszClassName = nullptr;
};

// Answers the class atom, 0 when the name is missing or taken.
ATOM register_class(const WNDCLASS& wc);
bool unregister_class(const char* name, uintptr_t instance);
bool get_class_info(uintptr_t instance, const char* name, WNDCLASS* out);

namespace detail {

struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int window_extra = 0;
  HICON icon;
  HCURSOR cursor;
  HBRUSH background;
  std::string menu_name;
  ATOM atom = 0;
};

// The class of that name (case-insensitive), or null.  The pointer stays
// valid while the class is registered.
const WindowClass* find_class(const char* name);

}  // namespace detail
}  // namespace win
