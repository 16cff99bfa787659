/*
 * Carries window handles between scripts and the toolkit as fixnums. The add and delete primitives
 * share one argument check and return BAD without touching the dialog list when it fails.
 */
#include "scripting/window_primitives.h"

#include <cstdint>

#include "gui/toolkit/shell_link.h"
#include "libpsi/cell.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"

namespace {

constexpr const char* kModule = "Script";

// The window handle argument; false after WANTXNUM.
bool window_argument(Cell* a, const char* primitive, win::HWND* window) {
  if (!is_fixnum(car(a))) {
    psi_error_obj("WANTXNUM", kModule, primitive, car(a));
    return false;
  }
  *window = win::HWND(static_cast<uint32_t>(fixnum_value(car(a))));
  return true;
}

}  // namespace

// A handle with its top bit set becomes negative: 0xFFFFFFFE is given as -2, and window_argument's
// cast to uint32_t restores it.
Cell* p_get_main_window_handle(Cell*) { return make_fixnum(static_cast<int32_t>(main_window().value)); }

Cell* p_add_dialog_handle(Cell* a) {
  win::HWND window;
  if (!window_argument(a, "add-dialog-handle", &window)) return BAD;
  add_modeless_dialog(window);
  return Punspec;
}

Cell* p_delete_dialog_handle(Cell* a) {
  win::HWND window;
  if (!window_argument(a, "delete-dialog-handle", &window)) return BAD;
  remove_modeless_dialog(window);
  return Punspec;
}

