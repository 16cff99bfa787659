// Pixel work on 32-bit pictures (private to the drawing modules): colours,
// raster operations, and spans and rectangles cut to a clip.
//
// Pixels are 0xAARRGGBB words; every written pixel gets alpha 0xFF.  Raster
// operations are bitwise on the colour bits, so their algebra is exact
// (XOR twice restores).  A Surface is made for one drawing call: the
// picture and the clip rectangles, already cut to the picture, so spans
// and rectangles handed in may lie anywhere.
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>

#include <array>
#include <vector>

#include "platform/qt/win_types.h"

namespace win::detail {

struct DeviceContext;
struct BrushData;

constexpr uint32_t kOpaque = 0xFF000000u;

// COLORREF (0x00BBGGRR, palette flags ignored) to a pixel and back.
inline uint32_t pixel_of(COLORREF c) {
  return kOpaque | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF colorref_of(uint32_t p) { return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16); }
// The black or white a colour becomes on a monochrome picture.
uint32_t mono_pixel(uint32_t pixel);

// ROP2 codes R2_BLACK .. R2_WHITE on a pen pixel and a picture pixel.
uint32_t apply_rop2(int rop2, uint32_t pen, uint32_t dst);
// A ternary raster operation (its index in bits 16..23) on pattern,
// source and destination.
uint32_t apply_rop3(DWORD rop, uint32_t pat, uint32_t src, uint32_t dst);
// Whether the operation reads the source / the pattern.
bool rop3_uses_source(DWORD rop);
bool rop3_uses_pattern(DWORD rop);

// What a fill paints: nothing, one pixel value, or an 8 x 8 pattern
// anchored at the brush origin (device pixels).
struct Paint {
  enum class Kind { None, Solid, Pattern } kind = Kind::None;
  uint32_t color = 0;
  std::array<uint32_t, 64> pattern{};
  POINT origin;
  uint32_t at(int x, int y) const {
    if (kind != Kind::Pattern) return color;
    return pattern[static_cast<size_t>(((y - origin.y) & 7) * 8 + ((x - origin.x) & 7))];
  }
  static Paint solid(uint32_t pixel) {
    Paint p;
    p.kind = Kind::Solid;
    p.color = pixel;
    return p;
  }
};

struct Surface {
  QImage* image = nullptr;
  std::vector<QRect> clip;  // cut to the picture; empty = nothing drawable
  QRect bounds;             // around clip
  bool mono = false;
  bool empty() const { return clip.empty(); }
  uint32_t* row(int y) { return reinterpret_cast<uint32_t*>(image->scanLine(y)); }
};

// The surface of a DC for one call (empty when it has no picture).
Surface surface_of(DeviceContext& dc);
// The same, further cut to a device-pixel region.
Surface surface_of(DeviceContext& dc, const QRegion& cut);

// The paint of a brush in a DC: colours as the picture takes them (black or
// white on a monochrome picture; a monochrome pattern in the DC's text and
// background colours).
Paint paint_of(const DeviceContext& dc, const BrushData* brush);
// A pen or text colour as the picture takes it.
uint32_t picture_pixel(const DeviceContext& dc, COLORREF color);

// Fill [x0, x1) on row y / a rectangle, through a ROP2 or a ROP3 with the
// paint as pattern (no source).
void fill_span(Surface& s, int y, int x0, int x1, const Paint& paint, int rop2);
void fill_rect(Surface& s, const QRect& r, const Paint& paint, int rop2);
void fill_rect_rop3(Surface& s, const QRect& r, const Paint& paint, DWORD rop);
void plot(Surface& s, int x, int y, uint32_t pixel, int rop2);
bool clip_contains(const Surface& s, int x, int y);

}  // namespace win::detail
