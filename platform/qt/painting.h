// Painting through device contexts on a window's kept picture.
//
// begin_paint: WM_ERASEBKGND first when an erase was asked (the PAINTSTRUCT
// says fErase when the window did not erase), then the update area is
// validated and a DC comes back clipped to it, with rcPaint its bounding
// rectangle in client pixels.  end_paint gives the DC back.
//
// get_dc answers a DC on the window's picture (its client area) at any
// time; what it draws shows without a paint.  A class with CS_OWNDC has
// one private DC for the window's life: begin_paint and get_dc answer it
// with the state it was left in, and release_dc leaves it alone.
// get_dc of no window answers the desktop DC: it measures text, and what
// is drawn on it goes to a transparent overlay over the active top-level
// window, in screen coordinates (XOR outlines of trackers).
//
// scroll_window_ex moves the picture's pixels (and the pending update
// area) within the scroll rectangle; with SW_INVALIDATE the strip it
// uncovers becomes invalid (SW_ERASE: to be erased).
#pragma once

#include <QImage>

#include "platform/qt/win_types.h"

namespace win {

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase = 0;
  RECT rcPaint;
  BOOL fRestore = 0;
  BOOL fIncUpdate = 0;
  BYTE rgbReserved[32] = {};
};

HDC begin_paint(HWND hwnd, PAINTSTRUCT* ps);
bool end_paint(HWND hwnd, const PAINTSTRUCT* ps);
HDC get_dc(HWND hwnd);
HDC get_window_dc(HWND hwnd);
int release_dc(HWND hwnd, HDC dc);

bool invalidate_rgn(HWND hwnd, HRGN region, bool erase);
bool validate_rgn(HWND hwnd, HRGN region);
// Answers NULLREGION, SIMPLEREGION or COMPLEXREGION for the uncovered
// strip, ERROR for a bad window.
int scroll_window_ex(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update_region,
                     RECT* update_rect, UINT flags);

namespace detail {

struct Window;

// The window's DCs follow its picture after a resize.
void retarget_window_dcs(Window& w);
// The window is going: its DCs go too.
void forget_window_dcs(Window& w);
// WM_ERASEBKGND now, through a DC clipped to the update area.
void erase_background_now(Window& w);
// The default WM_ERASEBKGND: fills the client area with the class
// background; answers 1, or 0 when the class has none.
LRESULT erase_with_class_background(HWND hwnd, HDC dc);
// The desktop overlay's picture, or null when nothing drew on it yet.
const QImage* desktop_overlay();
// Asks Qt to show the overlay when it was drawn on; keeps it on top.
void sync_overlay();
void raise_overlay();
// Frees the desktop DC and its overlay (win::stop).
void forget_desktop_dc();

}  // namespace detail
}  // namespace win
