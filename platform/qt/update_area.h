// Each window's kept picture and its update area.
//
// Every window keeps a 32-bit picture of its client size between paints;
// all drawing goes into it and the Qt widget only shows it.  On a resize
// the kept pixels stay and the area gained becomes invalid (all of it for
// CS_HREDRAW or CS_VREDRAW when that dimension changed).
//
// The update area (client coordinates, within the client area) grows by
// invalidation and shrinks by validation and begin_paint; an invalidation
// that asks for erasing makes the next begin_paint send WM_ERASEBKGND.
// The loop makes WM_PAINT for a visible window whose update area is not
// empty and that is not inside its own WM_PAINT; update_window sends it at
// once under the same conditions, to the window and then its children.
#pragma once

#include <QRect>
#include <QRegion>

#include "platform/qt/win_types.h"

namespace win {

// A null rectangle means the whole client area.
bool invalidate_rect(HWND hwnd, const RECT* rect, bool erase);
bool validate_rect(HWND hwnd, const RECT* rect);
// The update area's bounding rectangle; answers whether it is not empty.
bool get_update_rect(HWND hwnd, RECT* rect, bool erase);
bool update_window(HWND hwnd);

namespace detail {

struct Window;

void init_picture(Window& w);
void resize_picture(Window& w, int width, int height, bool redraw);
void invalidate_region(Window& w, const QRegion& region, bool erase);
void validate_region(Window& w, const QRegion& region);
// WM_PAINT for the first window (in stacking order, parents before
// children) within `filter` that needs one, when the range allows it.
bool take_paint_message(MSG* msg, HWND filter, UINT min, UINT max);
// Asks Qt to show every picture drawn on since it was last shown.
void sync_shown_pictures();
// Whether some shown window waits for its WM_PAINT.
bool paint_pending();
// Moves the pixels of `area` by dx, dy within the picture (what leaves
// the area is lost; what the move uncovers keeps its old pixels).
void move_pixels(Window& w, const QRect& area, int dx, int dy);

}  // namespace detail
}  // namespace win
