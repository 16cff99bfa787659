// Small rectangle routines on 16-bit and 32-bit rectangles.
//
// A Rect16 holds four signed 16-bit values in the order top, left, bottom,
// right; the same routines serve rectangles kept as left, top, right,
// bottom, since they only pair the first two values with the last two.
// 32-bit rectangles are the platform's RECT (left, top, right, bottom).
// A rectangle is non-empty when its first pair lies below its second on
// both axes; the routines that answer a rectangle set an empty one to all
// zeros.
#pragma once

#include <cstdint>

#include "platform/qt/win_types.h"

struct Rect16 {
  int16_t top = 0;
  int16_t left = 0;
  int16_t bottom = 0;
  int16_t right = 0;
  friend constexpr bool operator==(const Rect16&, const Rect16&) = default;
};

// False (and the rectangle all zeros) when empty.
bool rect16_is_nonempty(Rect16& r);
bool rect32_is_nonempty(win::RECT& r);
// The larger starts and the smaller ends; answers whether that is
// non-empty.  `out` may be `a` or `b`.
bool rect16_intersect(const Rect16& a, const Rect16& b, Rect16& out);
bool rect32_intersect(const win::RECT& a, const win::RECT& b, win::RECT& out);
// The smaller starts and the larger ends; answers whether that is
// non-empty.
bool rect16_union(const Rect16& a, const Rect16& b, Rect16& out);
bool rect32_union(const win::RECT& a, const win::RECT& b, win::RECT& out);
// Edges included: left <= x <= right and top <= y <= bottom.
bool point_in_rect16(const Rect16& r, int x, int y);
// Negative starts become 0; an end below its start is raised to it.
void rect16_clamp(Rect16& r);
void rect32_clamp(win::RECT& r);
