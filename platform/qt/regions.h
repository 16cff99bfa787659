// Regions: sets of pixels made from rectangles, polygons and ellipses and
// combined with each other.  A region's coordinates are its own; the DC
// calls that draw one (invert_rgn, paint_rgn, fill_rgn, frame_rgn) take it
// in the DC's logical units, cut to the DC's clip.
#pragma once

#include "platform/qt/win_types.h"

namespace win {

constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// Right and bottom edges are outside, as for rectangles.
HRGN create_rect_rgn(int left, int top, int right, int bottom);
HRGN create_rect_rgn_indirect(const RECT& rect);
// The pixels filled by polygon() with the mode (ALTERNATE or WINDING).
HRGN create_polygon_rgn(const POINT* points, int count, int mode);
HRGN create_elliptic_rgn(int left, int top, int right, int bottom);
// dest = a op b (b unused for RGN_COPY); answers NULLREGION, SIMPLEREGION,
// COMPLEXREGION, or RGN_ERROR for a stale handle or unknown mode.  dest may
// be a or b.
int combine_rgn(HRGN dest, HRGN a, HRGN b, int mode);
BOOL pt_in_region(HRGN region, int x, int y);
int offset_rgn(HRGN region, int dx, int dy);
int get_rgn_box(HRGN region, RECT& out);

// Inverts the region's pixels.
BOOL invert_rgn(HDC dc, HRGN region);
// Fills with the selected brush through the ROP2.
BOOL paint_rgn(HDC dc, HRGN region);
// Fills with the brush (copied).
BOOL fill_rgn(HDC dc, HRGN region, HBRUSH brush);
// Paints the region's border, width pixels wide on the left and right and
// height pixels on the top and bottom, with the brush.
BOOL frame_rgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);

}  // namespace win
