/*
 * Draws lines, shapes, fills and single pixels into the picture behind a device context. Each
 * public function looks up the DC, answers failure when there is none, takes its Surface, turns
 * logical coordinates into device pixels and paints through the span, rectangle or plot helpers.
 * Pen settings come from a Stroke built for the one call, and a shape's brush fill is laid down
 * before its outline. Between calls only the DC's current position carries over, and line_to alone
 * moves it here.
 */
#include "platform/qt/drawing.h"

#include <algorithm>

#include "platform/qt/dc_state.h"
#include "platform/qt/device_context.h"
#include "platform/qt/gdi_object_data.h"
#include "platform/qt/raster_ops.h"
#include "platform/qt/shapes.h"

namespace win {

using namespace detail;

namespace {

// On and off runs of the styled one-pixel pens.
struct DashPattern {
  int runs[6];
  int count;
};
constexpr DashPattern kDash{{18, 6}, 2};
constexpr DashPattern kDot{{3, 3}, 2};
constexpr DashPattern kDashDot{{9, 6, 3, 6}, 4};
constexpr DashPattern kDashDotDot{{9, 3, 3, 3, 3, 3}, 6};

// Wider pens draw this wide.
constexpr int kMaxPenWidth = 256;

// The pen of one drawing call, in device pixels.
class Stroke {
 public:
  Stroke(DeviceContext& d, Surface& s) : s_(s) {
    PenData* pen = pen_of(d.state.pen);
    if (!pen) pen = pen_of(default_pen());
    null_ = pen->style == PS_NULL;
    // A logical width of 0 or 1 skips scaling and stays one pixel. Others are scaled, and abs
    // undoes the sign a mirrored axis can give; a result of 0 becomes 1 and one of 400 becomes
    // 256.
    width_ = pen->width <= 1 ? 1 : std::clamp(std::abs(to_device_dx(d.state, pen->width)), 1, kMaxPenWidth);
    color_ = picture_pixel(d, pen->color);
    back_ = picture_pixel(d, d.state.bk_color);
    opaque_gaps_ = d.state.bk_mode == OPAQUE;
    rop2_ = d.state.rop2;
    // The test is on the device width, so a styled pen of logical width 3 that scales down to one
    // pixel is dashed, while one that stays wider is solid.
    if (width_ == 1) {
      switch (pen->style) {
        case PS_DASH:
          dashes_ = &kDash;
          break;
        case PS_DOT:
          dashes_ = &kDot;
          break;
        case PS_DASHDOT:
          dashes_ = &kDashDot;
          break;
        case PS_DASHDOTDOT:
          dashes_ = &kDashDotDot;
          break;
        default:
          break;
      }
    }
  }

  bool null() const { return null_; }
  int width() const { return width_; }
  uint32_t color() const { return color_; }
  int rop2() const { return rop2_; }

  // The open path through the points (closed back to the first when
  // `closed`), leaving out the last point of an open path when the pen is
  // one pixel wide.
  void path(const std::vector<POINT>& pts, bool closed) {
    // The empty test guards the next line too: size() - 1 on an empty list would wrap to a huge
    // count.
    if (null_ || pts.empty() || s_.empty()) return;
    size_t segments = closed ? pts.size() : pts.size() - 1;
    if (width_ == 1) {
      QRect bounds = s_.bounds;
      for (size_t i = 0; i < segments; ++i) {
        // Each segment leaves out its end point, which the next one draws as its first, so a joint
        // is touched once and an XOR pen does not erase it.
        line_pixels(pts[i], pts[(i + 1) % pts.size()], false, bounds, [&](int x, int y, int64_t k) {
          plot_styled(x, y, position_ + k);
        });
        // The whole length is added even if part of the segment was cut off, so dashes run on
        // round corners: after a 10-pixel segment kDash has 8 drawn pixels left.
        position_ += segment_length(pts[i], pts[(i + 1) % pts.size()]);
      }
      return;
    }
    wide_path(pts, segments);
  }

 private:
  static int64_t segment_length(POINT a, POINT b) {
    // The longer axis gives the number of pixels stepped: (0,0) to (10,4) is 10. Subtracting in 64
    // bits keeps far-apart coordinates from overflowing.
    return std::max(std::llabs(int64_t{b.x} - a.x), std::llabs(int64_t{b.y} - a.y));
  }

  void plot_styled(int x, int y, int64_t index) {
    if (!dashes_) return plot(s_, x, y, color_, rop2_);
    int total = 0;
    for (int i = 0; i < dashes_->count; ++i) total += dashes_->runs[i];
    // Index 40 of kDashDot is 40 % 24 = 16; taking off 9 and then 6 leaves 1, inside the third run
    // of 3, so the pen colour is drawn.
    int64_t at = index % total;
    for (int i = 0; i < dashes_->count; ++i) {
      if (at < dashes_->runs[i]) {
        if (i % 2 == 0)
          plot(s_, x, y, color_, rop2_);
        else if (opaque_gaps_)
          plot(s_, x, y, back_, rop2_);
        return;
      }
      at -= dashes_->runs[i];
    }
  }

  // A wide pen: the union of round dots along the path, each pixel of the
  // union painted once.
  void wide_path(const std::vector<POINT>& pts, size_t segments) {
    // The mask covers what can be painted; dots centred up to a radius
    // outside it still reach in.
    int64_t x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
    for (const POINT& p : pts) x0 = std::min<int64_t>(x0, p.x), y0 = std::min<int64_t>(y0, p.y), x1 = std::max<int64_t>(x1, p.x), y1 = std::max<int64_t>(y1, p.y);
    QRect around(QPoint(clamp_coord(x0 - width_), clamp_coord(y0 - width_)), QPoint(clamp_coord(x1 + width_), clamp_coord(y1 + width_)));
    QRect box = s_.bounds & around;
    if (box.isEmpty()) return;
    int bw = box.width();
    std::vector<uint8_t> mask(static_cast<size_t>(bw) * static_cast<size_t>(box.height()), 0);
    // Width 3 gives offsets -1 to 1 about centre 0 and paints a full 3 by 3 block. Width 4 gives
    // -1 to 2 about 0.5, and its four corners drop out, their squared distance of 4.5 being over
    // 4.
    int lo = -(width_ - 1) / 2, hi = width_ / 2;
    double c = (lo + hi) / 2.0, r2 = width_ * width_ / 4.0;
    auto stamp = [&](int x, int y, int64_t) {
      int j0 = std::max(lo, box.top() - y), j1 = std::min(hi, box.bottom() - y);
      int i0 = std::max(lo, box.left() - x), i1 = std::min(hi, box.right() - x);
      for (int j = j0; j <= j1; ++j)
        for (int i = i0; i <= i1; ++i) {
          if ((i - c) * (i - c) + (j - c) * (j - c) > r2) continue;
          mask[static_cast<size_t>(y + j - box.top()) * static_cast<size_t>(bw) + static_cast<size_t>(x + i - box.left())] = 1;
        }
    };
    QRect reach = box.adjusted(-hi - 1, -hi - 1, hi + 1, hi + 1);
    if (segments == 0) stamp(pts[0].x, pts[0].y, 0);
    // Here the end point is included, so the path's last dot is drawn too.
    for (size_t i = 0; i < segments; ++i) line_pixels(pts[i], pts[(i + 1) % pts.size()], true, reach, stamp);
    // Only where a clip rectangle meets the mask: the clip may reach past
    // the path on every side.
    for (const QRect& clip : s_.clip) {
      const QRect part = clip & box;
      for (int y = part.top(); y <= part.bottom(); ++y) {
        uint32_t* row = s_.row(y);
        const uint8_t* m = &mask[static_cast<size_t>(y - box.top()) * static_cast<size_t>(bw)];
        // The raster operation waits until here because stamped dots overlap, and an XOR applied
        // per dot would cancel itself out.
        for (int x = part.left(); x <= part.right(); ++x)
          if (m[x - box.left()]) row[x] = apply_rop2(rop2_, color_, row[x]);
      }
    }
  }

  Surface& s_;
  bool null_ = false;
  int width_ = 1;
  uint32_t color_ = 0;
  uint32_t back_ = 0;
  bool opaque_gaps_ = true;
  int rop2_ = R2_COPYPEN;
  const DashPattern* dashes_ = nullptr;
  // Distance along the path in pixels, carried from segment to segment. Each new Stroke starts at
  // 0, so separate line_to calls begin a fresh dash.
  int64_t position_ = 0;
};

std::vector<POINT> device_points(const DcState& s, const POINT* points, int count) {
  std::vector<POINT> out(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) out[static_cast<size_t>(i)] = to_device(s, points[i]);
  return out;
}

void fill_spans(Surface& s, const std::vector<Span>& spans, const Paint& paint, int rop2) {
  for (const Span& sp : spans) fill_span(s, sp.y, sp.x0, sp.x1, paint, rop2);
}

// The pixels of `outer` (one span per row) not in `inner`.
std::vector<Span> ring(const std::vector<Span>& outer, const std::vector<Span>& inner) {
  // Both lists must run in rising y, since j only moves forward. Spans are half-open: outer 2 to
  // 10 with inner 4 to 8 gives 2 to 4 and 8 to 10.
  std::vector<Span> out;
  size_t j = 0;
  for (const Span& o : outer) {
    while (j < inner.size() && inner[j].y < o.y) ++j;
    if (j < inner.size() && inner[j].y == o.y) {
      if (inner[j].x0 > o.x0) out.push_back(Span{o.y, o.x0, inner[j].x0});
      if (inner[j].x1 < o.x1) out.push_back(Span{o.y, inner[j].x1, o.x1});
    } else {
      out.push_back(o);
    }
  }
  return out;
}

}  // namespace

// The position is stored in logical units and mapped at the next call, and it moves even when a
// null pen draws nothing. After (0,0) to (3,0), line_to (3,3) starts by drawing the corner pixel
// (3,0).
BOOL line_to(HDC dc, int x, int y) {
  DeviceContext* d = dc_of(dc);
  if (!d) return FALSE;
  Surface s = surface_of(*d);
  Stroke stroke(*d, s);
  stroke.path({to_device(d->state, d->state.position), to_device(d->state, POINT{x, y})}, false);
  d->state.position = POINT{x, y};
  return TRUE;
}

BOOL polyline(HDC dc, const POINT* points, int count) {
  DeviceContext* d = dc_of(dc);
  if (!d || count < 2 || !points) return FALSE;
  Surface s = surface_of(*d);
  Stroke stroke(*d, s);
  stroke.path(device_points(d->state, points, count), false);
  return TRUE;
}

BOOL polygon(HDC dc, const POINT* points, int count) {
  DeviceContext* d = dc_of(dc);
  if (!d || count < 2 || !points) return FALSE;
  Surface s = surface_of(*d);
  std::vector<POINT> pts = device_points(d->state, points, count);
  fill_spans(s, polygon_spans(pts.data(), count, d->state.poly_fill_mode == WINDING, s.bounds),
             paint_of(*d, brush_of(d->state.brush)), d->state.rop2);
  Stroke stroke(*d, s);
  stroke.path(pts, true);
  return TRUE;
}

// For (0,0,4,4) r covers pixels 0 to 3. A null pen fills 0 to 2; otherwise the brush gets 1 to 2
// and the pen goes around it.
BOOL rectangle(HDC dc, int left, int top, int right, int bottom) {
  DeviceContext* d = dc_of(dc);
  if (!d) return FALSE;
  Surface s = surface_of(*d);
  QRect r = to_device_rect(d->state, RECT{left, top, right, bottom});
  Stroke stroke(*d, s);
  Paint paint = paint_of(*d, brush_of(d->state.brush));
  if (stroke.null()) {
    detail::fill_rect(s, r.adjusted(0, 0, -1, -1), paint, d->state.rop2);
    return TRUE;
  }
  detail::fill_rect(s, r.adjusted(1, 1, -1, -1), paint, d->state.rop2);
  if (r.isEmpty()) return TRUE;
  if (stroke.width() == 1) {
    // The frame, each pixel once.
    Paint pen = Paint::solid(stroke.color());
    detail::fill_rect(s, QRect(r.left(), r.top(), r.width(), 1), pen, stroke.rop2());
    if (r.height() > 1) detail::fill_rect(s, QRect(r.left(), r.bottom(), r.width(), 1), pen, stroke.rop2());
    // With height 1 the top row is the whole frame, with height 2 the two rows are. Taller shapes
    // add sides that skip the corner rows, so XOR does not hit a corner twice.
    if (r.height() > 2) {
      detail::fill_rect(s, QRect(r.left(), r.top() + 1, 1, r.height() - 2), pen, stroke.rop2());
      if (r.width() > 1) detail::fill_rect(s, QRect(r.right(), r.top() + 1, 1, r.height() - 2), pen, stroke.rop2());
    }
    return TRUE;
  }
  stroke.path({POINT{r.left(), r.top()}, POINT{r.right(), r.top()}, POINT{r.right(), r.bottom()},
               POINT{r.left(), r.bottom()}},
              true);
  return TRUE;
}

BOOL ellipse(HDC dc, int left, int top, int right, int bottom) {
  DeviceContext* d = dc_of(dc);
  if (!d) return FALSE;
  Surface s = surface_of(*d);
  QRect r = to_device_rect(d->state, RECT{left, top, right, bottom});
  Stroke stroke(*d, s);
  Paint paint = paint_of(*d, brush_of(d->state.brush));
  // One spare row above and below the picture, widened further by the pen's width for an outlined
  // shape, gives the erosion the rows next to the visible ones; a shape cut at the picture's edge
  // would otherwise seem to end there.
  QRect rows = s.bounds.adjusted(0, -1, 0, 1);
  if (stroke.null()) {
    fill_spans(s, ellipse_spans(r.adjusted(0, 0, -1, -1), rows), paint, d->state.rop2);
    return TRUE;
  }
  // The outline is the outer band of the shape, the pen's width deep; the
  // brush fills what is inside it.
  std::vector<Span> shape = ellipse_spans(r, rows.adjusted(0, -stroke.width(), 0, stroke.width()));
  std::vector<Span> inside = erode_rows(shape, stroke.width());
  fill_spans(s, inside, paint, d->state.rop2);
  // The pen gets the shape minus the inside, so brush and pen share no pixel. When inside is
  // empty, the whole shape is drawn in the pen's colour.
  fill_spans(s, ring(shape, inside), Paint::solid(stroke.color()), stroke.rop2());
  return TRUE;
}

int fill_rect(HDC dc, const RECT& rect, HBRUSH brush) {
  DeviceContext* d = dc_of(dc);
  BrushData* b = brush_of(brush);
  if (!d || !b) return FALSE;
  Surface s = surface_of(*d);
  detail::fill_rect(s, to_device_rect(d->state, rect), paint_of(*d, b), R2_COPYPEN);
  return TRUE;
}

int frame_rect(HDC dc, const RECT& rect, HBRUSH brush) {
  DeviceContext* d = dc_of(dc);
  BrushData* b = brush_of(brush);
  if (!d || !b) return FALSE;
  QRect r = to_device_rect(d->state, rect);
  if (r.isEmpty()) return TRUE;
  Surface s = surface_of(*d);
  Paint p = paint_of(*d, b);
  // Top and bottom rows, then the sides between them: each pixel once.
  detail::fill_rect(s, QRect(r.left(), r.top(), r.width(), 1), p, R2_COPYPEN);
  if (r.height() > 1) detail::fill_rect(s, QRect(r.left(), r.bottom(), r.width(), 1), p, R2_COPYPEN);
  if (r.height() > 2) {
    detail::fill_rect(s, QRect(r.left(), r.top() + 1, 1, r.height() - 2), p, R2_COPYPEN);
    if (r.width() > 1) detail::fill_rect(s, QRect(r.right(), r.top() + 1, 1, r.height() - 2), p, R2_COPYPEN);
  }
  return TRUE;
}

BOOL invert_rect(HDC dc, const RECT& rect) {
  DeviceContext* d = dc_of(dc);
  if (!d) return FALSE;
  Surface s = surface_of(*d);
  detail::fill_rect(s, to_device_rect(d->state, rect), Paint::solid(0), R2_NOT);
  return TRUE;
}

BOOL draw_focus_rect(HDC dc, const RECT& rect) {
  DeviceContext* d = dc_of(dc);
  if (!d) return FALSE;
  QRect r = to_device_rect(d->state, rect);
  if (r.isEmpty()) return TRUE;
  Surface s = surface_of(*d);
  // Every other pixel of the frame, by a 50% pattern in the DC's text and
  // background colours, XORed; the pattern is anchored to the picture so
  // the dots line up across frames.
  Paint p;
  p.kind = Paint::Kind::Pattern;
  uint32_t fore = picture_pixel(*d, d->state.text_color), back = picture_pixel(*d, d->state.bk_color);
  // A cell takes the text colour where row plus column is odd: cells 1 (row 0, column 1) and 8
  // (row 1, column 0) do, cell 9 does not.
  for (int i = 0; i < 64; ++i) p.pattern[static_cast<size_t>(i)] = ((i / 8 + i % 8) & 1) ? fore : back;
  auto band = [&](const QRect& b) { detail::fill_rect_rop3(s, b, p, PATINVERT); };
  band(QRect(r.left(), r.top(), r.width(), 1));
  if (r.height() > 1) band(QRect(r.left(), r.bottom(), r.width(), 1));
  if (r.height() > 2) {
    band(QRect(r.left(), r.top() + 1, 1, r.height() - 2));
    if (r.width() > 1) band(QRect(r.right(), r.top() + 1, 1, r.height() - 2));
  }
  return TRUE;
}

BOOL pat_blt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  DeviceContext* d = dc_of(dc);
  if (!d || rop3_uses_source(rop)) return FALSE;
  Surface s = surface_of(*d);
  Paint p = paint_of(*d, brush_of(d->state.brush));
  // Without a brush, an operation that needs the pattern paints nothing and still succeeds; one
  // such as DSTINVERT ignores the pattern, so any solid paint will do.
  if (p.kind == Paint::Kind::None) {
    if (rop3_uses_pattern(rop)) return TRUE;
    p = Paint::solid(0);
  }
  // The far edges are added in 64 bits and clamped, so a huge width cannot wrap to a negative
  // edge.
  detail::fill_rect_rop3(s, to_device_rect(d->state, RECT{x, y, clamp_coord(int64_t{x} + width), clamp_coord(int64_t{y} + height)}), p, rop);
  return TRUE;
}

COLORREF set_pixel(HDC dc, int x, int y, COLORREF color) {
  DeviceContext* d = dc_of(dc);
  if (!d) return CLR_INVALID;
  Surface s = surface_of(*d);
  POINT p = to_device(d->state, POINT{x, y});
  // Must come before row() is indexed, as it is what keeps p inside the picture.
  if (!clip_contains(s, p.x, p.y)) return CLR_INVALID;
  uint32_t pixel = picture_pixel(*d, color);
  s.row(p.y)[p.x] = pixel;
  return colorref_of(pixel);
}

COLORREF get_pixel(HDC dc, int x, int y) {
  DeviceContext* d = dc_of(dc);
  if (!d) return CLR_INVALID;
  Surface s = surface_of(*d);
  POINT p = to_device(d->state, POINT{x, y});
  if (!clip_contains(s, p.x, p.y)) return CLR_INVALID;
  return colorref_of(s.row(p.y)[p.x]);
}

}  // namespace win
