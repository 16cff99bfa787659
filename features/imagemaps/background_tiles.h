// A page's background picture tiled under its text.
//
// The tiles lie on a grid fixed to the document, not to the window: a
// tile's top-left corner is at a whole number of tile sizes from the
// document's origin, so scrolling moves the tiles with the text.  A
// picture with clear pixels is put together off the screen (the page
// colour, then the tiles) and copied in one piece, so the colour never
// shows alone; without an off-screen bitmap each tile's place is filled
// with the colour first and the tile drawn over it.
#pragma once

#include <cstdint>

#include "platform/qt/win_types.h"

class ImageEntry;

// The first tile's edge at or before `edge` (window units) on a grid of
// `size` anchored at `origin` window units before the window's edge.
int32_t first_tile_edge(int32_t edge, int32_t origin, int32_t size);

// Tiles the picture over the rectangle of the device (its logical units),
// with the page colour under clear pixels; `originX`, `originY` are the
// document point at the window's top-left corner.
void tile_background(win::HDC dc, const ImageEntry& picture, const win::RECT& rect, int32_t originX, int32_t originY,
                     win::COLORREF colour);
