/*
 * Tests, combines and clamps rectangles in 16-bit and 32-bit form. Intersections and unions are
 * built in a local copy and then passed through the non-empty test, which zeroes an empty result
 * and gives the answer. The clamps and the non-empty tests change their argument in place.
 */
#include "gui/toolkit/rectangles.h"

#include <algorithm>

bool rect16_is_nonempty(Rect16& r) {
  if (r.top < r.bottom && r.left < r.right) return true;
  r = Rect16{};
  return false;
}

bool rect32_is_nonempty(win::RECT& r) {
  if (r.left < r.right && r.top < r.bottom) return true;
  r = win::RECT{};
  return false;
}

bool rect16_intersect(const Rect16& a, const Rect16& b, Rect16& out) {
  // Spans 0 to 10 and 8 to 20 give 8 to 10. Spans that only touch, 0 to 10 and 10 to 20, give 10
  // to 10, which is empty.
  Rect16 r{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
           std::min(a.right, b.right)};
  out = r;
  return rect16_is_nonempty(out);
}

bool rect32_intersect(const win::RECT& a, const win::RECT& b, win::RECT& out) {
  win::RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
  out = r;
  return rect32_is_nonempty(out);
}

bool rect16_union(const Rect16& a, const Rect16& b, Rect16& out) {
  // An all-zero rectangle is not skipped but pulls the result to the origin: joined with a span of
  // 10 to 20 it gives 0 to 20.
  Rect16 r{std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
           std::max(a.right, b.right)};
  out = r;
  return rect16_is_nonempty(out);
}

bool rect32_union(const win::RECT& a, const win::RECT& b, win::RECT& out) {
  win::RECT r{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
  out = r;
  return rect32_is_nonempty(out);
}

bool point_in_rect16(const Rect16& r, int x, int y) {
  return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
}

void rect16_clamp(Rect16& r) {
  r.top = std::max<int16_t>(r.top, 0);
  r.left = std::max<int16_t>(r.left, 0);
  // The ends are compared with the starts already raised: -5 to -2 becomes 0 to 0, and -5 to 10
  // becomes 0 to 10.
  r.bottom = std::max(r.bottom, r.top);
  r.right = std::max(r.right, r.left);
}

void rect32_clamp(win::RECT& r) {
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::max(r.right, r.left);
  r.bottom = std::max(r.bottom, r.top);
}
