/*
 * Holds one program-wide pair of base units and converts pixels with it, falling back to the
 * platform's windowless measurement while no pair is set.
 */
#include "gui/toolkit/dialog_units.h"

#include "platform/qt/dialog_manager.h"

namespace {

DialogBaseUnits set_units;

DialogBaseUnits font_units() {
  long units = win::get_dialog_base_units();
  return {win::loword(static_cast<uintptr_t>(units)), win::hiword(static_cast<uintptr_t>(units))};
}

}  // namespace

DialogBaseUnits compute_dialog_base_units(win::HWND dialog) {
  // Mapping 100 units rather than one limits the rounding loss: a mapped left of 175 gives 175 * 4
  // / 100 = 7.
  win::RECT r{100, 100, 100, 100};
  if (!win::map_dialog_rect(dialog, &r)) return font_units();
  return {r.left * 4 / 100, r.top * 8 / 100};
}

void set_dialog_base_units(int x, int y) {
  if (x < 1 || y < 1) return;
  set_units = {x, y};
}

// Testing x alone is enough, because set_dialog_base_units stores both values or neither.
DialogBaseUnits dialog_base_units() { return set_units.x > 0 ? set_units : font_units(); }

int dialog_base_unit_x() { return dialog_base_units().x; }

int dialog_base_unit_y() { return dialog_base_units().y; }

void reset_dialog_base_units() { set_units = {}; }

int16_t pixels_to_dialog_x(int16_t px) { return static_cast<int16_t>(px * 4 / dialog_base_unit_x()); }

int16_t pixels_to_dialog_y(int16_t px) { return static_cast<int16_t>(px * 8 / dialog_base_unit_y()); }
