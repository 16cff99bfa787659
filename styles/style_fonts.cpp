/*
 * Answers font questions from a list of face names and arithmetic on the device resolution, so
 * that styles can be measured without a real font. A lookup goes to the installed answerer, or to
 * one shared fallback while none is installed. In the fallback, point sizes become pixel heights
 * through mul_div, and both line height and descent are derived from that height.
 */
#include "styles/style_fonts.h"

#include <cstdlib>
#include <limits>

#include "libnvlocal/memory.h"
#include "libnvlocal/rc_entries.h"
#include "libnvlocal/rc_lookup.h"
#include "libnvlocal/rc_readers.h"

namespace {

// Nothing here deletes the installed object, so it must be replaced before it is destroyed.
StyleFonts* installed = nullptr;

}  // namespace

StyleFonts::~StyleFonts() = default;

StyleFonts& style_fonts() {
  if (installed) return *installed;
  // Made by the first call that finds nothing installed; its settings are read at that moment and
  // kept.
  static FixedStyleFonts fixed;
  return fixed;
}

StyleFonts* set_style_fonts(StyleFonts* fonts) {
  StyleFonts* previous = installed;
  installed = fonts;
  return previous;
}

int mul_div(int a, int b, int c) {
  if (c == 0) return -1;
  // Adding half the divisor before the truncating division rounds halves away from zero: for -5 *
  // 1 / 2 the magnitude is 5 + 1 = 6, the quotient 3 and the result -3.
  int64_t product = static_cast<int64_t>(a) * b;
  int64_t half = (c < 0 ? -static_cast<int64_t>(c) : c) / 2;
  bool negative = (product < 0) != (c < 0);
  int64_t magnitude = (product < 0 ? -product : product) + half;
  int64_t quotient = magnitude / (c < 0 ? -static_cast<int64_t>(c) : c);
  if (negative) quotient = -quotient;
  if (quotient > std::numeric_limits<int>::max() || quotient < std::numeric_limits<int>::min())
    return -1;
  return static_cast<int>(quotient);
}

// The settings are read only once the configuration has started: the
// default answerer may be asked first by a tool that has none.
FixedStyleFonts::FixedStyleFonts() : default_size_(12) {
  std::string first = "helvetica";
  if (rc_initialised()) {
    default_size_ = getrc_int_bounded("default_font_size", 12, 6, 32767);
    first = getrc_string("default_font_name", "helvetica").value_or("helvetica");
  }
  // The configured name goes in first so that it gets index 0, the default face. Each name is
  // looked up among those already added, so a configured "Serif" leaves three faces, not four.
  for (const char* name : {first.c_str(), "serif", "sans-serif", "monospace"})
    if (faceIndex(name) == kNoFace) faces_.emplace_back(name);
}

int FixedStyleFonts::faceCount() { return static_cast<int>(faces_.size()); }

const char* FixedStyleFonts::faceName(int index) {
  if (index == -1) return "System";
  if (index < 0 || index >= faceCount()) return nullptr;
  return faces_[static_cast<size_t>(index)].c_str();
}

uint16_t FixedStyleFonts::faceIndex(const char* name) {
  if (!name) return kNoFace;
  for (size_t i = 0; i < faces_.size(); ++i)
    if (local_strnicmp(faces_[i].c_str(), name, faces_[i].size() + 1) == 0)
      return static_cast<uint16_t>(i);
  return kNoFace;
}

int FixedStyleFonts::defaultFace() { return faces_.empty() ? -1 : 0; }

int FixedStyleFonts::pixelHeight(int size) const {
  return resolution_.printing ? size : mul_div(size, resolution_.y, 72);
}

int FixedStyleFonts::lineHeight(int face, int size, int, unsigned) {
  if (face == -1) return default_size_ + 2;
  int h = pixelHeight(size);
  // The quarter is rounded up and must stay equal to descent(): 12 points at 96 pixels per inch
  // give h = 16, descent 4 and line height 20.
  return h + (h + 3) / 4;
}

int FixedStyleFonts::descent(int face, int size, int, unsigned) {
  int h = pixelHeight(face == -1 ? default_size_ : size);
  return (h + 3) / 4;
}

DeviceResolution FixedStyleFonts::deviceResolution() { return resolution_; }

void FixedStyleFonts::setResolution(int x, int y, bool printing) {
  resolution_.x = x;
  resolution_.y = y;
  resolution_.printing = printing;
}
