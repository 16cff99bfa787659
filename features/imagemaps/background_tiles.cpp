/*
 * Finds the tiles of a document-anchored grid that meet a rectangle and draws them clipped to it.
 * tile_background chooses the path by the picture's transparency and by whether the off-screen
 * bitmap can be had. On each path draw_tiles works out the grid in window coordinates and adds dx,
 * dy only when drawing.
 */
#include "features/imagemaps/background_tiles.h"

#include <algorithm>

#include "platform/qt/bitmaps.h"
#include "platform/qt/device_context.h"
#include "platform/qt/drawing.h"
#include "platform/qt/gdi_objects.h"
#include "styles/image_entry.h"
#include "views/layout/table_cells.h"

namespace {

// C++ division rounds towards zero, which would put edges left of or above the origin in the wrong
// tile: -5 / 20 is 0, but the tile is number -1. size must be positive.
int64_t floor_div(int64_t value, int64_t size) {
  int64_t q = value / size;
  return (value % size != 0 && value < 0) ? q - 1 : q;
}

// Every tile meeting `rect`, drawn at its place moved by (dx, dy), each
// clipped to the rectangle; with a brush each tile's part is filled first.
void draw_tiles(win::HDC dc, const ImageEntry& picture, const win::RECT& rect, int32_t originX, int32_t originY,
                int32_t dx, int32_t dy, win::HBRUSH fill) {
  const int32_t w = picture.width();
  const int32_t h = picture.height();
  for (int32_t top = first_tile_edge(rect.top, originY, h); top < rect.bottom; top += h)
    for (int32_t left = first_tile_edge(rect.left, originX, w); left < rect.right; left += w) {
      win::RECT tile{left + dx, top + dy, left + w + dx, top + h + dy};
      win::RECT clip{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
      if (fill) {
        win::RECT part{std::max(tile.left, clip.left), std::max(tile.top, clip.top), std::min(tile.right, clip.right),
                       std::min(tile.bottom, clip.bottom)};
        win::fill_rect(dc, part, fill);
      }
      picture.drawTile(dc, tile, clip);
    }
}

}  // namespace

int32_t first_tile_edge(int32_t edge, int32_t origin, int32_t size) {
  // With edge 10, origin 25 and size 20, 35 lies in tile 1, whose edge is 20 - 25 = -5; that tile
  // spans -5..15 and so covers 10.
  return static_cast<int32_t>(floor_div(int64_t{edge} + origin, size) * size - origin);
}

void tile_background(win::HDC dc, const ImageEntry& picture, const win::RECT& rect, int32_t originX, int32_t originY,
                     win::COLORREF colour) {
  // A size of zero would divide by zero in floor_div.
  if (!picture.valid() || picture.width() <= 0 || picture.height() <= 0) return;
  const int32_t width = rect.right - rect.left;
  const int32_t height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return;
  if (!picture.hasTransparency()) {
    draw_tiles(dc, picture, rect, originX, originY, 0, 0, win::HBRUSH());
    return;
  }
  win::HBRUSH brush = win::create_solid_brush(colour);
  OffscreenBitmap& offscreen = offscreen_bitmap();
  if (offscreen.ensure(dc, height, width) && offscreen.memoryDc()) {
    win::HDC memory = offscreen.memoryDc();
    win::RECT all{0, 0, width, height};
    win::fill_rect(memory, all, brush);
    // The offset brings the rectangle's corner to 0, 0 of the bitmap without changing which part
    // of a tile falls on which pixel.
    draw_tiles(memory, picture, rect, originX, originY, -rect.left, -rect.top, win::HBRUSH());
    win::bit_blt(dc, rect.left, rect.top, width, height, memory, 0, 0, win::SRCCOPY);
  } else {
    draw_tiles(dc, picture, rect, originX, originY, 0, 0, brush);
  }
  win::delete_object(brush);
}
