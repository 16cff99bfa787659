#include "features/imagemaps/area_geometry.h"

#include <algorithm>
#include <cstdint>

win::RECT normalised(const win::RECT& rect) {
  return win::RECT{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
                   std::max(rect.top, rect.bottom)};
}

bool rectangle_contains(const win::RECT& rect, int x, int y) {
  win::RECT r = normalised(rect);
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

bool ellipse_contains(const win::RECT& bounds, int x, int y) {
  win::RECT r = normalised(bounds);
  // Doubled coordinates keep the pixel centre and the ellipse's centre
  // whole numbers.
  int64_t w = static_cast<int64_t>(r.right) - r.left;
  int64_t h = static_cast<int64_t>(r.bottom) - r.top;
  if (w <= 0 || h <= 0) return false;
  int64_t dx = 2 * static_cast<int64_t>(x) + 1 - (static_cast<int64_t>(r.left) + r.right);
  int64_t dy = 2 * static_cast<int64_t>(y) + 1 - (static_cast<int64_t>(r.top) + r.bottom);
  if (dx < -w || dx > w || dy < -h || dy > h) return false;
  // (dx / w)^2 + (dy / h)^2 <= 1 as dx^2 h^2 + dy^2 w^2 <= w^2 h^2: each
  // product fits 128 bits once |dx| <= w and |dy| <= h, and the sum is
  // compared by subtraction so that it never overflows.
  using Wide = unsigned __int128;
  Wide ax = static_cast<Wide>(dx < 0 ? -dx : dx), ay = static_cast<Wide>(dy < 0 ? -dy : dy);
  Wide uw = static_cast<Wide>(w), uh = static_cast<Wide>(h);
  Wide a = ax * ax * uh * uh, b = ay * ay * uw * uw, limit = uw * uw * uh * uh;
  return a <= limit && b <= limit - a;
}

bool polygon_contains(const std::vector<win::POINT>& vertices, int x, int y) {
  if (vertices.size() < 3) return false;
  int64_t px = 2 * static_cast<int64_t>(x) + 1;
  int64_t py = 2 * static_cast<int64_t>(y) + 1;
  bool inside = false;
  for (size_t i = 0, j = vertices.size() - 1; i < vertices.size(); j = i++) {
    int64_t xi = 2 * static_cast<int64_t>(vertices[i].x), yi = 2 * static_cast<int64_t>(vertices[i].y);
    int64_t xj = 2 * static_cast<int64_t>(vertices[j].x), yj = 2 * static_cast<int64_t>(vertices[j].y);
    // py is odd and the vertices even, so the ray never meets a vertex.
    if ((yi > py) == (yj > py)) continue;
    // The edge crosses the ray to the right of the point when
    // px < xi + (py - yi) * (xj - xi) / (yj - yi).
    __int128 lhs = static_cast<__int128>(px - xi) * (yj - yi);
    __int128 rhs = static_cast<__int128>(py - yi) * (xj - xi);
    if (yj > yi ? lhs < rhs : lhs > rhs) inside = !inside;
  }
  return inside;
}
