// Drawing primitives with Windows' pixel rules.
//
// - Lines leave out their end point: move_to(0,0) + line_to(3,0) draws
//   x = 0, 1, 2.  A polyline leaves out its last point.
// - Rectangles leave out their right and bottom edges: fill_rect of
//   (0,0,4,4) paints x and y 0 to 3.  rectangle and ellipse outline that
//   area with the pen and fill the inside with the brush; with a null pen
//   the filled area is one pixel smaller on the right and bottom.
// - Polygons fill the pixels whose centres lie inside, by the even-odd rule
//   (ALTERNATE) unless the DC's fill mode is WINDING; points may repeat.
// - Pens, brush fills of shapes, and paint_rgn go through the DC's ROP2;
//   fill_rect, frame_rect and fill_rgn copy the brush; blits use their
//   ternary raster operation.  Every operation is bitwise on the picture's
//   pixels, so XOR twice restores the picture exactly, and each pixel of one
//   shape is touched once.
// - Pens of width 0 or 1 are one pixel wide; PS_DASH and PS_DOT draw their
//   gaps in the background colour when the background mode is OPAQUE.
//   Wider pens draw round-ended solid lines.
// Everything is cut to the DC's clip region and its picture.
#pragma once

#include "platform/qt/win_types.h"

namespace win {

// Ternary raster operations (pat_blt, bit_blt, stretch_blt).
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

BOOL line_to(HDC dc, int x, int y);
BOOL polyline(HDC dc, const POINT* points, int count);
BOOL polygon(HDC dc, const POINT* points, int count);
BOOL rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL ellipse(HDC dc, int left, int top, int right, int bottom);

// rect's right and bottom are outside.  The brush may be a system colour
// index + 1.
int fill_rect(HDC dc, const RECT& rect, HBRUSH brush);
int frame_rect(HDC dc, const RECT& rect, HBRUSH brush);
BOOL invert_rect(HDC dc, const RECT& rect);
// The dotted frame of keyboard focus, drawn by XOR: twice leaves nothing.
BOOL draw_focus_rect(HDC dc, const RECT& rect);
// The selected brush combined with the picture (PATCOPY, PATINVERT,
// DSTINVERT, BLACKNESS, WHITENESS, ...).
BOOL pat_blt(HDC dc, int x, int y, int width, int height, DWORD rop);

// Answers the colour set, or CLR_INVALID outside the picture or the clip.
COLORREF set_pixel(HDC dc, int x, int y, COLORREF color);
COLORREF get_pixel(HDC dc, int x, int y);

}  // namespace win
