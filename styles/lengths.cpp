/*
 * Converts lengths between style units, internal units of 1152 to the inch and device pixels, and
 * recognises unit names. Conversions that depend on the device ask style_fonts() for its
 * resolution each time, so the same length can give another result once the device changes or
 * printing starts. Results turned into integers are held within the 32-bit range instead of
 * wrapping.
 */
#include "styles/lengths.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace {

DeviceResolution resolution;

// Casting a double outside the int32 range is undefined, so the limits are tested first; NaN would
// fail both comparisons and is turned into 0 before them.
int32_t clamp_to_int32(double truncated) {
  if (std::isnan(truncated)) return 0;
  if (truncated >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (truncated <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(truncated);
}

// Never below 1, because units_per_pixel divides by it.
int pixels_per_inch(bool vertical) {
  const DeviceResolution& r = refresh_device_resolution();
  int ppi = vertical ? r.y : r.x;
  return ppi < 1 ? 1 : ppi;
}

// Internal units per pixel, an integer as the layout has always used it.
int units_per_pixel(bool vertical) {
  // The division drops the remainder: 96 pixels per inch give 12 units, but 120 give 9, so there
  // 120 pixels make 1080 units while one inch makes 1152. Above 1152 the quotient is 0 and is
  // raised to 1, which keeps the divisions by it valid.
  int factor = 1152 / pixels_per_inch(vertical);
  return factor < 1 ? 1 : factor;
}

// Unit names raced by prefix, in this order.
struct UnitName {
  const char* name;
  StyleKind kind;
};
// A unit is settled by its shortest unambiguous beginning, so a new name can make spellings
// ambiguous that work today: "i" alone now means inches because no other name starts with it.
constexpr UnitName kUnitNames[] = {
    {"%", StyleKind::Percent},       {"mm", StyleKind::Millimetres},
    {"cm", StyleKind::Centimetres},  {"percent", StyleKind::Percent},
    {"point", StyleKind::Points},    {"pt", StyleKind::Points},
    {"pixel", StyleKind::Pixels},    {"pica", StyleKind::Picas},
    {"mill", StyleKind::Millimetres}, {"mu", StyleKind::MachineUnits},
    {"machine", StyleKind::MachineUnits}, {"u", StyleKind::MachineUnits},
    {"cent", StyleKind::Centimetres}, {"inch", StyleKind::Inches},
};
constexpr size_t kUnitCount = std::size(kUnitNames);

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

const DeviceResolution& refresh_device_resolution() {
  DeviceResolution asked = style_fonts().deviceResolution();
  // At 72 per inch a pixel is 1152 / 72 = 16 internal units, the same as a point.
  if (asked.printing) {
    asked.x = 72;
    asked.y = 72;
  }
  resolution = asked;
  return resolution;
}

// Answers what the last refresh stored, without asking the device again.
const DeviceResolution& device_resolution() { return resolution; }

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t round_to_int32(double value) {
  return clamp_to_int32(std::trunc(value > 0 ? value + 0.5 : value - 0.5));
}

int32_t to_internal_units(double value, StyleKind kind, bool vertical) {
  switch (kind) {
    case StyleKind::Pixels:
    case StyleKind::PositionCount:
      return round_to_int32(value * units_per_pixel(vertical));
    case StyleKind::Points:
      // A point is 1152 / 72 = 16 units. Unlike the other lengths it is cut off and not rounded:
      // 10.55 points are 168.8 units and give 168.
      return clamp_to_int32(std::trunc(value * 16.0));
    case StyleKind::Picas:
      return round_to_int32(value * 1152 / 6.0);
    case StyleKind::Millimetres:
      return round_to_int32(value * 1152 / 25.4);
    case StyleKind::Centimetres:
      return round_to_int32(value * 1152 / 2.54);
    case StyleKind::Inches:
      return round_to_int32(value * 1152);
    case StyleKind::MachineUnits:
    case StyleKind::Percent:
    case StyleKind::AdoptCurrent:
    case StyleKind::Boolean:
    case StyleKind::Enumeration:
    case StyleKind::FaceIndex:
    case StyleKind::FontStyle:
    case StyleKind::String:
      break;
  }
  // Machine units are internal units already, and the kinds that are not lengths pass through as
  // plain numbers.
  return round_to_int32(value);
}

int32_t to_device_pixels(double value, StyleKind kind, bool vertical) {
  switch (kind) {
    case StyleKind::Pixels:
    case StyleKind::PositionCount:
      return round_to_int32(value);
    case StyleKind::Picas:
      return round_to_int32(value * pixels_per_inch(vertical) / 6.0);
    case StyleKind::Millimetres:
      return round_to_int32(value * pixels_per_inch(vertical) / 25.4);
    case StyleKind::Centimetres:
      return round_to_int32(value * pixels_per_inch(vertical) / 2.54);
    case StyleKind::Inches:
      return round_to_int32(value * pixels_per_inch(vertical));
    case StyleKind::MachineUnits:
      // Divides by the same whole factor that pixels are multiplied by, so a pixel count survives
      // the trip through internal units.
      return round_to_int32(value / units_per_pixel(vertical));
    case StyleKind::Points:
    case StyleKind::Percent:
    case StyleKind::AdoptCurrent:
    case StyleKind::Boolean:
    case StyleKind::Enumeration:
    case StyleKind::FaceIndex:
    case StyleKind::FontStyle:
    case StyleKind::String:
      break;
  }
  // Points arrive here together with the kinds that are not lengths, and all are read as points:
  // 12 at 96 pixels per inch gives 16.
  return round_to_int32(value * pixels_per_inch(vertical) / 72.0);
}

// The result is not rounded, so fractions survive: 168 units are 10.5 points.
double from_internal_units(int32_t units, StyleKind kind, bool vertical) {
  double u = units;
  switch (kind) {
    case StyleKind::Pixels:
    case StyleKind::PositionCount:
      return u / units_per_pixel(vertical);
    case StyleKind::Points:
      return u * 72 / 1152;
    case StyleKind::Picas:
      return u * 6 / 1152;
    case StyleKind::Millimetres:
      return u * 25.4 / 1152;
    case StyleKind::Centimetres:
      return u * 2.54 / 1152;
    case StyleKind::Inches:
      return u / 1152;
    case StyleKind::MachineUnits:
    case StyleKind::Percent:
    case StyleKind::AdoptCurrent:
    case StyleKind::Boolean:
    case StyleKind::Enumeration:
    case StyleKind::FaceIndex:
    case StyleKind::FontStyle:
    case StyleKind::String:
      break;
  }
  return u;
}

// Each position drops the names that differ there (or have ended); the
// first position that leaves exactly one name decides.
StyleKind length_unit_code(const char* text) {
  // Position count is the answer whenever no unit is recognised: for null, for empty text, for a
  // mismatch and for text that ends while several names are left.
  if (!text) return StyleKind::PositionCount;
  bool in_race[kUnitCount];
  for (bool& in : in_race) in = true;
  for (size_t i = 0; text[i]; ++i) {
    char c = ascii_lower(text[i]);
    size_t left = 0, last = 0;
    for (size_t n = 0; n < kUnitCount; ++n) {
      if (!in_race[n]) continue;
      const char* name = kUnitNames[n].name;
      // A name still in the race matched every earlier position, so it is
      // at least i characters long.
      in_race[n] = name[i] != '\0' && name[i] == c;
      if (in_race[n]) {
        ++left;
        last = n;
      }
    }
    // What follows the deciding character is not looked at. "pix" leaves only pixel at its third
    // letter, while "pi" ends with pixel and pica both in the race and so names no unit.
    if (left == 1) return kUnitNames[last].kind;
    if (left == 0) break;
  }
  return StyleKind::PositionCount;
}
