// Stateless drawing routines shared by the toolkit's buttons, toolbars,
// palettes and dialogs: colours by role, role pens and lines, and 3-D
// frames and boxes.
//
// Colour roles (ui_color):
//   0  system button highlight
//   1  halfway between button highlight and button face (average_rgb)
//   2  system button face
//   3  system button shadow
//   4  system 3-D dark shadow
//   5  no edge, for draw_3d_box; as a colour pure red, like any other role
//
// The frame routines draw the edges of a box whose right and bottom edges
// are inside it: top-left covers (left + i .. right - i - 1, top + i) and
// (left + i, top + i .. bottom - i - 1); bottom-right covers (left + i ..
// right - i, bottom - i) and (right - i, top + i .. bottom - i).
#pragma once

#include "platform/qt/controls.h"
#include "platform/qt/win_types.h"

constexpr int kRoleNoEdge = 5;

win::COLORREF ui_color(int role);
// Each of red, green and blue is (a + b) / 2 rounded down.
win::COLORREF average_rgb(win::COLORREF a, win::COLORREF b);
win::COLORREF gray_rgb(int v);
// The light grey that button images are drawn on: gray_rgb(192).
win::COLORREF button_face_gray();

// A solid pen of width 0 in the role's colour; light grey when that pen
// cannot be made.  The caller deletes it.
win::HPEN create_ui_pen(int role);
// The second point is not drawn.
void draw_line(win::HDC dc, int x1, int y1, int x2, int y2);
// With a role pen, deleted afterwards.
void draw_polyline(win::HDC dc, const win::POINT* points, int count, int role);
void draw_role_line(win::HDC dc, int x1, int y1, int x2, int y2, int role);
void draw_frame_top_left(win::HDC dc, int left, int top, int right, int bottom, int inset, int role);
void draw_frame_bottom_right(win::HDC dc, int left, int top, int right, int bottom, int inset, int role);

// Fills the rectangle with the colour; then, with right and bottom one
// less, the outer edges at inset 0 unless the outer top-left role is 5 and
// the inner edges at inset 1 unless the inner top-left role is 5.
void draw_3d_box(win::HDC dc, const win::RECT& rect, win::COLORREF fill, int outer_top_left, int outer_bottom_right,
                 int inner_top_left, int inner_bottom_right);
// In the button face colour: roles (1, 4, 0, 3) pressed, (0, 4, 1, 3) not.
void draw_button_box(win::HDC dc, const win::RECT& rect, bool pressed);
// An owner-drawn button's frame: with the focus a black frame first (the
// box one pixel smaller) and the dotted focus rectangle 4 pixels further
// in last; selected roles (4, 0, 3, 1), else (0, 4, 1, 3).
void draw_owner_button(const win::DRAWITEMSTRUCT& item, win::COLORREF face);
