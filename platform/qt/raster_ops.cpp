/*
 * Writes pixels straight into a DC's target image. surface_of collects the image and its clip
 * rectangles, and paint_of turns a brush into pixels suited to that DC. The fill functions and
 * plot take these, cut the shape to the clip and combine each pixel with what is there through a
 * raster operation. Results are forced opaque, since the operations would otherwise also change
 * the alpha byte.
 */
#include "platform/qt/raster_ops.h"

#include <algorithm>

#include "platform/qt/dc_state.h"
#include "platform/qt/drawing.h"
#include "platform/qt/gdi_object_data.h"
#include "platform/qt/system_values.h"

namespace win::detail {

// Picks black or white by weighted brightness, with 128 as the threshold: pure green gives 255 *
// 59 / 100 = 150 and turns white, pure red gives 76 and turns black.
uint32_t mono_pixel(uint32_t p) {
  uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  return (r * 30 + g * 59 + b * 11) / 100 >= 128 ? 0xFFFFFFFFu : kOpaque;
}

uint32_t apply_rop2(int rop2, uint32_t pen, uint32_t dst) {
  switch (rop2) {
    case R2_COPYPEN:
      return pen | kOpaque;
    case R2_XORPEN:
      return (pen ^ dst) | kOpaque;
    case R2_NOP:
      return dst | kOpaque;
    default:
      break;
  }
  // Bit (P << 1 | D) of the code minus one gives the result bit.
  unsigned c = static_cast<unsigned>(rop2 - 1);
  // R2_NOT is 6, so c is 5: bits 0 and 2 add ~pen & ~dst and pen & ~dst, which together are ~dst.
  uint32_t r = 0;
  if (c & 1) r |= ~pen & ~dst;
  if (c & 2) r |= ~pen & dst;
  if (c & 4) r |= pen & ~dst;
  if (c & 8) r |= pen & dst;
  return r | kOpaque;
}

uint32_t apply_rop3(DWORD rop, uint32_t pat, uint32_t src, uint32_t dst) {
  switch (rop) {
    case SRCCOPY:
      return src | kOpaque;
    case PATCOPY:
      return pat | kOpaque;
    default:
      break;
  }
  // Bit (P << 2 | S << 1 | D) of the operation's index gives the result bit.
  unsigned index = (rop >> 16) & 0xFF;
  // Each set bit of the index adds one combination of the three inputs. SRCAND has index 0x88,
  // bits 3 and 7: source and destination both set, whatever the pattern, so src & dst.
  uint32_t r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!((index >> i) & 1)) continue;
    r |= ((i & 4) ? pat : ~pat) & ((i & 2) ? src : ~src) & ((i & 1) ? dst : ~dst);
  }
  return r | kOpaque;
}

bool rop3_uses_source(DWORD rop) {
  unsigned index = (rop >> 16) & 0xFF;
  // Compares the result bits that differ only in the source, two places apart; 0x33 keeps one of
  // each pair. PATCOPY, 0xF0, gives 0x3C ^ 0xF0 = 0xCC, and masked that is 0: no source.
  return (((index >> 2) ^ index) & 0x33) != 0;
}

bool rop3_uses_pattern(DWORD rop) {
  unsigned index = (rop >> 16) & 0xFF;
  // The same test for the pattern, whose bits lie four places apart.
  return (((index >> 4) ^ index) & 0x0F) != 0;
}

namespace {

// Rows are handled as 32-bit pixels, so other formats are refused and get a surface without an
// image or clip.
bool drawable_format(const QImage& image) {
  switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
      return true;
    default:
      return false;
  }
}

}  // namespace

namespace {

Surface surface_with_clip(DeviceContext& dc, const QRegion* cut) {
  Surface s;
  QImage* image = target_image(dc);
  if (!image || image->isNull() || !drawable_format(*image)) return s;
  s.image = image;
  s.mono = target_is_mono(dc);
  QRegion clip = device_clip(dc);
  if (cut) clip &= *cut;
  s.clip.assign(clip.begin(), clip.end());
  s.bounds = clip.boundingRect();
  return s;
}

}  // namespace

Surface surface_of(DeviceContext& dc) { return surface_with_clip(dc, nullptr); }
Surface surface_of(DeviceContext& dc, const QRegion& cut) { return surface_with_clip(dc, &cut); }

uint32_t picture_pixel(const DeviceContext& dc, COLORREF color) {
  uint32_t p = pixel_of(color);
  return target_is_mono(dc) ? mono_pixel(p) : p;
}

Paint paint_of(const DeviceContext& dc, const BrushData* brush) {
  Paint paint;
  if (!brush) return paint;
  bool mono = target_is_mono(dc);
  switch (brush->style) {
    case BrushStyle::Null:
      return paint;
    case BrushStyle::Solid:
      return Paint::solid(picture_pixel(dc, brush->color));
    case BrushStyle::SysColor:
      return Paint::solid(picture_pixel(dc, get_sys_color(brush->sys_index)));
    case BrushStyle::Pattern:
      break;
  }
  paint.kind = Paint::Kind::Pattern;
  // The pattern is anchored to the brush origin and not to the shape, so neighbouring fills join
  // up.
  paint.origin = dc.state.brush_org;
  uint32_t fore = pixel_of(dc.state.text_color), back = pixel_of(dc.state.bk_color);
  for (size_t i = 0; i < paint.pattern.size(); ++i) {
    uint32_t p = brush->pattern[i];
    // A monochrome pattern takes the DC's colours: black pixels become the text colour, others the
    // background colour.
    if (brush->pattern_mono) p = (p & 0xFFFFFF) ? back : fore;
    paint.pattern[i] = mono ? mono_pixel(p) : p | kOpaque;
  }
  return paint;
}

bool clip_contains(const Surface& s, int x, int y) {
  // The bounding box turns away most far points before the rectangles are searched.
  if (!s.bounds.contains(x, y)) return false;
  for (const QRect& r : s.clip)
    if (r.contains(x, y)) return true;
  return false;
}

void plot(Surface& s, int x, int y, uint32_t pixel, int rop2) {
  if (!clip_contains(s, x, y)) return;
  uint32_t* p = s.row(y) + x;
  *p = apply_rop2(rop2, pixel, *p);
}

namespace {

void span_in_row(uint32_t* row, int y, int a, int b, const Paint& paint, int rop2) {
  // A plain copy does not depend on the old pixel, so the row is filled in one go.
  if (paint.kind == Paint::Kind::Solid && rop2 == R2_COPYPEN) {
    std::fill(row + a, row + b, paint.color | kOpaque);
    return;
  }
  for (int x = a; x < b; ++x) row[x] = apply_rop2(rop2, paint.at(x, y), row[x]);
}

}  // namespace

// x1 is exclusive and QRect's right is inclusive, hence the + 1: a span from 5 to 20 against a
// clip of columns 0 to 9 fills 5 to 9. A region's rectangles do not overlap, so an XOR touches
// each pixel once.
void fill_span(Surface& s, int y, int x0, int x1, const Paint& paint, int rop2) {
  if (paint.kind == Paint::Kind::None || y < s.bounds.top() || y > s.bounds.bottom() || x0 >= x1) return;
  for (const QRect& r : s.clip) {
    if (y < r.top() || y > r.bottom()) continue;
    int a = std::max(x0, r.left()), b = std::min(x1, r.right() + 1);
    if (a < b) span_in_row(s.row(y), y, a, b, paint, rop2);
  }
}

void fill_rect(Surface& s, const QRect& rect, const Paint& paint, int rop2) {
  if (paint.kind == Paint::Kind::None || rect.isEmpty()) return;
  for (const QRect& c : s.clip) {
    QRect r = c & rect;
    if (r.isEmpty()) continue;
    for (int y = r.top(); y <= r.bottom(); ++y) span_in_row(s.row(y), y, r.left(), r.right() + 1, paint, rop2);
  }
}

// The source is fixed at 0, so this suits operations for which rop3_uses_source is false. Unlike
// fill_rect it goes on without a brush, as an operation may need only the destination.
void fill_rect_rop3(Surface& s, const QRect& rect, const Paint& paint, DWORD rop) {
  if (rect.isEmpty()) return;
  for (const QRect& c : s.clip) {
    QRect r = c & rect;
    if (r.isEmpty()) continue;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      uint32_t* row = s.row(y);
      for (int x = r.left(); x <= r.right(); ++x) row[x] = apply_rop3(rop, paint.at(x, y), 0, row[x]);
    }
  }
}

}  // namespace win::detail
