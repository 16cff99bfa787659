// Device contexts: the drawing state a DC keeps between calls.
//
// A DC draws on a 32-bit picture: a window's picture or another image
// owned elsewhere (dc_target.h), or the bitmap selected into a memory DC.
// Its state lives in the DC itself, not in a painter, so it persists from
// one call to the next until changed, saved or restored: selected pen,
// brush, font, bitmap and palette, text and background colours, background
// mode, text alignment, ROP2, polygon fill mode, mapping (map mode, window
// and viewport origins and extents), the clip region and the current
// position.
//
// Coordinates given to drawing calls are logical; the mapping turns them
// into device pixels: device = (logical - window origin) * viewport extent
// / window extent + viewport origin, rounded to nearest.  MM_TEXT is one to
// one; MM_TWIPS has 1440 units per inch with y growing upwards;
// MM_ANISOTROPIC takes the extents as set.  The clip region is kept in
// device pixels, as on Windows, and is always cut to the picture, so no
// call ever writes outside it.
#pragma once

#include "platform/qt/win_types.h"

namespace win {

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT GDI_ERROR = 0xFFFFFFFF;
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

constexpr int MM_TEXT = 1;
constexpr int MM_LOMETRIC = 2;
constexpr int MM_HIMETRIC = 3;
constexpr int MM_LOENGLISH = 4;
constexpr int MM_HIENGLISH = 5;
constexpr int MM_TWIPS = 6;
constexpr int MM_ISOTROPIC = 7;
constexpr int MM_ANISOTROPIC = 8;

constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// Region kinds, also answered by the clip calls.
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// Palette records (true-colour pictures ignore palettes).
constexpr COLORREF palette_rgb(BYTE r, BYTE g, BYTE b) { return 0x02000000 | rgb(r, g, b); }
struct PALETTEENTRY {
  BYTE peRed = 0;
  BYTE peGreen = 0;
  BYTE peBlue = 0;
  BYTE peFlags = 0;
};
struct LOGPALETTE {
  WORD palVersion = 0x300;
  WORD palNumEntries = 0;
  const PALETTEENTRY* palPalEntry = nullptr;  // palNumEntries entries
};

// A memory DC holding a 1 x 1 monochrome bitmap until one is selected.
// `like` is ignored (every DC is true colour at 96 pixels per inch).
HDC create_compatible_dc(HDC like);
// Deletes a memory DC; the bitmap it held becomes free.  DCs of windows
// are released through release_dc instead (FALSE here).
BOOL delete_dc(HDC dc);

// Selecting answers the previous object of that kind (null for a stale DC
// or object, or a bitmap already selected into another DC or into a DC
// that is not a memory DC).  A region is copied into the clip region and
// answers the region kind as the handle's value, as on Windows.
HGDIOBJ select_object(HDC dc, HGDIOBJ object);
HPEN select_object(HDC dc, HPEN pen);
HBRUSH select_object(HDC dc, HBRUSH brush);
HFONT select_object(HDC dc, HFONT font);
HBITMAP select_object(HDC dc, HBITMAP bitmap);
HGDIOBJ get_current_object(HDC dc, DWORD object_type);

// Each setter answers the previous value (0, or CLR_INVALID for colours,
// for a stale DC).  PALETTERGB and PALETTEINDEX values are taken as RGB.
COLORREF set_text_color(HDC dc, COLORREF color);
COLORREF get_text_color(HDC dc);
COLORREF set_bk_color(HDC dc, COLORREF color);
COLORREF get_bk_color(HDC dc);
int set_bk_mode(HDC dc, int mode);
int get_bk_mode(HDC dc);
UINT set_text_align(HDC dc, UINT align);
UINT get_text_align(HDC dc);
int set_rop2(HDC dc, int rop2);
int get_rop2(HDC dc);
int set_poly_fill_mode(HDC dc, int mode);
int get_poly_fill_mode(HDC dc);

int set_map_mode(HDC dc, int mode);
int get_map_mode(HDC dc);
// The old values go to `old` when it is given.  Extents are ignored (TRUE)
// outside MM_ANISOTROPIC and MM_ISOTROPIC, as on Windows; a zero extent is
// refused.
BOOL set_window_org_ex(HDC dc, int x, int y, POINT* old = nullptr);
BOOL get_window_org_ex(HDC dc, POINT& out);
BOOL offset_window_org_ex(HDC dc, int dx, int dy, POINT* old = nullptr);
BOOL set_window_ext_ex(HDC dc, int x, int y, SIZE* old = nullptr);
BOOL get_window_ext_ex(HDC dc, SIZE& out);
BOOL set_viewport_org_ex(HDC dc, int x, int y, POINT* old = nullptr);
BOOL get_viewport_org_ex(HDC dc, POINT& out);
BOOL offset_viewport_org_ex(HDC dc, int dx, int dy, POINT* old = nullptr);
BOOL set_viewport_ext_ex(HDC dc, int x, int y, SIZE* old = nullptr);
BOOL get_viewport_ext_ex(HDC dc, SIZE& out);
BOOL dp_to_lp(HDC dc, POINT* points, int count);
BOOL lp_to_dp(HDC dc, POINT* points, int count);

// Clipping.  The rectangles are logical; each answers the kind of the
// resulting clip region (RGN_ERROR for a stale DC).  select_clip_rgn takes
// a copy of a region in device pixels; a null region removes the clip.
int intersect_clip_rect(HDC dc, int left, int top, int right, int bottom);
int exclude_clip_rect(HDC dc, int left, int top, int right, int bottom);
int select_clip_rgn(HDC dc, HRGN region);
// The smallest logical rectangle around what the DC may draw on.
int get_clip_box(HDC dc, RECT& out);

// Answers the new save level (0 when the DC is stale).  restore_dc with a
// negative level goes back that many saves; a positive one goes back to
// that level.
int save_dc(HDC dc);
BOOL restore_dc(HDC dc, int level);

BOOL move_to_ex(HDC dc, int x, int y, POINT* old = nullptr);
BOOL get_current_position_ex(HDC dc, POINT& out);
BOOL set_brush_org_ex(HDC dc, int x, int y, POINT* old = nullptr);

// Palettes: kept and selected, with no effect on a true-colour picture.
HPALETTE create_palette(const LOGPALETTE& palette);
HPALETTE select_palette(HDC dc, HPALETTE palette, BOOL force_background);
UINT realize_palette(HDC dc);
BOOL update_colors(HDC dc);

}  // namespace win
