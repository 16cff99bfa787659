// Pixels and dialog units.  Templates give positions and sizes in dialog
// units: a quarter of the dialog font's average character width across, an
// eighth of its height down (the two base units).  The toolkit keeps the
// base units program-wide; the application measures them on its first
// dialog and sets them at start-up.  Until then (always in batch mode,
// where scripts can still build dialogs) they are those of the toolkit
// font as the platform measures it without a window, so no conversion
// ever divides by zero.
#pragma once

#include <cstdint>

#include "platform/qt/win_types.h"

struct DialogBaseUnits {
  int x = 0;
  int y = 0;
};

// Maps the rectangle (100, 100, 100, 100) through the dialog's font:
// x = mapped left * 4 / 100, y = mapped top * 8 / 100.  A window that is
// not a dialog answers the toolkit font's own units.
DialogBaseUnits compute_dialog_base_units(win::HWND dialog);
// Values below 1 are ignored (they would make the conversions divide by
// zero).
void set_dialog_base_units(int x, int y);
DialogBaseUnits dialog_base_units();
int dialog_base_unit_x();
int dialog_base_unit_y();
// Forgets set units (tests): the toolkit font's own count again.
void reset_dialog_base_units();

// px * 4 / base X and px * 8 / base Y, truncating toward zero.
int16_t pixels_to_dialog_x(int16_t px);
int16_t pixels_to_dialog_y(int16_t px);
