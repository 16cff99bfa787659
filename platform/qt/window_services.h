// Fills the foundation's WindowServices (libnvlocal/window_placement.h) with
// the layer's windows, so that its helpers keep windows on the screen and
// centre them.  Window handles travel as pointer-sized integers.
#pragma once

#include "libnvlocal/window_placement.h"
#include "platform/qt/win_types.h"

namespace win {

inline WindowHandle to_window_handle(HWND hwnd) {
  return reinterpret_cast<WindowHandle>(static_cast<uintptr_t>(hwnd.value));
}
inline HWND from_window_handle(WindowHandle handle) {
  return HWND(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle)));
}

namespace detail {
void install_window_services();
}  // namespace detail
}  // namespace win
