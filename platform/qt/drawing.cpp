#include "platform/qt/drawing.h"

#include <algorithm>

#include "platform/qt/dc_state.h"
#include "platform/qt/device_context.h"
#include "platform/qt/gdi_object_data.h"
#include "platform/qt/raster_ops.h"

namespace win {

using namespace detail;

int fill_rect(HDC dc, const RECT& rect, HBRUSH brush) {
  DeviceContext* d = dc_of(dc);
  BrushData* b = brush_of(brush);
  if (!d || !b) return FALSE;
  Surface s = surface_of(*d);
  detail::fill_rect(s, to_device_rect(d->state, rect), paint_of(*d, b), R2_COPYPEN);
  return TRUE;
}

int frame_rect(HDC dc, const RECT& rect, HBRUSH brush) {
  DeviceContext* d = dc_of(dc);
  BrushData* b = brush_of(brush);
  if (!d || !b) return FALSE;
  QRect r = to_device_rect(d->state, rect);
  if (r.isEmpty()) return TRUE;
  Surface s = surface_of(*d);
  Paint p = paint_of(*d, b);
  // Top and bottom rows, then the sides between them: each pixel once.
  detail::fill_rect(s, QRect(r.left(), r.top(), r.width(), 1), p, R2_COPYPEN);
  if (r.height() > 1) detail::fill_rect(s, QRect(r.left(), r.bottom(), r.width(), 1), p, R2_COPYPEN);
  if (r.height() > 2) {
    detail::fill_rect(s, QRect(r.left(), r.top() + 1, 1, r.height() - 2), p, R2_COPYPEN);
    if (r.width() > 1) detail::fill_rect(s, QRect(r.right(), r.top() + 1, 1, r.height() - 2), p, R2_COPYPEN);
  }
  return TRUE;
}

BOOL invert_rect(HDC dc, const RECT& rect) {
  DeviceContext* d = dc_of(dc);
  if (!d) return FALSE;
  Surface s = surface_of(*d);
  detail::fill_rect(s, to_device_rect(d->state, rect), Paint::solid(0), R2_NOT);
  return TRUE;
}

BOOL draw_focus_rect(HDC dc, const RECT& rect) {
  DeviceContext* d = dc_of(dc);
  if (!d) return FALSE;
  QRect r = to_device_rect(d->state, rect);
  if (r.isEmpty()) return TRUE;
  Surface s = surface_of(*d);
  // Every other pixel of the frame, by a 50% pattern in the DC's text and
  // background colours, XORed; the pattern is anchored to the picture so
  // the dots line up across frames.
  Paint p;
  p.kind = Paint::Kind::Pattern;
  uint32_t fore = picture_pixel(*d, d->state.text_color), back = picture_pixel(*d, d->state.bk_color);
  for (int i = 0; i < 64; ++i) p.pattern[static_cast<size_t>(i)] = ((i / 8 + i % 8) & 1) ? fore : back;
  auto band = [&](const QRect& b) { detail::fill_rect_rop3(s, b, p, PATINVERT); };
  band(QRect(r.left(), r.top(), r.width(), 1));
  if (r.height() > 1) band(QRect(r.left(), r.bottom(), r.width(), 1));
  if (r.height() > 2) {
    band(QRect(r.left(), r.top() + 1, 1, r.height() - 2));
    if (r.width() > 1) band(QRect(r.right(), r.top() + 1, 1, r.height() - 2));
  }
  return TRUE;
}

BOOL pat_blt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  DeviceContext* d = dc_of(dc);
  if (!d || rop3_uses_source(rop)) return FALSE;
  Surface s = surface_of(*d);
  Paint p = paint_of(*d, brush_of(d->state.brush));
  if (p.kind == Paint::Kind::None) {
    if (rop3_uses_pattern(rop)) return TRUE;
    p = Paint::solid(0);
  }
  detail::fill_rect_rop3(s, to_device_rect(d->state, RECT{x, y, x + width, y + height}), p, rop);
  return TRUE;
}

COLORREF set_pixel(HDC dc, int x, int y, COLORREF color) {
  DeviceContext* d = dc_of(dc);
  if (!d) return CLR_INVALID;
  Surface s = surface_of(*d);
  POINT p = to_device(d->state, POINT{x, y});
  if (!clip_contains(s, p.x, p.y)) return CLR_INVALID;
  uint32_t pixel = picture_pixel(*d, color);
  s.row(p.y)[p.x] = pixel;
  return colorref_of(pixel);
}

COLORREF get_pixel(HDC dc, int x, int y) {
  DeviceContext* d = dc_of(dc);
  if (!d) return CLR_INVALID;
  Surface s = surface_of(*d);
  POINT p = to_device(d->state, POINT{x, y});
  if (!clip_contains(s, p.x, p.y)) return CLR_INVALID;
  return colorref_of(s.row(p.y)[p.x]);
}

}  // namespace win
