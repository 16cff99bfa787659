// Scan conversion shared by drawing and regions (private): polygons and
// ellipses as spans, lines as pixel runs, and spans as Qt regions.
//
// All coordinates are device pixels.  A span is the pixels [x0, x1) of row
// y.  Spans are produced only for the rows of `rows` (the caller's clip
// bounds), so a shape far larger than the picture costs only the rows that
// can show.
#pragma once

#include <QRect>
#include <QRegion>

#include <cstdlib>
#include <vector>

#include "platform/qt/win_types.h"

namespace win::detail {

struct Span {
  int y;
  int x0;
  int x1;
};

// Pixels whose centres lie inside the polygon (closed implicitly), by the
// even-odd rule or, with `winding`, the non-zero winding rule.
std::vector<Span> polygon_spans(const POINT* points, int count, bool winding, const QRect& rows);
// The ellipse inscribed in `box` (right and bottom edges outside), one span
// per row.
std::vector<Span> ellipse_spans(const QRect& box, const QRect& rows);
// Spans of one span per row (as ellipse_spans gives), shrunk by `times`
// pixels: a pixel stays when its four neighbours are in the shape.
std::vector<Span> erode_rows(const std::vector<Span>& spans, int times);
// The region of spans given row by row, top to bottom, left to right.
QRegion region_of_spans(const std::vector<Span>& spans);

// Calls plot(x, y) for the pixels of the line from a to b in order, the
// end point left out (unless include_end).  Steps outside `bounds` along
// the line's major axis are skipped without being visited; `index` of each
// pixel counts from a (for dash patterns).
template <class F>
void line_pixels(POINT a, POINT b, bool include_end, const QRect& bounds, F&& plot) {
  int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
  int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  bool x_major = adx >= ady;
  int64_t n = x_major ? adx : ady;  // pixels before the end point
  int64_t minor_d = x_major ? ady : adx;
  int sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
  int64_t last = include_end ? n : n - 1;
  if (last < 0) return;
  // The steps whose major coordinate lies inside the bounds.
  int64_t major0 = x_major ? a.x : a.y;
  int smajor = x_major ? sx : sy;
  int64_t lo = x_major ? bounds.left() : bounds.top();
  int64_t hi = x_major ? bounds.right() : bounds.bottom();
  int64_t k0 = 0, k1 = last;
  if (smajor > 0) {
    k0 = std::max<int64_t>(k0, lo - major0);
    k1 = std::min<int64_t>(k1, hi - major0);
  } else {
    k0 = std::max<int64_t>(k0, major0 - hi);
    k1 = std::min<int64_t>(k1, major0 - lo);
  }
  for (int64_t k = k0; k <= k1; ++k) {
    // The minor offset rounded to nearest, halves towards the start.
    int64_t m = n == 0 ? 0 : (2 * k * minor_d + n - 1) / (2 * n);
    int x = static_cast<int>(x_major ? a.x + sx * k : a.x + sx * m);
    int y = static_cast<int>(x_major ? a.y + sy * m : a.y + sy * k);
    plot(x, y, k);
  }
}

}  // namespace win::detail
