/*
 * Makes bitmaps, copies pixels between device contexts and converts to and from DIB rows. Pixels
 * are held as 32-bit QImage rows whatever depth a bitmap reports, so a monochrome bitmap is a
 * picture of black and white pixels plus a recorded depth of 1. Blits map both rectangles to
 * device pixels, clip the destination, then either copy in place or read a converted source block
 * first and combine it through the raster operation. The DIB calls check format and buffer size
 * before touching caller memory, and share one rule for turning scan lines into picture rows.
 */
#include "platform/qt/bitmaps.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/qt/dc_state.h"
#include "platform/qt/drawing.h"
#include "platform/qt/gdi_object_data.h"
#include "platform/qt/raster_ops.h"

namespace win {

using namespace detail;

namespace {

// Larger bitmaps are refused, so that a bad size cannot exhaust memory.
constexpr int64_t kMaxBitmapPixels = int64_t{1} << 26;
// Both limits apply: 32768 x 2048 is exactly 2^26 pixels and passes, 32768 x 2049 does not. They
// also keep the row and image byte counts worked out below within an int.
constexpr int kMaxBitmapSide = 1 << 15;

bool valid_size(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxBitmapSide && height <= kMaxBitmapSide &&
         int64_t{width} * height <= kMaxBitmapPixels;
}

// The depth is only recorded; the image format is the same for 1 and 32 bits. A null image, as
// when memory runs out, gives the null handle.
HBITMAP add_bitmap(int width, int height, int bits_pixel) {
  BitmapData bm;
  bm.image = QImage(width, height, QImage::Format_RGB32);
  if (bm.image.isNull()) return HBITMAP();
  bm.image.fill(kOpaque);
  bm.bits_pixel = bits_pixel;
  return add_object<HBITMAP>(std::move(bm));
}

}  // namespace

// Adding one less than the unit before dividing rounds up. Nine pixels of 1 bit give 24 / 16 = 1
// word, so 2 bytes; three DIB pixels of 24 bits give 103 / 32 = 3 units, so 12 bytes.
int bitmap_row_bytes(int width, int bits_pixel) { return (width * bits_pixel + 15) / 16 * 2; }
int dib_row_bytes(int width, int bits_pixel) { return (width * bits_pixel + 31) / 32 * 4; }

HBITMAP create_compatible_bitmap(HDC dc, int width, int height) {
  DeviceContext* d = dc_of(dc);
  if (!d) return HBITMAP();
  // Must come before valid_size, which refuses a zero side.
  if (width == 0 || height == 0) return add_bitmap(1, 1, 1);
  if (!valid_size(width, height)) return HBITMAP();
  return add_bitmap(width, height, target_is_mono(*d) ? 1 : 32);
}

HBITMAP create_bitmap(int width, int height, UINT planes, UINT bits_pixel, const void* bits, size_t bits_size) {
  if (planes != 1 || (bits_pixel != 1 && bits_pixel != 32) || !valid_size(width, height)) return HBITMAP();
  int bpp = static_cast<int>(bits_pixel);
  size_t row_bytes = static_cast<size_t>(bitmap_row_bytes(width, bpp));
  // Checked before the bitmap is made, so a refusal leaves no object behind.
  if (bits && bits_size < row_bytes * static_cast<size_t>(height)) return HBITMAP();
  HBITMAP h = add_bitmap(width, height, bpp);
  BitmapData* bm = bitmap_of(h);
  if (!bm || !bits) return h;
  const auto* in = static_cast<const unsigned char*>(bits);
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = in + row_bytes * static_cast<size_t>(y);
    auto* out = reinterpret_cast<uint32_t*>(bm->image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      if (bpp == 1) {
        // The leftmost pixel is the highest bit of its byte: x = 10 reads byte 1, shifted right by
        // 5.
        out[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFFFFu : kOpaque;
      } else {
        uint32_t p;
        // Copied bytewise because the caller's buffer need not be aligned for a uint32_t.
        std::memcpy(&p, row + 4 * x, 4);
        out[x] = p | kOpaque;
      }
    }
  }
  return h;
}

int get_object(HBITMAP bitmap, BITMAP& out) {
  BitmapData* bm = bitmap_of(bitmap);
  if (!bm) return 0;
  out = BITMAP{};
  out.bmWidth = bm->image.width();
  out.bmHeight = bm->image.height();
  out.bmBitsPixel = static_cast<WORD>(bm->bits_pixel);
  // This is the row size of the device format that create_bitmap expects, not that of the QImage.
  // bmBits stays null, so callers get no pointer to the pixels.
  out.bmWidthBytes = bitmap_row_bytes(out.bmWidth, bm->bits_pixel);
  return static_cast<int>(sizeof(BITMAP));
}

namespace {

// The source pixels of a blit, read whole before anything is written and
// already converted to what the destination takes.
struct SourceBlock {
  QRect area;  // destination pixels covered
  std::vector<uint32_t> pixels;
  std::vector<uint8_t> present;  // 0 where the source point lies off its picture
  // Coordinates are destination pixels and must lie inside area; neither accessor checks them.
  uint32_t at(int x, int y) const {
    return pixels[static_cast<size_t>(y - area.top()) * static_cast<size_t>(area.width()) + static_cast<size_t>(x - area.left())];
  }
  bool has(int x, int y) const {
    return present[static_cast<size_t>(y - area.top()) * static_cast<size_t>(area.width()) + static_cast<size_t>(x - area.left())];
  }
};

// Only the low 24 bits are compared, so the opaque bits never decide a match. Between pictures of
// the same kind the colour passes through unchanged.
uint32_t convert_pixel(uint32_t p, bool src_mono, bool dst_mono, uint32_t src_back, uint32_t dst_fore,
                       uint32_t dst_back) {
  if (src_mono && !dst_mono) return (p & 0xFFFFFF) ? dst_back : dst_fore;
  if (!src_mono && dst_mono) return (p & 0xFFFFFF) == (src_back & 0xFFFFFF) ? 0xFFFFFFFFu : kOpaque;
  return p | kOpaque;
}

// Device rectangle with a possibly negative extent: the start column and
// row and the signed sizes.
struct Extent {
  int x, y, w, h;
};

// Both corners are mapped and then subtracted, so the extent carries the DC's scale and changes
// sign if the mapping flips an axis. The sums are made in 64 bits and clamped, so x + w cannot
// overflow.
Extent device_extent(const DcState& s, int x, int y, int w, int h) {
  POINT a = to_device(s, POINT{x, y});
  POINT b = to_device(s, POINT{clamp_coord(int64_t{x} + w), clamp_coord(int64_t{y} + h)});
  return Extent{a.x, a.y, b.x - a.x, b.y - a.y};
}

// A negative extent runs back from its start pixel: x = 3, w = -4 covers
// pixels 0 to 3.
QRect normalised(const Extent& e) {
  int left = e.w < 0 ? e.x + e.w + 1 : e.x, top = e.h < 0 ? e.y + e.h + 1 : e.y;
  return QRect(left, top, std::abs(e.w), std::abs(e.h));
}

// The source position of a destination pixel, along one axis: destination
// pixel i of n maps to source pixel floor((i + 0.5) * m / n) of m,
// counted from the mirrored end when the signs differ.
int source_index(int i, int n, int m) {
  // Both sides are doubled to keep the half pixel in whole numbers. With n = 4 and m = 2, i = 0 to
  // 3 gives 0, 0, 1, 1; with m = -2 it gives 1, 1, 0, 0. n is never 0 here, as stretch_blt returns
  // earlier on an empty area.
  int64_t k = (2 * int64_t{i} + 1) * std::abs(m) / (2 * int64_t{std::abs(n)});
  if ((n < 0) != (m < 0)) k = std::abs(m) - 1 - k;
  return static_cast<int>(k);
}

// Fills one entry for each pixel of area, which is already cut to the destination's bounds.
// Entries whose source point is off the picture keep present at 0, and the caller skips them.
SourceBlock read_source(DeviceContext& dst, const Extent& de, DeviceContext& src, const Extent& se, const QRect& area) {
  SourceBlock block;
  block.area = area;
  size_t n = static_cast<size_t>(area.width()) * static_cast<size_t>(area.height());
  block.pixels.assign(n, 0);
  block.present.assign(n, 0);
  QImage* image = target_image(src);
  if (!image || image->isNull()) return block;
  bool src_mono = target_is_mono(src), dst_mono = target_is_mono(dst);
  uint32_t src_back = pixel_of(src.state.bk_color);
  uint32_t dst_fore = picture_pixel(dst, dst.state.text_color), dst_back = picture_pixel(dst, dst.state.bk_color);
  QRect dr = normalised(de), sr = normalised(se);
  for (int y = area.top(); y <= area.bottom(); ++y) {
    int sy = sr.top() + source_index(y - dr.top(), de.h, se.h);
    if (sy < 0 || sy >= image->height()) continue;
    const auto* row = reinterpret_cast<const uint32_t*>(image->constScanLine(sy));
    for (int x = area.left(); x <= area.right(); ++x) {
      int sx = sr.left() + source_index(x - dr.left(), de.w, se.w);
      if (sx < 0 || sx >= image->width()) continue;
      size_t i = static_cast<size_t>(y - area.top()) * static_cast<size_t>(area.width()) + static_cast<size_t>(x - area.left());
      block.pixels[i] = convert_pixel(row[sx], src_mono, dst_mono, src_back, dst_fore, dst_back);
      block.present[i] = 1;
    }
  }
  return block;
}

// A block transfer between two pictures at the same size and direction:
// each destination pixel reads its source pixel in place.  Toolbar and
// button pictures go this way; a stretch, a mirror or a move within one
// picture takes the general way, which reads the source first.
bool blt_unscaled(DeviceContext& d, const Extent& de, DeviceContext& s, const Extent& se, Surface& surface,
                  const QRect& area, const Paint& pattern, DWORD rop) {
  QImage* image = target_image(s);
  // False means nothing was drawn and the caller must take the general way. Two DCs sharing one
  // image are turned away too, since a write could change a pixel that is still to be read.
  if (de.w != se.w || de.h != se.h || de.w <= 0 || de.h <= 0 || !image || image == surface.image) return false;
  if (image->isNull()) return true;
  bool src_mono = target_is_mono(s), dst_mono = target_is_mono(d);
  uint32_t src_back = pixel_of(s.state.bk_color);
  uint32_t dst_fore = picture_pixel(d, d.state.text_color), dst_back = picture_pixel(d, d.state.bk_color);
  // Destination pixel (px, py) reads source pixel (px + dx, py + dy).
  const int dx = se.x - de.x, dy = se.y - de.y;
  // The source picture's bounds moved into destination coordinates, so one intersection keeps both
  // reads and writes in range. Copying source x = 0 to destination x = 100 gives dx = -100, and a
  // 16 pixel wide source is readable at 100 to 115.
  const QRect readable = QRect(QPoint(0, 0), image->size()).translated(-dx, -dy);
  for (const QRect& c : surface.clip) {
    QRect r = c & area & readable;
    for (int py = r.top(); py <= r.bottom(); ++py) {
      uint32_t* row = surface.row(py);
      const auto* from = reinterpret_cast<const uint32_t*>(image->constScanLine(py + dy));
      for (int px = r.left(); px <= r.right(); ++px) {
        uint32_t sp = convert_pixel(from[px + dx], src_mono, dst_mono, src_back, dst_fore, dst_back);
        // SRCCOPY depends on the source alone, so it skips the pattern lookup and the raster
        // operation.
        row[px] = rop == SRCCOPY ? sp | kOpaque : apply_rop3(rop, pattern.at(px, py), sp, row[px]);
      }
    }
  }
  return true;
}

}  // namespace

BOOL stretch_blt(HDC dst, int x, int y, int width, int height, HDC src, int src_x, int src_y, int src_width,
                 int src_height, DWORD rop) {
  DeviceContext* d = dc_of(dst);
  if (!d) return FALSE;
  // The source DC is looked up only if the operation reads it, so a pattern fill may pass a null
  // src.
  bool uses_source = rop3_uses_source(rop);
  DeviceContext* s = uses_source ? dc_of(src) : nullptr;
  if (uses_source && !s) return FALSE;
  Extent de = device_extent(d->state, x, y, width, height);
  Surface surface = surface_of(*d);
  QRect area = normalised(de) & surface.bounds;
  // Having nothing visible to draw counts as success; only an invalid DC answers FALSE.
  if (area.isEmpty() || surface.empty()) return TRUE;
  Paint pattern = rop3_uses_pattern(rop) ? paint_of(*d, brush_of(d->state.brush)) : Paint::solid(0);
  // The raster operation needs some pattern value even when the brush paints nothing, so 0 is
  // used.
  if (pattern.kind == Paint::Kind::None) pattern = Paint::solid(0);
  SourceBlock block;
  if (uses_source) {
    Extent se = device_extent(s->state, src_x, src_y, src_width, src_height);
    // An empty source has no pixel to stretch, and source_index could answer -1 for it.
    if (se.w == 0 || se.h == 0) return TRUE;
    if (blt_unscaled(*d, de, *s, se, surface, area, pattern, rop)) return TRUE;
    block = read_source(*d, de, *s, se, area);
  }
  for (const QRect& c : surface.clip) {
    QRect r = c & area;
    for (int py = r.top(); py <= r.bottom(); ++py) {
      uint32_t* row = surface.row(py);
      for (int px = r.left(); px <= r.right(); ++px) {
        // Where the source has no pixel the destination keeps its own, whatever the operation.
        if (uses_source && !block.has(px, py)) continue;
        uint32_t sp = uses_source ? block.at(px, py) : 0;
        row[px] = apply_rop3(rop, pattern.at(px, py), sp, row[px]);
      }
    }
  }
  return TRUE;
}

BOOL bit_blt(HDC dst, int x, int y, int width, int height, HDC src, int src_x, int src_y, DWORD rop) {
  // Equal logical sizes can still differ in device pixels when the two DCs map differently; the
  // picture is then stretched.
  return stretch_blt(dst, x, y, width, height, src, src_x, src_y, width, height, rop);
}

namespace {

// Letting only uncompressed 24 and 32 bit rows through allows the pixel helpers to use bpp / 8 as
// the byte step and to ignore colour tables.
bool dib_format_ok(const BITMAPINFOHEADER& h) {
  return (h.biBitCount == 24 || h.biBitCount == 32) && h.biCompression == BI_RGB && h.biPlanes == 1 &&
         valid_size(h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight);
}

// DIB bytes run blue, green, red: 10 20 30 in hex becomes colour 302010. The fourth byte of a
// 32-bit pixel is ignored.
uint32_t read_dib_pixel(const unsigned char* row, int x, int bpp) {
  const unsigned char* p = row + x * (bpp / 8);
  return kOpaque | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
}

void write_dib_pixel(unsigned char* row, int x, int bpp, uint32_t pixel) {
  unsigned char* p = row + x * (bpp / 8);
  p[0] = static_cast<unsigned char>(pixel);
  p[1] = static_cast<unsigned char>(pixel >> 8);
  p[2] = static_cast<unsigned char>(pixel >> 16);
  if (bpp == 32) p[3] = 0;
}

// The picture row of DIB scan line `scan` (scan 0 is the bottom row of a
// bottom-up DIB).
int row_of_scan(const BITMAPINFOHEADER& h, int scan) { return h.biHeight > 0 ? h.biHeight - 1 - scan : scan; }

}  // namespace

HBITMAP create_di_bitmap(HDC dc, const BITMAPINFOHEADER& header, DWORD init, const void* bits, size_t bits_size,
                         const BITMAPINFO* info, UINT usage) {
  if (!dc_of(dc) || usage != DIB_RGB_COLORS) return HBITMAP();
  int width = header.biWidth, height = std::abs(header.biHeight);
  if (!valid_size(width, height)) return HBITMAP();
  // Without CBM_INIT the bits and info are not looked at, and may be null.
  if (!(init & CBM_INIT)) return add_bitmap(width, height, 32);
  if (!info || !bits || !dib_format_ok(info->bmiHeader) || info->bmiHeader.biWidth != width ||
      std::abs(info->bmiHeader.biHeight) != height)
    return HBITMAP();
  // The size must agree in both headers, but row order and depth come from this one, which
  // describes the bits. For a bottom-up height of 3, scan 0 fills picture row 2.
  const BITMAPINFOHEADER& h = info->bmiHeader;
  size_t row_bytes = static_cast<size_t>(dib_row_bytes(width, h.biBitCount));
  if (bits_size < row_bytes * static_cast<size_t>(height)) return HBITMAP();
  HBITMAP result = add_bitmap(width, height, 32);
  BitmapData* bm = bitmap_of(result);
  if (!bm) return HBITMAP();
  const auto* in = static_cast<const unsigned char*>(bits);
  for (int scan = 0; scan < height; ++scan) {
    auto* out = reinterpret_cast<uint32_t*>(bm->image.scanLine(row_of_scan(h, scan)));
    for (int x = 0; x < width; ++x) out[x] = read_dib_pixel(in + row_bytes * static_cast<size_t>(scan), x, h.biBitCount);
  }
  return result;
}

int set_di_bits_to_device(HDC dc, int x, int y, DWORD width, DWORD height, int src_x, int src_y, UINT start_scan,
                          UINT lines, const void* bits, size_t bits_size, const BITMAPINFO& info, UINT usage) {
  DeviceContext* d = dc_of(dc);
  const BITMAPINFOHEADER& h = info.bmiHeader;
  if (!d || !bits || usage != DIB_RGB_COLORS || !dib_format_ok(h)) return 0;
  int dib_height = std::abs(h.biHeight);
  if (start_scan >= static_cast<UINT>(dib_height)) return 0;
  // Subtracting from the height, rather than adding to start_scan, keeps a huge line count from
  // wrapping round.
  lines = std::min<UINT>(lines, static_cast<UINT>(dib_height) - start_scan);
  size_t row_bytes = static_cast<size_t>(dib_row_bytes(h.biWidth, h.biBitCount));
  if (bits_size < row_bytes * lines) return 0;
  // Tested while still unsigned, as a larger value could turn negative in the casts below.
  if (width > static_cast<DWORD>(kMaxBitmapSide) || height > static_cast<DWORD>(kMaxBitmapSide)) return 0;
  int w = static_cast<int>(width), ht = static_cast<int>(height);
  // The source rectangle's top picture row.
  int64_t src_top = h.biHeight > 0 ? int64_t{dib_height} - src_y - ht : src_y;
  Surface s = surface_of(*d);
  // Only the origin goes through the DC's mapping; the pixels are then laid out one to one.
  POINT origin = to_device(d->state, POINT{x, y});
  const auto* in = static_cast<const unsigned char*>(bits);
  for (UINT i = 0; i < lines; ++i) {
    int picture_row = row_of_scan(h, static_cast<int>(start_scan + i));
    // In a bottom-up DIB of height 10 with src_y = 2 and ht = 3, src_top is 5. Scan 2 is picture
    // row 7, so ry = 2, the last row drawn.
    int64_t ry = picture_row - src_top;
    if (ry < 0 || ry >= ht) continue;
    int dy = clamp_coord(origin.y + ry);
    // Indexed by i and not by scan number, as the buffer begins at start_scan.
    const unsigned char* row = in + row_bytes * i;
    for (int rx = 0; rx < w; ++rx) {
      int64_t sx = int64_t{src_x} + rx;
      if (sx < 0 || sx >= h.biWidth) continue;
      int dx = clamp_coord(int64_t{origin.x} + rx);
      if (clip_contains(s, dx, dy)) s.row(dy)[dx] = read_dib_pixel(row, static_cast<int>(sx), h.biBitCount);
    }
  }
  // Counts the rows taken from the buffer, including those outside the source rectangle or the
  // clip.
  return static_cast<int>(lines);
}

int get_di_bits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, size_t bits_size, BITMAPINFO& info,
                UINT usage) {
  BitmapData* bm = bitmap_of(bitmap);
  if (!dc_of(dc) || !bm || usage != DIB_RGB_COLORS) return 0;
  BITMAPINFOHEADER& h = info.bmiHeader;
  int width = bm->image.width(), height = bm->image.height();
  // Query form: start and lines are ignored and the positive height announces bottom-up rows. A 10
  // x 5 bitmap reports 40 * 5 = 200 bytes, enough for the caller to allocate before a second call.
  if (!bits) {
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(dib_row_bytes(width, 32) * height);
    return TRUE;
  }
  // Nothing is scaled, so the header must name the bitmap's own size; the sign of biHeight only
  // picks the row order.
  if (h.biWidth != width || std::abs(h.biHeight) != height || !dib_format_ok(h)) return 0;
  if (start >= static_cast<UINT>(height)) return 0;
  lines = std::min<UINT>(lines, static_cast<UINT>(height) - start);
  size_t row_bytes = static_cast<size_t>(dib_row_bytes(width, h.biBitCount));
  if (bits_size < row_bytes * lines) return 0;
  auto* out = static_cast<unsigned char*>(bits);
  for (UINT i = 0; i < lines; ++i) {
    const auto* row = reinterpret_cast<const uint32_t*>(bm->image.constScanLine(row_of_scan(h, static_cast<int>(start + i))));
    unsigned char* dest = out + row_bytes * i;
    // Clears the padding too: three 24-bit pixels fill 9 of 12 bytes, and the last 3 would
    // otherwise keep old contents.
    std::memset(dest, 0, row_bytes);
    for (int x = 0; x < width; ++x) write_dib_pixel(dest, x, h.biBitCount, row[x]);
  }
  return static_cast<int>(lines);
}

}  // namespace win
