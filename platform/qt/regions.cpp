/*
 * Keeps QRegion values behind HRGN handles, combines and measures them, and paints them into a DC.
 * Coordinates are cut to kRegionLimit when a region is made or moved, so that later shifts stay
 * within int. Handles are looked up on each call, and a stale one ends in an error or an empty
 * answer. The drawing calls meet in fill_region(), which maps the region to device pixels, has
 * surface_of() cut it to the clip and fills the rectangles that remain.
 */
#include "platform/qt/regions.h"

#include <algorithm>
#include <vector>

#include "platform/qt/dc_state.h"
#include "platform/qt/dc_target.h"
#include "platform/qt/gdi_object_data.h"
#include "platform/qt/raster_ops.h"
#include "platform/qt/shapes.h"

namespace win {

using namespace detail;

namespace {

// Rectangles are kept within this square; larger coordinates are cut.
const QRect kRegionLimit(-(1 << 27), -(1 << 27), 1 << 28, 1 << 28);
// Polygons and ellipses are scanned row by row, within these rows only
// (well beyond the +-32000 that drawing code uses).
const QRect kShapeRows(-(1 << 16), -(1 << 16), 1 << 17, 1 << 17);

HRGN add_region(QRegion region) { return add_object<HRGN>(RegionData{std::move(region)}); }

// An L shape needs two rectangles and so counts as COMPLEXREGION, while a shape that fits one
// rectangle is SIMPLEREGION however it was built.
int kind_of(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int limit(int v) { return std::clamp(v, -(1 << 27), 1 << 27); }

// Edges may come in either order: (10, 0, 0, 5) gives columns 0 to 9 and rows 0 to 4. QRect's
// corner constructor takes inclusive corners, hence the - 1; equal edges give an empty rectangle.
QRect rect_of(int left, int top, int right, int bottom) {
  left = limit(left), top = limit(top), right = limit(right), bottom = limit(bottom);
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & kRegionLimit;
}

// The region in the DC's device pixels.
QRegion to_device(const DcState& s, const QRegion& r) {
  if (is_identity_mapping(s)) return r;
  QRegion out;
  // QRect's right and bottom are inclusive and RECT's are not, so 1 is added before mapping. The
  // union absorbs mapped rectangles that overlap.
  for (const QRect& rect : r) out += to_device_rect(s, RECT{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1});
  return out;
}

}  // namespace

namespace detail {

QRegion region_of(HRGN region) {
  RegionData* r = region_data_of(region);
  return r ? r->region : QRegion();
}

}  // namespace detail

HRGN create_rect_rgn(int left, int top, int right, int bottom) {
  return add_region(QRegion(rect_of(left, top, right, bottom)));
}

HRGN create_rect_rgn_indirect(const RECT& rect) { return create_rect_rgn(rect.left, rect.top, rect.right, rect.bottom); }

HRGN create_polygon_rgn(const POINT* points, int count, int mode) {
  if (count < 0 || (count > 0 && !points) || (mode != ALTERNATE && mode != WINDING)) return HRGN();
  std::vector<POINT> pts(points, points + count);
  // With coordinates of at most 2^27 in size, the edge products in polygon_spans() stay below 2^58
  // and fit int64_t.
  for (POINT& p : pts) p = POINT{limit(p.x), limit(p.y)};
  return add_region(region_of_spans(polygon_spans(pts.data(), count, mode == WINDING, kShapeRows)));
}

HRGN create_elliptic_rgn(int left, int top, int right, int bottom) {
  return add_region(region_of_spans(ellipse_spans(rect_of(left, top, right, bottom), kShapeRows)));
}

int combine_rgn(HRGN dest, HRGN a, HRGN b, int mode) {
  RegionData* d = region_data_of(dest);
  RegionData* ra = region_data_of(a);
  // For RGN_COPY b is not looked up, so a stale b does no harm. The operators below build a new
  // QRegion before assigning it, which is why dest may also be an operand; an unknown mode leaves
  // dest as it was.
  RegionData* rb = mode == RGN_COPY ? ra : region_data_of(b);
  if (!d || !ra || !rb) return RGN_ERROR;
  switch (mode) {
    case RGN_AND:
      d->region = ra->region & rb->region;
      break;
    case RGN_OR:
      d->region = ra->region | rb->region;
      break;
    case RGN_XOR:
      d->region = ra->region ^ rb->region;
      break;
    case RGN_DIFF:
      d->region = ra->region - rb->region;
      break;
    case RGN_COPY:
      d->region = ra->region;
      break;
    default:
      return RGN_ERROR;
  }
  return kind_of(d->region);
}

BOOL pt_in_region(HRGN region, int x, int y) {
  RegionData* r = region_data_of(region);
  return r && r->region.contains(QPoint(x, y)) ? TRUE : FALSE;
}

int offset_rgn(HRGN region, int dx, int dy) {
  RegionData* r = region_data_of(region);
  if (!r) return RGN_ERROR;
  // A clamped offset added to clamped coordinates cannot overflow int. Pixels moved past the limit
  // are lost, so moving back does not restore them.
  r->region = r->region.translated(limit(dx), limit(dy)) & kRegionLimit;
  return kind_of(r->region);
}

int get_rgn_box(HRGN region, RECT& out) {
  RegionData* r = region_data_of(region);
  if (!r) return RGN_ERROR;
  QRect b = r->region.boundingRect();
  out = r->region.isEmpty() ? RECT{} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
  return kind_of(r->region);
}

namespace {

// Fills a region given in the DC's logical units.
BOOL fill_region(HDC dc, const QRegion& region, const BrushData* brush, int rop2, bool invert) {
  DeviceContext* d = dc_of(dc);
  if (!d) return FALSE;
  QRegion device = to_device(d->state, region);
  Surface s = surface_of(*d, device);
  // R2_NOT depends on the picture pixel alone, so the colour 0 has no effect and invert_rgn() can
  // pass a null brush.
  Paint p = invert ? Paint::solid(0) : paint_of(*d, brush);
  for (const QRect& r : s.clip) detail::fill_rect(s, r, p, invert ? R2_NOT : rop2);
  return TRUE;
}

}  // namespace

BOOL invert_rgn(HDC dc, HRGN region) {
  RegionData* r = region_data_of(region);
  return r ? fill_region(dc, r->region, nullptr, R2_NOT, true) : FALSE;
}

BOOL paint_rgn(HDC dc, HRGN region) {
  RegionData* r = region_data_of(region);
  DeviceContext* d = dc_of(dc);
  if (!r || !d) return FALSE;
  return fill_region(dc, r->region, brush_of(d->state.brush), d->state.rop2, false);
}

BOOL fill_rgn(HDC dc, HRGN region, HBRUSH brush) {
  RegionData* r = region_data_of(region);
  BrushData* b = brush_of(brush);
  if (!r || !b) return FALSE;
  return fill_region(dc, r->region, b, R2_COPYPEN, false);
}

BOOL frame_rgn(HDC dc, HRGN region, HBRUSH brush, int width, int height) {
  RegionData* r = region_data_of(region);
  BrushData* b = brush_of(brush);
  if (!r || !b || width < 0 || height < 0) return FALSE;
  // The border is what the region loses when shrunk by the frame's size.
  const QRegion& g = r->region;
  width = limit(width), height = limit(height);
  // A pixel stays in inner only if the pixels width to its left and right and height above and
  // below it are in g too. For a 10 x 10 square with width 2 and height 1, inner is columns 2 to 7
  // and rows 1 to 8.
  QRegion inner = g & g.translated(width, 0) & g.translated(-width, 0) & g.translated(0, height) & g.translated(0, -height);
  return fill_region(dc, g - inner, b, R2_COPYPEN, false);
}

}  // namespace win
