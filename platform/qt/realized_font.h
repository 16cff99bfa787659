// A font made ready for one height in device pixels (private to the font
// and text modules): the Qt font, the glyph of each code page 1252 byte,
// the integer advance of each byte, and the metrics.
#pragma once

#include <QFont>
#include <QRawFont>

#include <array>

#include "platform/qt/fonts.h"

namespace win::detail {

struct FontData;
struct DeviceContext;

struct RealizedFont {
  QFont font;
  QRawFont raw;
  std::array<quint32, 256> glyphs{};
  std::array<int, 256> widths{};
  TEXTMETRIC metrics;
  int underline_offset = 0;  // below the baseline
  int strike_offset = 0;     // above the baseline
  int line_width = 1;
};

// The realisation of a font at a device height (signed as in LOGFONT:
// negative = character height, positive = cell height, 0 = default).
const RealizedFont& realize(FontData& font, int device_height);

// The font a DC measures and draws with (its selected one, or the system
// font when that is gone), at the DC's device height.
const RealizedFont* dc_font(DeviceContext& dc);
// The advance of a byte in the DC's logical units.
int logical_width(const DeviceContext& dc, const RealizedFont& font, unsigned char byte);

// The character a byte draws and measures as.
char16_t display_char(unsigned char byte);

}  // namespace win::detail
