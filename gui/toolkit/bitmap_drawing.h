// Bitmap routines of the toolkit: copies that honour the destination's map
// mode, a copy that leaves the light-grey background of button images
// transparent, the checked-button dither, tool-button faces, and the
// computed disabled (embossed) form of a button image.
//
// Button images are drawn on light grey (button_face_gray, C0C0C0): where
// the system button face is that grey they are copied as they are,
// elsewhere their grey pixels are left out so the images blend into the
// face.
#pragma once

#include "platform/qt/win_types.h"

// Copies the region (source x, source y, width, height) of the bitmap to
// (x, y).  The bitmap's DC takes the destination's map mode; the size is
// converted from device to logical units on the destination, the source
// point on the bitmap's DC.  The bitmap must not be selected into a DC.
void blit_bitmap(win::HDC dc, win::HBITMAP bitmap, int x, int y, int source_x, int source_y, int width,
                 int height);
// The same copy with the bitmap's light-grey pixels not drawn: a
// monochrome mask of them keeps the destination there.  The bitmap is left
// unchanged.
void blit_bitmap_transparent(win::HDC dc, win::HBITMAP bitmap, int x, int y, int source_x, int source_y,
                             int width, int height);
// The checked look of a latched tool button: the colour of the pixel at
// (2, 2) counts as the face, and every pixel whose x + y is odd and that
// has that colour takes the button highlight colour.  Answers -1 when the
// pixel at (2, 2) cannot be read, else 0.
int recolor_bitmap_face(win::HDC dc, int width, int height);
inline int checker_bitmap_highlight(win::HDC dc, int width, int height) {
  return recolor_bitmap_face(dc, width, height);
}
// A tool button: draw_3d_box in the button face colour with the four edge
// roles, then the image region (source x, 0, width, height) at (x, y), one
// pixel further right and down when pressed.
void draw_tool_button(win::HDC dc, const win::RECT& rect, win::HBITMAP bitmap, int width, int height, int source_x,
                      int x, int y, bool pressed, int outer_top_left, int outer_bottom_right, int inner_top_left,
                      int inner_bottom_right);
// Turns the image in the DC into its disabled form: with the colour at
// (0, 0) as background, white pixels become background, other pixels that
// differ from the background become button shadow, and the pixel
// below-right of each of those becomes button highlight unless it is one
// of them itself.
void make_disabled_image(win::HDC dc, int width, int height);
// A new screen-compatible bitmap holding the disabled form of the bitmap;
// the bitmap itself is unchanged.  The caller deletes the answer.
win::HBITMAP make_disabled_bitmap(win::HBITMAP bitmap);
