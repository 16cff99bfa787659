// Conversions between lengths, internal units and device pixels; unit
// names; the fixed fonts that answer until the font cache exists.
#include "styles/lengths.h"

#include <cmath>
#include <limits>

#include "libnvlocal/rc_save.h"
#include "styles_test_support.h"

namespace {

using styles_test::StylesTest;
using K = StyleKind;

// Results too large for 32 bits stop at these ends: 1e12 inches and an infinite length give kMax,
// -1e12 pixels give kMin. NaN gives 0 instead.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// A resolution to install before converting, in dots per inch for each axis.
struct Device {
  int x, y;
  bool printing;
};
// Units per pixel are 1152 divided by the resolution with the fraction dropped: 1152 / 96 is 12,
// 1152 / 120 is 9.6 and becomes 9, and the printing resolution of 72 gives 16.
constexpr Device k96{96, 96, false};
constexpr Device k120{120, 120, false};
constexpr Device kPrint{96, 120, true};  // printing makes both 72
constexpr Device kTall{96, 120, false};  // vertical lengths use y

using LengthsTest = StylesTest;

// One point is 16 units, so 10.3 points make 164.8 and are cut to 164. Machine units round to
// nearest with halves going away from zero, so 0.5 becomes 1 and -0.5 becomes -1. Pixels go
// through the whole-number factor, which is why 10 pixels at 120 give 90 units and not 96.
TEST_F(LengthsTest, ToInternalUnits) {
  struct Case {
    Device device;
    double value;
    K kind;
    bool vertical;
    int32_t units;
  } cases[] = {
      {k96, 1, K::Inches, false, 1152},
      {k96, 12, K::Points, false, 192},
      {k96, 10.3, K::Points, false, 164},    // points truncate
      {k96, -10.3, K::Points, false, -164},  // toward zero
      {k96, -0.4, K::MachineUnits, false, 0},
      {k96, 0.5, K::MachineUnits, false, 1},
      {k96, -0.5, K::MachineUnits, false, -1},
      {k96, 10, K::Pixels, false, 120},
      {k120, 10, K::Pixels, false, 90},
      {kPrint, 10, K::Pixels, true, 160},
      {kTall, 10, K::Pixels, false, 120},
      {kTall, 10, K::Pixels, true, 90},
      {k96, 2.5, K::PositionCount, false, 30},
      {k96, 1, K::Picas, false, 192},
      {k96, 25.4, K::Millimetres, false, 1152},
      {k96, 2.54, K::Centimetres, false, 1152},
      {k96, 50.5, K::Percent, false, 51},
      {k96, 1e12, K::Inches, false, kMax},  // kept within 32 bits
      {k96, -1e12, K::Pixels, false, kMin},
      {k96, 1e12, K::Points, false, kMax},
      {k96, INFINITY, K::Points, false, kMax},
      {k96, NAN, K::Inches, false, 0},
      {k96, NAN, K::Points, false, 0},
  };
  for (const Case& c : cases) {
    // The conversions take no device argument but use the resolution of the installed fonts, so it
    // has to be set before each call.
    fonts_->setResolution(c.device.x, c.device.y, c.device.printing);
    EXPECT_EQ(to_internal_units(c.value, c.kind, c.vertical), c.units)
        << c.value << " kind " << int(c.kind) << " at " << c.device.x << "x" << c.device.y;
  }
}

// Points and inches scale straight by the resolution: 12 points at 120 are 12 * 120 / 72 = 20
// pixels, where a detour through units would give 192 / 9, about 21. Machine units do use the
// factor, so 1152 of them are 128 pixels at 120 although one inch is 120.
TEST_F(LengthsTest, ToDevicePixels) {
  struct Case {
    Device device;
    double value;
    K kind;
    bool vertical;
    int32_t pixels;
  } cases[] = {
      {k96, 12, K::Points, false, 16},
      {k120, 12, K::Points, false, 20},
      {kPrint, 12, K::Points, false, 12},  // one point is one pixel
      {kPrint, 1, K::Points, true, 1},
      {k96, 1, K::Inches, false, 96},
      {k120, 1, K::Inches, false, 120},
      {kPrint, 1, K::Inches, false, 72},
      {k96, 1152, K::MachineUnits, false, 96},
      {k120, 1152, K::MachineUnits, false, 128},  // the factor is the integer 9
      {k96, 10, K::Pixels, false, 10},
      {k96, -0.5, K::Pixels, false, -1},
      {k96, 1, K::Picas, false, 16},
      {k96, 25.4, K::Millimetres, false, 96},
      {k96, 2.54, K::Centimetres, false, 96},
      {kTall, 1, K::Inches, true, 120},
      {k96, 1e300, K::Inches, false, kMax},
  };
  for (const Case& c : cases) {
    fonts_->setResolution(c.device.x, c.device.y, c.device.printing);
    EXPECT_EQ(to_device_pixels(c.value, c.kind, c.vertical), c.pixels)
        << c.value << " kind " << int(c.kind) << " at " << c.device.x << "x" << c.device.y;
  }
}

// The way back divides by the same factor and keeps the fraction, so 120 units at 120 are 120 / 9,
// about 13.33 pixels.
TEST_F(LengthsTest, FromInternalUnits) {
  struct Case {
    Device device;
    int32_t units;
    K kind;
    double value;
  } cases[] = {
      {k96, 120, K::Pixels, 10},       {k120, 120, K::Pixels, 120.0 / 9},
      {kPrint, 160, K::Pixels, 10},    {k96, 192, K::Points, 12},
      {k96, 192, K::Picas, 1},         {k96, 1152, K::Millimetres, 25.4},
      {k96, 1152, K::Centimetres, 2.54}, {k96, 576, K::Inches, 0.5},
      {k96, 77, K::Percent, 77},       {k96, 77, K::MachineUnits, 77},
  };
  for (const Case& c : cases) {
    fonts_->setResolution(c.device.x, c.device.y, c.device.printing);
    EXPECT_DOUBLE_EQ(from_internal_units(c.units, c.kind, false), c.value) << c.units;
  }
}

// A device that reports no resolution, or one finer than the internal
// unit, still converts without dividing by zero.
TEST_F(LengthsTest, OddResolutionsNeverDivideByZero) {
  // Zero acts like one pixel per inch, which makes a pixel 1152 units.
  fonts_->setResolution(0, 0, false);
  EXPECT_EQ(to_internal_units(1, K::Pixels, false), 1152);
  EXPECT_EQ(to_device_pixels(1152, K::MachineUnits, false), 1);
  EXPECT_EQ(from_internal_units(1152, K::Pixels, false), 1);
  // 1152 / 2400 is 0 in whole numbers, so the factor is held at 1 and three pixels equal three
  // units. Inches bypass the factor and still give 2400 pixels.
  fonts_->setResolution(2400, 2400, false);
  EXPECT_EQ(to_internal_units(3, K::Pixels, false), 3);
  EXPECT_EQ(to_device_pixels(3, K::MachineUnits, false), 3);
  EXPECT_EQ(to_device_pixels(1, K::Inches, false), 2400);
}

// Letters are matched in turn, ignoring case, and the answer is fixed as soon as a single unit
// remains possible. Text that ends while several are possible, or that fits none, gives
// PositionCount, as do empty and null text.
TEST_F(LengthsTest, UnitNamesRaceByPrefix) {
  struct Case {
    const char* text;
    K kind;
  } cases[] = {
      {"Points", K::Points},
      {"pt", K::Points},
      {"PICAS", K::Picas},
      {"pixels", K::Pixels},
      {"millimeters", K::Millimetres},
      {"mm", K::Millimetres},
      {"centimeters", K::Centimetres},
      {"cm", K::Centimetres},
      {"inches", K::Inches},
      {"in", K::Inches},
      {"machine", K::MachineUnits},
      {"mu", K::MachineUnits},
      {"u", K::MachineUnits},
      {"units", K::MachineUnits},
      {"%", K::Percent},
      {"percent", K::Percent},
      {"pe", K::Percent},
      {"p", K::PositionCount},  // point, pt, pixel, pica, percent remain
      {"m", K::PositionCount},  // mm, mill, mu, machine remain
      {"pi", K::PositionCount},  // pixel, pica remain
      {"x", K::PositionCount},
      {"", K::PositionCount},
      {"position", K::Points},  // decided at "po"
      {"mmx", K::Millimetres},  // decided before the x
  };
  for (const Case& c : cases) EXPECT_EQ(length_unit_code(c.text), c.kind) << c.text;
  EXPECT_EQ(unit_code_of("Inches"), K::Inches);
  EXPECT_EQ(length_unit_code(nullptr), K::PositionCount);
}

// 10 * 96 / 72 is 13.33 and gives 13; 3 / -2 is -1.5 and gives -2. A zero divisor or a result
// beyond 32 bits, such as 2^30 * 8, gives -1, the same value that -1 / 2 rounds to.
TEST_F(LengthsTest, MulDivRoundsHalfAwayFromZero) {
  struct Case {
    int a, b, c, result;
  } cases[] = {
      {10, 96, 72, 13}, {-10, 96, 72, -13}, {1, 1, 2, 1},  {-1, 1, 2, -1},
      {3, 1, -2, -2},   {5, 7, 0, -1},      {1 << 30, 8, 1, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(mul_div(c.a, c.b, c.c), c.result) << c.a << " " << c.b << " " << c.c;
}

TEST_F(LengthsTest, FixedFontsFacesAndMetrics) {
  EXPECT_EQ(fonts_->faceCount(), 4);
  EXPECT_STREQ(fonts_->faceName(0), "helvetica");
  EXPECT_STREQ(fonts_->faceName(3), "monospace");
  EXPECT_STREQ(fonts_->faceName(-1), "System");
  EXPECT_EQ(fonts_->faceName(4), nullptr);
  EXPECT_EQ(fonts_->faceIndex("Serif"), 1);
  EXPECT_EQ(fonts_->faceIndex("Arial"), StyleFonts::kNoFace);
  EXPECT_EQ(fonts_->defaultFace(), 0);
  EXPECT_EQ(fonts_->pixelHeight(10), 13);  // MulDiv rounds
  EXPECT_EQ(fonts_->lineHeight(0, 12, 1, font_flags::kBold), 20);
  EXPECT_EQ(fonts_->descent(2, 12, 0, 0), 4);
  // The size of 40 has no effect for face -1; 14 means a default size of 12.
  EXPECT_EQ(fonts_->lineHeight(-1, 40, 1, 0), 14);  // default size + 2
  fonts_->setResolution(96, 96, true);
  EXPECT_EQ(fonts_->pixelHeight(10), 10);

  setrc("default_font_name", "Serif");
  setrc("default_font_size", "20");
  // Made after both settings so that it can see them: the named font takes index 0, and the height
  // for face -1 becomes 20 + 2.
  FixedStyleFonts configured;
  EXPECT_EQ(configured.faceCount(), 3);
  EXPECT_STREQ(configured.faceName(0), "Serif");
  EXPECT_EQ(configured.lineHeight(-1, 12, 1, 0), 22);
}

TEST_F(LengthsTest, ConversionsAskTheInstalledFonts) {
  fonts_->setResolution(120, 96, false);
  EXPECT_EQ(refresh_device_resolution().x, 120);
  // Dropping the test's fonts has to bring back 96 without a refresh call here: one pixel is 12
  // units again, where 120 would give 9.
  set_style_fonts(nullptr);  // the default fixed fonts
  EXPECT_EQ(to_internal_units(1, K::Pixels, false), 12);
  EXPECT_EQ(device_resolution().x, 96);
}

}  // namespace
