// Lengths: the internal unit and the conversions to and from it.
//
// The internal unit (the machine unit, keyword "mu") is 1/1152 inch: a
// point is 16 units, a pica 192, an inch 1152.  Pixels convert through the
// integer factor 1152 / pixels-per-inch of the layout device (12 at 96
// pixels per inch, 9 at 120), horizontal lengths by the X resolution,
// vertical ones by the Y resolution.
//
// Rounding: results are rounded half away from zero, except points to
// internal units, which truncate toward zero (10.3 points are 164 units).
// Every integer result is kept within the 32-bit range (a NaN gives 0), a
// resolution below 1 counts as 1 and the factor is at least 1, so no
// input makes a conversion undefined.
#pragma once

#include <cstdint>

#include "styles/style_fonts.h"
#include "styles/style_kinds.h"

// Asks the installed StyleFonts for the device resolution (72 by 72 when
// printing) and keeps it as the program-wide resolution.
const DeviceResolution& refresh_device_resolution();
// The resolution last kept (without asking again).
const DeviceResolution& device_resolution();

// The value in internal units.
int32_t to_internal_units(double value, StyleKind kind, bool vertical);
// The value in device pixels.
int32_t to_device_pixels(double value, StyleKind kind, bool vertical);
// Internal units in the kind's unit.
double from_internal_units(int32_t units, StyleKind kind, bool vertical);

// The kind a unit name stands for, by unique prefix, without regard to
// ASCII case: "Points", "PICAS", "millimeters", "cm", "inches", "machine",
// "u" and "%" all resolve; PositionCount (no unit) for a name that matches
// none or stays ambiguous ("p", "m").
StyleKind length_unit_code(const char* text);
inline StyleKind unit_code_of(const char* text) { return length_unit_code(text); }

// Rounds half away from zero into the 32-bit range; NaN gives 0.
int32_t round_to_int32(double value);
