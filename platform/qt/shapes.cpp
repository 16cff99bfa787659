/*
 * Turns polygons and ellipses into horizontal pixel spans, thins such spans, and packs them into a
 * QRegion. A pixel belongs to a shape when its centre does, and a span covers [x0, x1) on one row.
 * Both generators emit rows from top to bottom with the spans of a row apart and from left to
 * right; erode_rows() and region_of_spans() depend on that order.
 */
#include "platform/qt/shapes.h"

#include <algorithm>
#include <cmath>

namespace win::detail {
namespace {

// floor(a / b) and ceil(a / b) for b > 0.
int64_t floor_div(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
// Plain division rounds towards zero, which would shift edges at negative coordinates:
// ceil_div(-7, 2) is -3 and floor_div(-7, 2) is -4.
int64_t ceil_div(int64_t a, int64_t b) { return -floor_div(-a, b); }

struct Crossing {
  int64_t x;  // first pixel whose centre is right of the edge
  int dir;    // +1 downwards edge, -1 upwards
  bool operator<(const Crossing& o) const { return x < o.x; }
};

}  // namespace

std::vector<Span> polygon_spans(const POINT* points, int count, bool winding, const QRect& rows) {
  std::vector<Span> spans;
  if (count < 3 || rows.isEmpty()) return spans;
  int ymin = points[0].y, ymax = points[0].y;
  for (int i = 1; i < count; ++i) ymin = std::min(ymin, points[i].y), ymax = std::max(ymax, points[i].y);
  ymin = std::max(ymin, rows.top());
  ymax = std::min(ymax, rows.bottom() + 1);
  std::vector<Crossing> xs;
  for (int y = ymin; y < ymax; ++y) {
    xs.clear();
    for (int i = 0; i < count; ++i) {
      // Each edge is turned to run downwards, so two shapes sharing an edge compute the same x for
      // it and neither overlap nor leave a gap. The half-open row test counts a vertex between two
      // edges once.
      POINT p = points[i], q = points[(i + 1) % count];
      if (p.y == q.y) continue;
      int dir = 1;
      if (p.y > q.y) std::swap(p, q), dir = -1;
      // The edge crosses the row's centre line y + 0.5 when p.y <= y < q.y.
      if (y < p.y || y >= q.y) continue;
      // Doubling removes the halves and keeps the result exact. For the edge (0, 0) to (4, 4) on
      // row 1, dy is 4 and t is 3, giving ceil((0 - 4 + 12) / 8) = 1; a centre exactly on the edge
      // falls to its right.
      int64_t dy = int64_t{q.y} - p.y, t = 2 * (int64_t{y} - p.y) + 1;
      // ceil(crossing - 0.5): pixels from here on have centres right of it.
      int64_t x = ceil_div(2 * dy * p.x - dy + t * (int64_t{q.x} - p.x), 2 * dy);
      xs.push_back(Crossing{x, dir});
    }
    std::sort(xs.begin(), xs.end());
    int inside = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      // For two nested squares drawn in the same direction, winding counts 1, 2, 1, 0 and fills
      // the inner one, while the alternate rule goes 1, 0, 1, 0 and leaves a hole. The count must
      // change even when the piece is empty and skipped.
      inside = winding ? inside + xs[i].dir : inside ^ 1;
      if (inside == 0 || xs[i].x >= xs[i + 1].x) continue;
      int x0 = static_cast<int>(std::max<int64_t>(xs[i].x, rows.left()));
      int x1 = static_cast<int>(std::min<int64_t>(xs[i + 1].x, int64_t{rows.right()} + 1));
      if (x0 >= x1) continue;
      // Winding can produce pieces that touch at an inner edge; joining them keeps the spans of a
      // row apart.
      if (!spans.empty() && spans.back().y == y && spans.back().x1 >= x0)
        spans.back().x1 = std::max(spans.back().x1, x1);
      else
        spans.push_back(Span{y, x0, x1});
    }
  }
  return spans;
}

std::vector<Span> ellipse_spans(const QRect& box, const QRect& rows) {
  std::vector<Span> spans;
  if (box.isEmpty()) return spans;
  // Centre and radii in pixel units; a pixel is in when its centre is.
  double cx = box.left() + box.width() / 2.0, cy = box.top() + box.height() / 2.0;
  double rx = box.width() / 2.0, ry = box.height() / 2.0;
  int y0 = std::max(box.top(), rows.top()), y1 = std::min(box.bottom(), rows.bottom());
  for (int y = y0; y <= y1; ++y) {
    double v = (y + 0.5 - cy) / ry;
    double h = 1.0 - v * v;
    if (h <= 0) continue;
    double half = rx * std::sqrt(h);
    // Pixels x with |x + 0.5 - cx| < half.
    int x0 = static_cast<int>(std::floor(cx - half - 0.5)) + 1;
    // For a 4 x 4 box, row 0 has half = 1.32 around the centre 2 and gives [1, 3), while row 1
    // gives [0, 4).
    int x1 = static_cast<int>(std::ceil(cx + half - 0.5));
    x0 = std::max(x0, box.left());
    x1 = std::min(x1, box.right() + 1);
    if (x0 < x1) spans.push_back(Span{y, x0, x1});
  }
  return spans;
}

std::vector<Span> erode_rows(const std::vector<Span>& spans, int times) {
  std::vector<Span> cur = spans;
  for (int t = 0; t < times && !cur.empty(); ++t) {
    std::vector<Span> next;
    for (size_t i = 0; i < cur.size(); ++i) {
      const Span& s = cur[i];
      // A pixel survives a pass if its four direct neighbours are in the shape. Neighbouring rows
      // are found by index, so this needs one span per row. The 4 x 4 ellipse shrinks to [1, 3) on
      // its two middle rows, then to nothing.
      bool has_up = i > 0 && cur[i - 1].y == s.y - 1;
      bool has_down = i + 1 < cur.size() && cur[i + 1].y == s.y + 1;
      if (!has_up || !has_down) continue;
      int x0 = std::max({s.x0 + 1, cur[i - 1].x0, cur[i + 1].x0});
      int x1 = std::min({s.x1 - 1, cur[i - 1].x1, cur[i + 1].x1});
      if (x0 < x1) next.push_back(Span{s.y, x0, x1});
    }
    cur = std::move(next);
  }
  return cur;
}

QRegion region_of_spans(const std::vector<Span>& spans) {
  // Rows with the same spans as the row above join its band.
  std::vector<QRect> rects;
  rects.reserve(spans.size());
  size_t band = 0;  // first rect of the last band
  for (size_t i = 0; i < spans.size();) {
    size_t j = i;
    while (j < spans.size() && spans[j].y == spans[i].y) ++j;
    size_t band_size = rects.size() - band;
    // A band grows only if this row directly follows it with the same spans. A five-row square
    // thus becomes one rectangle, which also lets a region made from it count as simple.
    bool same = band_size == j - i && !rects.empty() && rects[band].bottom() + 1 == spans[i].y;
    for (size_t k = 0; same && k < band_size; ++k)
      same = rects[band + k].left() == spans[i + k].x0 && rects[band + k].right() + 1 == spans[i + k].x1;
    if (same) {
      for (size_t k = band; k < rects.size(); ++k) rects[k].setBottom(spans[i].y);
    } else {
      band = rects.size();
      for (size_t k = i; k < j; ++k) rects.emplace_back(spans[k].x0, spans[k].y, spans[k].x1 - spans[k].x0, 1);
    }
    i = j;
  }
  QRegion region;
  region.setRects(rects.data(), static_cast<int>(rects.size()));
  return region;
}

}  // namespace win::detail
