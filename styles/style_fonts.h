// StyleFonts: what the styles layer asks of the program's font cache.
//
// The font cache (font_cache.h) answers with the platform's real fonts;
// the style values ask only through this interface, so they can also be
// measured without any font.  One program-wide answerer is installed (the
// font cache installs itself when it is made); until then FixedStyleFonts
// answers without any font.
//
// Faces are numbered from 0 in the order they became known; index -1 is
// the system's stock font ("System").  Font style flags: bold 0x0001,
// italic 0x0002, underline 0x0004, strike-out 0x4000.  Quality 1 is proof
// quality, anything else draft.
//
// The device resolution is that of the device layout measures on: the
// screen, or a printer whose mapping (printing = true) makes one pixel one
// point, so that both resolutions then count as 72.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace font_flags {
constexpr unsigned kBold = 0x0001;
constexpr unsigned kItalic = 0x0002;
constexpr unsigned kUnderline = 0x0004;
constexpr unsigned kStrikeOut = 0x4000;
}  // namespace font_flags

struct DeviceResolution {
  int x = 96;  // pixels per inch
  int y = 96;
  bool printing = false;
};

class StyleFonts {
 public:
  static constexpr uint16_t kNoFace = 0xFFFF;

  virtual ~StyleFonts();
  virtual int faceCount() = 0;
  // "System" for -1; null for an index that names no face.
  virtual const char* faceName(int index) = 0;
  // The face's index (names compare without regard to case); kNoFace when
  // unknown.
  virtual uint16_t faceIndex(const char* name) = 0;
  // -1 when the default face was not found (the stock font is used).
  virtual int defaultFace() = 0;
  // Distance between baselines and below the baseline, in device pixels,
  // of the font with these properties (size in points).
  virtual int lineHeight(int face, int size, int quality, unsigned flags) = 0;
  virtual int descent(int face, int size, int quality, unsigned flags) = 0;
  virtual DeviceResolution deviceResolution() = 0;
};

// The installed answerer; the default FixedStyleFonts when none is.
StyleFonts& style_fonts();
// Installs an answerer (null goes back to the default) and answers the one
// it replaces (null for the default).
StyleFonts* set_style_fonts(StyleFonts* fonts);

// a * b / c rounded half away from zero, in 64 bits; -1 when c is 0 or the
// result does not fit 32 bits.
int mul_div(int a, int b, int c);

// Fonts without a font: fixed faces and metrics, the same on every machine.
//
// Faces: the setting `default_font_name` (default "helvetica") as face 0,
// the default face, then "serif", "sans-serif" and "monospace" (a name
// already present is not repeated).  The settings are read when the
// object is made (before the configuration has started, their defaults
// hold).
//
// Metrics, with the pixel height h = mul_div(size, y, 72) (size unchanged
// when printing): descent = (h + 3) / 4 and line height = h + descent;
// the style flags, quality and face do not change them.  For face -1 the
// line height is `default_font_size` + 2 (as the font cache answers for
// the stock font) and the descent that of the default size.
class FixedStyleFonts : public StyleFonts {
 public:
  FixedStyleFonts();
  int faceCount() override;
  const char* faceName(int index) override;
  uint16_t faceIndex(const char* name) override;
  int defaultFace() override;
  int lineHeight(int face, int size, int quality, unsigned flags) override;
  int descent(int face, int size, int quality, unsigned flags) override;
  DeviceResolution deviceResolution() override;

  void setResolution(int x, int y, bool printing);
  int pixelHeight(int size) const;

 private:
  std::vector<std::string> faces_;
  DeviceResolution resolution_;
  int default_size_;
};
