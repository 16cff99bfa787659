/*
 * Keeps the state of device contexts: the selected objects, colours, modes, coordinate mapping,
 * clipping and the stack of saved states. Each public call looks its DC up by handle and answers a
 * failure value for a stale one. Clips are stored in device pixels while callers speak in logical
 * units, so the clip calls that take or give rectangles go through the mapping functions. A bitmap
 * also records which memory DC holds it, and every change of a DC's bitmap after its creation must
 * go through change_bitmap to keep that record true.
 */
#include "platform/qt/device_context.h"

#include <algorithm>
#include <cstdlib>

#include "platform/qt/dc_state.h"
#include "platform/qt/dc_target.h"
#include "platform/qt/gdi_object_data.h"

namespace win {
namespace detail {
namespace {

// Coordinates are kept within this bound after mapping, so that sums and
// products in the drawing code cannot overflow.
constexpr int64_t kCoordLimit = 1 << 28;

// a / b rounded to nearest, halves away from zero.
int64_t round_div(int64_t a, int64_t b) {
  // The sign moves to `a`, so the half is added to a positive number: 7 / 2 gives (7 + 1) / 2 = 4,
  // and 5 / -2 becomes -5 / 2, which gives -((5 + 1) / 2) = -3. `b` must not be zero; set_extent
  // keeps zero extents out.
  if (b < 0) a = -a, b = -b;
  return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b);
}

// Anything drawn or clipped lies within this.
const QRect kEverywhere(-(1 << 28), -(1 << 28), 1 << 29, 1 << 29);

}  // namespace

// The limit is applied before the value is narrowed to int, so a large 64-bit result ends at the
// bound and does not wrap.
int clamp_coord(int64_t v) { return static_cast<int>(std::clamp(v, -kCoordLimit, kCoordLimit)); }

DcTable& dc_table() {
  static DcTable table;
  return table;
}

HDC add_dc(DcKind kind, QImage* image) {
  auto dc = std::make_unique<DeviceContext>();
  dc->kind = kind;
  dc->image = image;
  dc->state.pen = default_pen();
  dc->state.brush = default_brush();
  dc->state.font = default_font();
  dc->state.palette = default_palette();
  // Other kinds keep a null bitmap handle, and select_object refuses to give them one.
  if (kind == DcKind::Memory) dc->state.bitmap = default_bitmap();
  return dc_table().add(std::move(dc));
}

QImage* target_image(const DeviceContext& dc) {
  switch (dc.kind) {
    case DcKind::Image:
    case DcKind::Page:
      return dc.image;
    case DcKind::Memory: {
      // The bitmap is looked up at each call, so the pointer is good only while that bitmap lives
      // and stays selected.
      BitmapData* bm = bitmap_of(dc.state.bitmap);
      return bm ? &bm->image : nullptr;
    }
  }
  return nullptr;
}

bool target_is_mono(const DeviceContext& dc) {
  if (dc.kind != DcKind::Memory) return false;
  BitmapData* bm = bitmap_of(dc.state.bitmap);
  return bm && bm->bits_pixel == 1;
}

// Cuts the picture's rectangle by the update clip and then by the DC's own clip. The two treat
// emptiness differently: an empty base_clip means no limit, while an empty own clip with has_clip
// set leaves nothing to draw on. That is why has_clip is kept apart from the region.
QRegion device_clip(const DeviceContext& dc) {
  QImage* image = target_image(dc);
  if (!image || image->isNull()) return QRegion();
  QRegion clip(image->rect());
  if (!dc.base_clip.isEmpty()) clip &= dc.base_clip;
  if (dc.state.has_clip) clip &= dc.state.clip;
  return clip;
}

// Equal extents are enough, whatever their size, since only their ratio scales. Origins must both
// be zero; equal nonzero ones cancel out but still answer false.
bool is_identity_mapping(const DcState& s) {
  return s.window_org == POINT{} && s.viewport_org == POINT{} && s.window_ext.cx == s.viewport_ext.cx &&
         s.window_ext.cy == s.viewport_ext.cy;
}

// The window origin is taken off before scaling and the viewport origin added after it. In
// MM_LOMETRIC at 96 dpi the extents are 254 and 96, -96, so logical (100, 100) with zero origins
// becomes (38, -38). The products are formed in 64 bits.
POINT to_device(const DcState& s, POINT p) {
  int64_t x = round_div((int64_t{p.x} - s.window_org.x) * s.viewport_ext.cx, s.window_ext.cx) + s.viewport_org.x;
  int64_t y = round_div((int64_t{p.y} - s.window_org.y) * s.viewport_ext.cy, s.window_ext.cy) + s.viewport_org.y;
  return POINT{clamp_coord(x), clamp_coord(y)};
}

// Rounding makes the round trip inexact: with the same mapping, 100 goes to 38 and comes back as
// 101.
POINT to_logical(const DcState& s, POINT p) {
  int64_t x = round_div((int64_t{p.x} - s.viewport_org.x) * s.window_ext.cx, s.viewport_ext.cx) + s.window_org.x;
  int64_t y = round_div((int64_t{p.y} - s.viewport_org.y) * s.window_ext.cy, s.viewport_ext.cy) + s.window_org.y;
  return POINT{clamp_coord(x), clamp_coord(y)};
}

// Distances ignore both origins; a negative extent turns the sign round, so in that mapping a dy
// of 100 is -38.
int to_device_dx(const DcState& s, int dx) { return clamp_coord(round_div(int64_t{dx} * s.viewport_ext.cx, s.window_ext.cx)); }
int to_device_dy(const DcState& s, int dy) { return clamp_coord(round_div(int64_t{dy} * s.viewport_ext.cy, s.window_ext.cy)); }
int to_logical_dx(const DcState& s, int dx) { return clamp_coord(round_div(int64_t{dx} * s.window_ext.cx, s.viewport_ext.cx)); }
int to_logical_dy(const DcState& s, int dy) { return clamp_coord(round_div(int64_t{dy} * s.window_ext.cy, s.viewport_ext.cy)); }

QRect to_device_rect(const DcState& s, const RECT& r) {
  POINT a = to_device(s, POINT{r.left, r.top});
  POINT b = to_device(s, POINT{r.right, r.bottom});
  int left = std::min(a.x, b.x), right = std::max(a.x, b.x);
  int top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
  // QRect's corners are inclusive, hence the - 1. Logical (0, 0, 254, 254) in MM_LOMETRIC at 96
  // dpi spans y from -96 to 0 and gives a rectangle of 96 by 96 pixels; equal edges give a width
  // or height of zero.
  return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

namespace {

bool state_holds(const DcState& s, HGDIOBJ o) {
  return s.pen == o || s.brush == o || s.font == o || s.bitmap == o || s.palette == o;
}

int region_kind(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Keeps the "selected in" mark of the bitmaps in step when a DC's current
// bitmap changes.
void change_bitmap(HDC dc, DcState& s, HBITMAP next) {
  // The mark is cleared only if it names this DC. Stock bitmaps are never marked, so several DCs
  // can hold one at once; when `next` names no object, only the old mark is cleared.
  if (BitmapData* old = bitmap_of(s.bitmap); old && old->selected_in == dc) old->selected_in = HDC();
  s.bitmap = next;
  GdiObject* o = gdi_object(next);
  if (o && !o->stock) std::get<BitmapData>(o->data).selected_in = dc;
}

}  // namespace

// Saved states count as use, because restore_dc can bring their objects back.
bool object_in_use(HGDIOBJ object) {
  bool used = false;
  dc_table().forEach([&](HDC, const DeviceContext& dc) {
    if (state_holds(dc.state, object)) used = true;
    for (const DcState& s : dc.saved)
      if (state_holds(s, object)) used = true;
  });
  return used;
}

}  // namespace detail

using namespace detail;

// The argument is ignored: every new memory DC starts with the default bitmap selected.
HDC create_compatible_dc(HDC) { return add_dc(DcKind::Memory, nullptr); }

BOOL delete_dc(HDC dc) {
  DeviceContext* d = dc_of(dc);
  // A printer DC ends its print job (which forgets the DC).
  if (d && d->kind == DcKind::Page) return delete_page_dc(dc) ? TRUE : FALSE;
  // Image DCs are refused here; release_image_dc is their way out.
  if (!d || d->kind != DcKind::Memory) return FALSE;
  // The mark must go before the DC does; otherwise the bitmap would still name it and
  // select_object would refuse the bitmap to other DCs.
  change_bitmap(dc, d->state, HBITMAP());
  dc_table().remove(dc);
  return TRUE;
}

// The object's own data type, not the handle's, decides which field is swapped. The previous
// handle is answered, so that the caller can put it back.
HGDIOBJ select_object(HDC dc, HGDIOBJ object) {
  DeviceContext* d = dc_of(dc);
  GdiObject* o = gdi_object(object);
  if (!d || !o) return HGDIOBJ();
  DcState& s = d->state;
  HGDIOBJ old;
  if (std::holds_alternative<PenData>(o->data)) {
    old = s.pen;
    s.pen = HPEN(object);
  } else if (std::holds_alternative<BrushData>(o->data)) {
    old = s.brush;
    s.brush = HBRUSH(object);
  } else if (std::holds_alternative<FontData>(o->data)) {
    old = s.font;
    s.font = HFONT(object);
  } else if (auto* bm = std::get_if<BitmapData>(&o->data)) {
    if (d->kind != DcKind::Memory) return HGDIOBJ();
    // A bitmap that is not stock can be in one DC at a time; selecting it again into the same DC
    // is allowed.
    if (!o->stock && bm->selected_in && bm->selected_in != dc) return HGDIOBJ();
    old = s.bitmap;
    change_bitmap(dc, s, HBITMAP(object));
  } else if (std::holds_alternative<RegionData>(o->data)) {
    // For a region the answer is the kind of the resulting clip in the form of a handle, not a
    // previous object.
    return HGDIOBJ(static_cast<uint32_t>(select_clip_rgn(dc, HRGN(object))));
  }
  // Still null for an object no branch takes, such as a palette, which goes through
  // select_palette.
  return old;
}

// The typed forms check the object's type first, so that the old handle they convert back is of
// the same type.
HPEN select_object(HDC dc, HPEN pen) { return pen_of(pen) ? HPEN(select_object(dc, HGDIOBJ(pen))) : HPEN(); }
HBRUSH select_object(HDC dc, HBRUSH brush) {
  return gdi_data<BrushData>(brush) ? HBRUSH(select_object(dc, HGDIOBJ(brush))) : HBRUSH();
}
HFONT select_object(HDC dc, HFONT font) { return font_of(font) ? HFONT(select_object(dc, HGDIOBJ(font))) : HFONT(); }
HBITMAP select_object(HDC dc, HBITMAP bitmap) {
  return bitmap_of(bitmap) ? HBITMAP(select_object(dc, HGDIOBJ(bitmap))) : HBITMAP();
}

HGDIOBJ get_current_object(HDC dc, DWORD object_type) {
  DeviceContext* d = dc_of(dc);
  if (!d) return HGDIOBJ();
  switch (object_type) {
    case OBJ_PEN:
      return d->state.pen;
    case OBJ_BRUSH:
      return d->state.brush;
    case OBJ_FONT:
      return d->state.font;
    case OBJ_BITMAP:
      return d->state.bitmap;
    case OBJ_PAL:
      return d->state.palette;
    default:
      return HGDIOBJ();
  }
}

namespace {

// Sets one field of a live DC's state, answering the old value or `fail`.
template <class T>
T exchange_field(HDC dc, T DcState::*field, T value, T fail) {
  DeviceContext* d = dc_of(dc);
  if (!d) return fail;
  T old = d->state.*field;
  d->state.*field = value;
  return old;
}

template <class T>
T read_field(HDC dc, T DcState::*field, T fail) {
  DeviceContext* d = dc_of(dc);
  return d ? d->state.*field : fail;
}

}  // namespace

COLORREF set_text_color(HDC dc, COLORREF color) { return exchange_field(dc, &DcState::text_color, color, CLR_INVALID); }
COLORREF get_text_color(HDC dc) { return read_field(dc, &DcState::text_color, CLR_INVALID); }
COLORREF set_bk_color(HDC dc, COLORREF color) { return exchange_field(dc, &DcState::bk_color, color, CLR_INVALID); }
COLORREF get_bk_color(HDC dc) { return read_field(dc, &DcState::bk_color, CLR_INVALID); }

int set_bk_mode(HDC dc, int mode) {
  // An unknown mode answers 0 and leaves the current one in force.
  if (mode != OPAQUE && mode != TRANSPARENT) return 0;
  return exchange_field(dc, &DcState::bk_mode, mode, 0);
}
int get_bk_mode(HDC dc) { return read_field(dc, &DcState::bk_mode, 0); }
UINT set_text_align(HDC dc, UINT align) { return exchange_field(dc, &DcState::text_align, align, GDI_ERROR); }
UINT get_text_align(HDC dc) { return read_field(dc, &DcState::text_align, GDI_ERROR); }

int set_rop2(HDC dc, int rop2) {
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  // Paper cannot combine with what is already printed: a printer DC draws
  // every line mode as a plain copy.
  DeviceContext* d = dc_of(dc);
  // get_rop2 therefore reads R2_COPYPEN on a page DC, whatever was asked for.
  if (d && d->kind == DcKind::Page) rop2 = R2_COPYPEN;
  return exchange_field(dc, &DcState::rop2, rop2, 0);
}
int get_rop2(HDC dc) { return read_field(dc, &DcState::rop2, 0); }

int set_poly_fill_mode(HDC dc, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return exchange_field(dc, &DcState::poly_fill_mode, mode, 0);
}
int get_poly_fill_mode(HDC dc) { return read_field(dc, &DcState::poly_fill_mode, 0); }

int set_map_mode(HDC dc, int mode) {
  DeviceContext* d = dc_of(dc);
  if (!d || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  DcState& s = d->state;
  int old = s.map_mode;
  s.map_mode = mode;
  // Units per inch of the fixed modes; y grows upwards in all of them.
  int per_inch = 0;
  switch (mode) {
    case MM_TEXT:
      // Only the scale is reset; the window and viewport origins stay as they were.
      s.window_ext = s.viewport_ext = SIZE{1, 1};
      return old;
    case MM_LOMETRIC:
      per_inch = 254;
      break;
    case MM_HIMETRIC:
      per_inch = 2540;
      break;
    case MM_LOENGLISH:
      per_inch = 100;
      break;
    case MM_HIENGLISH:
      per_inch = 1000;
      break;
    case MM_TWIPS:
      per_inch = 1440;
      break;
    default:  // MM_ISOTROPIC, MM_ANISOTROPIC keep the extents they have
      return old;
  }
  // With 96 dpi, MM_TWIPS maps 720 units to 720 * 96 / 1440 = 48 pixels across, and to -48 down,
  // as the negative viewport height makes y grow upwards.
  s.window_ext = SIZE{per_inch, per_inch};
  s.viewport_ext = SIZE{d->dpi, -d->dpi};
  return old;
}

int get_map_mode(HDC dc) { return read_field(dc, &DcState::map_mode, 0); }

namespace {

BOOL set_point(HDC dc, POINT DcState::*field, POINT value, POINT* old) {
  DeviceContext* d = dc_of(dc);
  if (!d) return FALSE;
  if (old) *old = d->state.*field;
  d->state.*field = value;
  return TRUE;
}

BOOL get_point(HDC dc, POINT DcState::*field, POINT& out) {
  DeviceContext* d = dc_of(dc);
  if (!d) return FALSE;
  out = d->state.*field;
  return TRUE;
}

BOOL set_extent(HDC dc, SIZE DcState::*field, SIZE value, SIZE* old) {
  DeviceContext* d = dc_of(dc);
  if (!d) return FALSE;
  if (old) *old = d->state.*field;
  // In the other modes the call succeeds without changing anything, though `old` has been filled
  // in.
  if (d->state.map_mode != MM_ANISOTROPIC && d->state.map_mode != MM_ISOTROPIC) return TRUE;
  // Each extent is a divisor in one direction of the mapping, so zero must never be stored.
  if (value.cx == 0 || value.cy == 0) return FALSE;
  d->state.*field = value;
  return TRUE;
}

BOOL get_extent(HDC dc, SIZE DcState::*field, SIZE& out) {
  DeviceContext* d = dc_of(dc);
  if (!d) return FALSE;
  out = d->state.*field;
  return TRUE;
}

}  // namespace

BOOL set_window_org_ex(HDC dc, int x, int y, POINT* old) { return set_point(dc, &DcState::window_org, {x, y}, old); }
BOOL get_window_org_ex(HDC dc, POINT& out) { return get_point(dc, &DcState::window_org, out); }
BOOL offset_window_org_ex(HDC dc, int dx, int dy, POINT* old) {
  DeviceContext* d = dc_of(dc);
  if (!d) return FALSE;
  POINT p = d->state.window_org;
  return set_point(dc, &DcState::window_org, {p.x + dx, p.y + dy}, old);
}
BOOL set_window_ext_ex(HDC dc, int x, int y, SIZE* old) { return set_extent(dc, &DcState::window_ext, {x, y}, old); }
BOOL get_window_ext_ex(HDC dc, SIZE& out) { return get_extent(dc, &DcState::window_ext, out); }
BOOL set_viewport_org_ex(HDC dc, int x, int y, POINT* old) { return set_point(dc, &DcState::viewport_org, {x, y}, old); }
BOOL get_viewport_org_ex(HDC dc, POINT& out) { return get_point(dc, &DcState::viewport_org, out); }
BOOL offset_viewport_org_ex(HDC dc, int dx, int dy, POINT* old) {
  DeviceContext* d = dc_of(dc);
  if (!d) return FALSE;
  POINT p = d->state.viewport_org;
  return set_point(dc, &DcState::viewport_org, {p.x + dx, p.y + dy}, old);
}
BOOL set_viewport_ext_ex(HDC dc, int x, int y, SIZE* old) { return set_extent(dc, &DcState::viewport_ext, {x, y}, old); }
BOOL get_viewport_ext_ex(HDC dc, SIZE& out) { return get_extent(dc, &DcState::viewport_ext, out); }

BOOL dp_to_lp(HDC dc, POINT* points, int count) {
  DeviceContext* d = dc_of(dc);
  // A null array is accepted when the count is 0.
  if (!d || count < 0 || (count > 0 && !points)) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = to_logical(d->state, points[i]);
  return TRUE;
}

BOOL lp_to_dp(HDC dc, POINT* points, int count) {
  DeviceContext* d = dc_of(dc);
  if (!d || count < 0 || (count > 0 && !points)) return FALSE;
  for (int i = 0; i < count; ++i) points[i] = to_device(d->state, points[i]);
  return TRUE;
}

int intersect_clip_rect(HDC dc, int left, int top, int right, int bottom) {
  DeviceContext* d = dc_of(dc);
  if (!d) return RGN_ERROR;
  QRegion r(to_device_rect(d->state, RECT{left, top, right, bottom}));
  // The clip is kept in device pixels, so a later change of the mapping does not move it.
  d->state.clip = d->state.has_clip ? d->state.clip & r : r;
  d->state.has_clip = true;
  // The answer describes what can really be drawn on, with the picture's bounds and the update
  // clip applied, not the stored clip alone.
  return region_kind(device_clip(*d));
}

int exclude_clip_rect(HDC dc, int left, int top, int right, int bottom) {
  DeviceContext* d = dc_of(dc);
  if (!d) return RGN_ERROR;
  QRegion r(to_device_rect(d->state, RECT{left, top, right, bottom}));
  // Without a clip the rectangle is cut out of kEverywhere; cutting it from an empty region would
  // leave nothing to draw on.
  d->state.clip = (d->state.has_clip ? d->state.clip : QRegion(kEverywhere)) - r;
  d->state.has_clip = true;
  return region_kind(device_clip(*d));
}

int select_clip_rgn(HDC dc, HRGN region) {
  DeviceContext* d = dc_of(dc);
  if (!d) return RGN_ERROR;
  // A null handle removes the DC's clip, while a stale one is an error and leaves the clip alone.
  if (!region) {
    d->state.has_clip = false;
    d->state.clip = QRegion();
    return SIMPLEREGION;
  }
  RegionData* r = region_data_of(region);
  if (!r) return RGN_ERROR;
  // The region is taken as device pixels, with no mapping, and the DC keeps its own value of it.
  d->state.clip = r->region;
  d->state.has_clip = true;
  return region_kind(device_clip(*d));
}

int get_clip_box(HDC dc, RECT& out) {
  DeviceContext* d = dc_of(dc);
  if (!d) return RGN_ERROR;
  QRegion clip = device_clip(*d);
  out = RECT{};
  if (clip.isEmpty()) return NULLREGION;
  QRect b = clip.boundingRect();
  POINT a = to_logical(d->state, POINT{b.left(), b.top()});
  // QRect's right and bottom are the last pixels inside, so 1 is added: a picture 100 pixels wide
  // in MM_TEXT gives 0 to 100.
  POINT c = to_logical(d->state, POINT{b.right() + 1, b.bottom() + 1});
  // Where y grows upwards the mapped corners change places, so the edges are sorted again.
  out = RECT{std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
  return region_kind(clip);
}

int save_dc(HDC dc) {
  DeviceContext* d = dc_of(dc);
  if (!d) return 0;
  d->saved.push_back(d->state);
  // The level counts from 1: the first save answers 1, and restore_dc takes that number.
  return static_cast<int>(d->saved.size());
}

BOOL restore_dc(HDC dc, int level) {
  DeviceContext* d = dc_of(dc);
  if (!d || level == 0) return FALSE;
  int size = static_cast<int>(d->saved.size());
  // A negative level counts back from the newest. With three states saved, -1 is index 2 and level
  // 1 is index 0; -4 gives -1 and fails.
  int index = level < 0 ? size + level : level - 1;
  if (index < 0 || index >= size) return FALSE;
  DcState restored = d->saved[static_cast<size_t>(index)];
  // The chosen state and all newer ones are dropped, so this follows the copy. Restoring level 2
  // of three leaves one.
  d->saved.resize(static_cast<size_t>(index));
  HBITMAP bitmap = restored.bitmap;
  // The current bitmap is carried over into the restored state for a moment, so that change_bitmap
  // sees it as the old one, clears its mark and then marks the saved bitmap.
  restored.bitmap = d->state.bitmap;
  d->state = restored;
  if (d->kind == DcKind::Memory) change_bitmap(dc, d->state, bitmap);
  return TRUE;
}

BOOL move_to_ex(HDC dc, int x, int y, POINT* old) { return set_point(dc, &DcState::position, {x, y}, old); }
BOOL get_current_position_ex(HDC dc, POINT& out) { return get_point(dc, &DcState::position, out); }
BOOL set_brush_org_ex(HDC dc, int x, int y, POINT* old) { return set_point(dc, &DcState::brush_org, {x, y}, old); }

HPALETTE create_palette(const LOGPALETTE& palette) {
  // A null entry array is accepted for a palette of zero entries, which is then created empty.
  if (palette.palNumEntries > 0 && !palette.palPalEntry) return HPALETTE();
  PaletteData p;
  p.entries.assign(palette.palPalEntry, palette.palPalEntry + palette.palNumEntries);
  return add_object<HPALETTE>(std::move(p));
}

HPALETTE select_palette(HDC dc, HPALETTE palette, BOOL) {
  DeviceContext* d = dc_of(dc);
  // The palette is checked before the swap, so a stale handle never enters the state.
  if (!d || !palette_of(palette)) return HPALETTE();
  return exchange_field(dc, &DcState::palette, palette, HPALETTE());
}

// Nothing is mapped, so the count of changed entries is 0 for any DC.
UINT realize_palette(HDC) { return 0; }
BOOL update_colors(HDC dc) { return dc_of(dc) ? TRUE : FALSE; }

}  // namespace win
