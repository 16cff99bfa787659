/*
 * Turns role numbers into system colours and paints edges, boxes and button frames with them. The
 * box routines are layered: draw_owner_button and draw_button_box choose four roles, draw_3d_box
 * fills and picks the edge pairs, and the frame routines draw each pair through a RolePen coloured
 * by ui_color. Nothing is kept between calls, and the drawing routines delete the pens and brushes
 * they create before returning.
 */
#include "gui/toolkit/ui_drawing.h"

#include "platform/qt/device_context.h"
#include "platform/qt/drawing.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/system_values.h"

using namespace win;

COLORREF ui_color(int role) {
  switch (role) {
    case 0:
      return get_sys_color(COLOR_BTNHIGHLIGHT);
    case 1:
      return average_rgb(get_sys_color(COLOR_BTNHIGHLIGHT), get_sys_color(COLOR_BTNFACE));
    case 2:
      return get_sys_color(COLOR_BTNFACE);
    case 3:
      return get_sys_color(COLOR_BTNSHADOW);
    case 4:
      return get_sys_color(COLOR_3DDKSHADOW);
    default:
      return rgb(255, 0, 0);
  }
}

// The channel sums are ints, so they cannot wrap before the halving: 255 and 192 give 447 / 2 =
// 223.
COLORREF average_rgb(COLORREF a, COLORREF b) {
  return rgb(static_cast<BYTE>((get_r_value(a) + get_r_value(b)) / 2),
             static_cast<BYTE>((get_g_value(a) + get_g_value(b)) / 2),
             static_cast<BYTE>((get_b_value(a) + get_b_value(b)) / 2));
}

COLORREF gray_rgb(int v) {
  // Keeps the low eight bits only: 256 gives black.
  BYTE b = static_cast<BYTE>(v);
  return rgb(b, b, b);
}

COLORREF button_face_gray() { return gray_rgb(192); }

HPEN create_ui_pen(int role) {
  HPEN pen = create_pen(PS_SOLID, 0, ui_color(role));
  return pen ? pen : create_pen(PS_SOLID, 0, button_face_gray());
}

void draw_line(HDC dc, int x1, int y1, int x2, int y2) {
  move_to_ex(dc, x1, y1);
  line_to(dc, x2, y2);
}

namespace {

// Selects a role pen for its lifetime, then puts the old pen back and
// deletes it.
class RolePen {
 public:
  RolePen(HDC dc, int role) : dc_(dc), pen_(create_ui_pen(role)), old_(select_object(dc, pen_)) {}
  ~RolePen() {
    // A pen must not be deleted while it is selected into a device context, so the old one goes
    // back first.
    select_object(dc_, old_);
    delete_object(pen_);
  }
  RolePen(const RolePen&) = delete;
  RolePen& operator=(const RolePen&) = delete;

 private:
  HDC dc_;
  // Must stay declared before old_: members initialise in declaration order, and old_ comes from
  // selecting this pen.
  HPEN pen_;
  HPEN old_;
};

}  // namespace

void draw_polyline(HDC dc, const POINT* points, int count, int role) {
  RolePen pen(dc, role);
  polyline(dc, points, count);
}

void draw_role_line(HDC dc, int x1, int y1, int x2, int y2, int role) {
  RolePen pen(dc, role);
  draw_line(dc, x1, y1, x2, y2);
}

void draw_frame_top_left(HDC dc, int left, int top, int right, int bottom, int inset, int role) {
  RolePen pen(dc, role);
  draw_line(dc, left + inset, top + inset, right - inset, top + inset);
  draw_line(dc, left + inset, top + inset, left + inset, bottom - inset);
}

void draw_frame_bottom_right(HDC dc, int left, int top, int right, int bottom, int inset, int role) {
  RolePen pen(dc, role);
  // Lines leave out their end point, so both run one pixel further: for the box 0, 0, 9, 9 at
  // inset 0 the row covers x 0 to 9 and the column y 9 to 0.
  draw_line(dc, left + inset, bottom - inset, right - inset + 1, bottom - inset);
  draw_line(dc, right - inset, bottom - inset, right - inset, top + inset - 1);
}

void draw_3d_box(HDC dc, const RECT& rect, COLORREF fill, int outer_top_left, int outer_bottom_right,
                 int inner_top_left, int inner_bottom_right) {
  HBRUSH brush = create_solid_brush(fill);
  fill_rect(dc, rect, brush);
  delete_object(brush);
  int right = rect.right - 1;
  int bottom = rect.bottom - 1;
  // Only the top-left role is tested; a bottom-right role of 5 beside another top-left role draws
  // in red.
  if (outer_top_left != kRoleNoEdge) {
    draw_frame_top_left(dc, rect.left, rect.top, right, bottom, 0, outer_top_left);
    draw_frame_bottom_right(dc, rect.left, rect.top, right, bottom, 0, outer_bottom_right);
  }
  if (inner_top_left != kRoleNoEdge) {
    draw_frame_top_left(dc, rect.left, rect.top, right, bottom, 1, inner_top_left);
    draw_frame_bottom_right(dc, rect.left, rect.top, right, bottom, 1, inner_bottom_right);
  }
}

void draw_button_box(HDC dc, const RECT& rect, bool pressed) {
  if (pressed)
    draw_3d_box(dc, rect, ui_color(2), 1, 4, 0, 3);
  else
    draw_3d_box(dc, rect, ui_color(2), 0, 4, 1, 3);
}

void draw_owner_button(const DRAWITEMSTRUCT& item, COLORREF face) {
  RECT r = item.rcItem;
  bool focus = (item.itemState & ODS_FOCUS) != 0;
  if (focus) {
    frame_rect(item.hDC, r, HBRUSH(get_stock_object(BLACK_BRUSH)));
    r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  if (item.itemState & ODS_SELECTED)
    draw_3d_box(item.hDC, r, face, 4, 0, 3, 1);
  else
    draw_3d_box(item.hDC, r, face, 0, 4, 1, 3);
  // Comes last because the box fill would cover it. A focused item of 0, 0, 80, 24 has its box at
  // 1, 1, 79, 23 and this rectangle at 5, 5, 75, 19.
  if (focus) draw_focus_rect(item.hDC, RECT{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4});
}
