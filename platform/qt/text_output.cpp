/*
 * Draws and measures single-byte text in a DC's selected font. Both entry points take the same
 * path: logical advances per byte, then place() for device positions and the cell, then an
 * optional background fill, then draw_glyphs. The background must come first, since it would cover
 * the glyphs. Horizontal sums are kept in 64 bits and clamped before they become coordinates.
 * ext_text_out follows the DC's text alignment and current position, while draw_text reads neither
 * and works from its rectangle and format flags.
 */
#include "platform/qt/text_output.h"

#include <QGlyphRun>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/qt/dc_state.h"
#include "platform/qt/raster_ops.h"
#include "platform/qt/realized_font.h"

namespace win {

using namespace detail;

namespace {

// One line of text ready to draw: device positions of each byte.
struct Placed {
  // One entry per byte of the text, in the same order; draw_glyphs indexes both with one counter.
  std::vector<QPointF> positions;  // device, on the baseline
  QRect cell;                      // device: the text's advance by its height
  int baseline = 0;                // device
};

// Makes a picture of a monochrome bitmap black and white again after
// antialiased text.
void to_black_and_white(QImage& image, const QRect& area) {
  // Callers may pass an area wider than the picture, so it is cut to the picture before rows are
  // touched.
  QRect r = area & image.rect();
  for (int y = r.top(); y <= r.bottom(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
    for (int x = r.left(); x <= r.right(); ++x) row[x] = mono_pixel(row[x]);
  }
}

// Fills a device rectangle with one pixel value, replacing what was there. A null `cut` adds no
// clipping beyond what surface_of(d) brings; otherwise the fill is held to `cut` as well.
void fill_device(DeviceContext& d, const QRect& r, const QRegion* cut, uint32_t pixel) {
  Surface s = cut ? surface_of(d, *cut) : surface_of(d);
  detail::fill_rect(s, r, Paint::solid(pixel), R2_COPYPEN);
}

// Draws the glyphs of `text` at their places, with underline and
// strike-out as the font asks, plus an underline under byte `mark` (the
// prefix character of draw_text; -1 for none).
void draw_glyphs(DeviceContext& d, const RealizedFont& f, const unsigned char* text, size_t count, const Placed& p,
                 const QRegion* cut, int mark) {
  QImage* image = target_image(d);
  // An empty text ends here, so it draws no underline or strike-out either; its background was the
  // caller's business.
  if (!image || image->isNull() || count == 0) return;
  QRegion clip = device_clip(d);
  if (cut) clip &= *cut;
  if (clip.isEmpty()) return;
  uint32_t color = picture_pixel(d, d.state.text_color);
  {
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(static_cast<qsizetype>(count));
    positions.reserve(static_cast<qsizetype>(count));
    for (size_t i = 0; i < count; ++i) {
      glyphs.append(f.glyphs[text[i]]);
      positions.append(p.positions[i]);
    }
    QGlyphRun run;
    run.setRawFont(f.raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    // On a page DC that collects text, the glyph run is stored with its colour and clip instead of
    // being painted. The clip has to travel along because the DC's own may change before the run
    // is used. Underlines and strike-outs still go through fill_device below.
    if (d.kind == DcKind::Page && d.page_text) {
      d.page_text->push_back({run, QColor::fromRgb(color), clip});
    } else {
      // The painter lives only in this block, so it has let go of the image before the fills below
      // write to the same pixels.
      QPainter painter(image);
      if (clip != QRegion(image->rect())) painter.setClipRegion(clip);
      // A monochrome target gets hard-edged glyphs, as does a font that asks for no antialiasing.
      bool aliased = target_is_mono(d) || (f.font.styleStrategy() & QFont::NoAntialias);
      painter.setRenderHint(QPainter::TextAntialiasing, !aliased);
      painter.setPen(QColor::fromRgb(color));
      painter.drawGlyphRun(QPointF(0, 0), run);
    }
  }
  const TEXTMETRIC& tm = f.metrics;
  int lw = f.line_width;
  if (tm.tmUnderlined) fill_device(d, QRect(p.cell.left(), p.baseline + f.underline_offset, p.cell.width(), lw), cut, color);
  if (tm.tmStruckOut) fill_device(d, QRect(p.cell.left(), p.baseline - f.strike_offset, p.cell.width(), lw), cut, color);
  if (mark >= 0 && static_cast<size_t>(mark) < count) {
    int x0 = qRound(p.positions[static_cast<size_t>(mark)].x());
    // The mark runs to the start of the next byte, or to the cell's edge for the last one (QRect's
    // right() is inclusive, hence + 1). With positions 10 and 17 the line is 7 pixels wide; the
    // minimum of 1 keeps it visible when the advance is zero.
    int x1 = static_cast<size_t>(mark) + 1 < count ? qRound(p.positions[static_cast<size_t>(mark) + 1].x()) : p.cell.right() + 1;
    fill_device(d, QRect(x0, p.baseline + f.underline_offset, std::max(1, x1 - x0), lw), cut, color);
  }
  // Glyphs such as italics can reach beyond their advance, so the area is widened by one cell
  // height on both sides.
  if (target_is_mono(d)) to_black_and_white(*image, p.cell.adjusted(-p.cell.height(), 0, p.cell.height(), 0));
}

// Places a line whose cell starts at logical (x, top) (left and top edges),
// with logical advances.
Placed place(const DeviceContext& d, const RealizedFont& f, int x, int top, const std::vector<int>& advances) {
  Placed p;
  POINT origin = to_device(d.state, POINT{x, top});
  int64_t sum = 0;
  // Font metrics are in device pixels, so the ascent is added after the conversion and the
  // baseline is always below the cell's top on the device.
  p.baseline = origin.y + f.metrics.tmAscent;
  for (int a : advances) {
    // Each position is converted from the running logical sum, not added up from rounded device
    // advances, so rounding errors do not build up along the line. From x = 10 with advances 5 and
    // 7 the bytes start at logical 10 and 15 and the cell ends at 22.
    POINT at = to_device(d.state, POINT{clamp_coord(x + sum), top});
    p.positions.emplace_back(at.x, p.baseline);
    sum += a;
  }
  POINT end = to_device(d.state, POINT{clamp_coord(x + sum), top});
  // Under a mapping that runs leftwards the end lies left of the origin; the minimum and the
  // absolute value keep the cell's width from going negative.
  p.cell = QRect(std::min(origin.x, end.x), origin.y, std::abs(end.x - origin.x), f.metrics.tmHeight);
  return p;
}

std::vector<int> advances_of(const DeviceContext& d, const RealizedFont& f, const unsigned char* text, size_t count,
                             const int* dx) {
  std::vector<int> out(count);
  // `dx` needs `count` entries when given; they are logical units like the font's own widths.
  for (size_t i = 0; i < count; ++i) out[i] = dx ? dx[i] : logical_width(d, f, text[i]);
  return out;
}

int64_t total_of(const std::vector<int>& advances) {
  int64_t sum = 0;
  for (int a : advances) sum += a;
  return sum;
}

// The logical distance from a cell's top to the point the alignment names.
int vertical_offset(const DeviceContext& d, const RealizedFont& f, UINT align) {
  int ascent = std::abs(to_logical_dy(d.state, f.metrics.tmAscent));
  int height = std::abs(to_logical_dy(d.state, f.metrics.tmHeight));
  // y grows downwards on the device; under a mapping with y upwards the
  // cell's top is above the reference point by the same amount.
  int sign = to_device_dy(d.state, 1000) < 0 ? -1 : 1;
  // TA_BASELINE contains the bit of TA_BOTTOM, so it is compared whole and tested first. With an
  // ascent of 12 and y = 100 the caller, which subtracts this offset, gets a top of 88, or 112
  // when y runs upwards.
  if ((align & TA_BASELINE) == TA_BASELINE) return sign * ascent;
  if (align & TA_BOTTOM) return sign * height;
  return 0;
}

}  // namespace

BOOL ext_text_out(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                  const int* dx) {
  DeviceContext* d = dc_of(dc);
  // A null text is accepted with a count of 0, which lets a call with ETO_OPAQUE serve as a plain
  // rectangle fill.
  if (!d || (count > 0 && !text)) return FALSE;
  const RealizedFont& f = *dc_font(*d);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  std::vector<int> advances = advances_of(*d, f, bytes, count, dx);
  int64_t total = total_of(advances);
  UINT align = d->state.text_align;
  if (align & TA_UPDATECP) x = d->state.position.x, y = d->state.position.y;
  int64_t left = x;
  // TA_CENTER contains the bit of TA_RIGHT, so the whole value is compared before the single bit
  // is tested.
  if ((align & TA_CENTER) == TA_CENTER)
    left = x - total / 2;
  else if (align & TA_RIGHT)
    left = x - total;
  if (align & TA_UPDATECP) {
    // The position moves to the far end of the text: from x = 100 with a width of 40 it goes to
    // 140, or to 60 when right-aligned. Centred text leaves it where it was.
    if ((align & TA_CENTER) != TA_CENTER) d->state.position.x = static_cast<int>(align & TA_RIGHT ? left : left + total);
  }
  int top = clamp_coord(int64_t{y} - vertical_offset(*d, f, align));
  Placed p = place(*d, f, clamp_coord(left), top, advances);

  QRegion cut;
  bool clipped = rect && (options & ETO_CLIPPED);
  if (rect && (options & (ETO_CLIPPED | ETO_OPAQUE))) cut = QRegion(to_device_rect(d->state, *rect));
  uint32_t back = picture_pixel(*d, d->state.bk_color);
  // The rectangle's fill takes the place of the cell's: with ETO_OPAQUE, parts of the text outside
  // `rect` get no background even in OPAQUE mode. Without ETO_CLIPPED the glyphs themselves are
  // still drawn there.
  if (rect && (options & ETO_OPAQUE)) fill_device(*d, cut.boundingRect(), nullptr, back);
  else if (d->state.bk_mode == OPAQUE) fill_device(*d, p.cell, clipped ? &cut : nullptr, back);
  draw_glyphs(*d, f, bytes, count, p, clipped ? &cut : nullptr, -1);
  return TRUE;
}

BOOL text_out(HDC dc, int x, int y, const char* text, int count) {
  // Refused before the cast, which would turn a negative count into a huge unsigned one.
  if (count < 0) return FALSE;
  return ext_text_out(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

namespace {

struct Line {
  std::string text;
  // An index into `text`, from which the prefix characters are already removed.
  int mark = -1;  // the byte "&" marked, or -1
};

// Cuts the text into lines and strips the prefixes. "a\r\n&Bc" gives "a" and "Bc" with mark 0.
// There is at least one line even for empty text, and a trailing line break adds an empty one,
// which counts in the height. When a line has several prefixes the last one keeps the mark, and a
// "&" at the very end of the text stays as it is.
std::vector<Line> split_lines(const char* text, size_t count, UINT format) {
  std::vector<Line> lines(1);
  for (size_t i = 0; i < count; ++i) {
    char c = text[i];
    if (!(format & DT_SINGLELINE) && (c == '\r' || c == '\n')) {
      if (c == '\r' && i + 1 < count && text[i + 1] == '\n') ++i;
      lines.emplace_back();
      continue;
    }
    if (!(format & DT_NOPREFIX) && c == '&' && i + 1 < count) {
      ++i;
      if (text[i] != '&') lines.back().mark = static_cast<int>(lines.back().text.size());
      lines.back().text += text[i];
      continue;
    }
    lines.back().text += c;
  }
  return lines;
}

}  // namespace

int draw_text(HDC dc, const char* text, int count, RECT& rect, UINT format) {
  DeviceContext* d = dc_of(dc);
  if (!d || (count != 0 && !text)) return 0;
  // Any negative count means a NUL-terminated text.
  size_t n = count < 0 ? std::strlen(text) : static_cast<size_t>(count);
  const RealizedFont& f = *dc_font(*d);
  std::vector<Line> lines = split_lines(text, n, format);
  int line_height = std::abs(to_logical_dy(d->state, f.metrics.tmHeight));
  int height = line_height * static_cast<int>(lines.size());
  if (format & DT_CALCRECT) {
    int64_t widest = 0;
    for (const Line& l : lines) {
      const auto* b = reinterpret_cast<const unsigned char*>(l.text.data());
      // Widths are taken after the prefixes are stripped, so a "&" that only marks adds nothing to
      // the measure.
      widest = std::max(widest, total_of(advances_of(*d, f, b, l.text.size(), nullptr)));
    }
    rect.right = clamp_coord(rect.left + widest);
    rect.bottom = clamp_coord(int64_t{rect.top} + height);
    return height;
  }
  int64_t top = rect.top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER)
      top = rect.top + (int64_t{rect.bottom} - rect.top - line_height) / 2;
    else if (format & DT_BOTTOM)
      top = int64_t{rect.bottom} - line_height;
  }
  QRegion cut(to_device_rect(d->state, rect));
  const QRegion* clip = (format & DT_NOCLIP) ? nullptr : &cut;
  uint32_t back = picture_pixel(*d, d->state.bk_color);
  for (const Line& l : lines) {
    const auto* b = reinterpret_cast<const unsigned char*>(l.text.data());
    std::vector<int> advances = advances_of(*d, f, b, l.text.size(), nullptr);
    int64_t width = total_of(advances);
    int64_t left = rect.left;
    // Text wider than the rectangle gets a start left of it: 80 units centred in 0 to 50 begin at
    // -15, so both ends are cut alike.
    if (format & DT_CENTER)
      left = rect.left + (int64_t{rect.right} - rect.left - width) / 2;
    else if (format & DT_RIGHT)
      left = rect.right - width;
    Placed p = place(*d, f, clamp_coord(left), clamp_coord(top), advances);
    if (d->state.bk_mode == OPAQUE) fill_device(*d, p.cell, clip, back);
    draw_glyphs(*d, f, b, l.text.size(), p, clip, l.mark);
    top += line_height;
  }
  // Measured from the rectangle's top, so it includes the offset of vertical placement: the
  // centred line above answers 7 + 16 = 23.
  return clamp_coord(top - rect.top);
}

}  // namespace win
