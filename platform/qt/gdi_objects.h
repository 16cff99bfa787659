// Pens, brushes, stock objects and the calls every GDI object shares.
//
// All GDI objects (pens, brushes, fonts, bitmaps, regions, palettes) live
// in one handle table.  Its first slots are held back, so no object has a
// handle from 1 to kSysColorCount: as on Windows, a "brush" of value
// COLOR_x + 1 given to fill_rect or a window class stands for the system
// colour x.  Stock objects are created with the table and never deleted;
// delete_object of one answers TRUE and does nothing.  An object that is
// selected into a device context (or into a saved state of one) is not
// deleted either: delete_object answers FALSE and the object stays usable.
#pragma once

#include "platform/qt/win_types.h"

namespace win {

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;

// Brush styles.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = 1;
constexpr UINT BS_PATTERN = 3;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = 5;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int DEFAULT_PALETTE = 15;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;

// Object types (get_object_type).
constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_PAL = 5;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_REGION = 8;

struct LOGPEN {
  UINT lopnStyle = PS_SOLID;
  POINT lopnWidth;  // x is the width; y is unused
  COLORREF lopnColor = 0;
};

struct LOGBRUSH {
  UINT lbStyle = BS_SOLID;
  COLORREF lbColor = 0;
  uintptr_t lbHatch = 0;  // BS_PATTERN: the HBITMAP's value
};

// A pen of width 0 or 1 draws one pixel wide; dashes and dots are drawn
// only by such pens (a wider pen draws solid).
HPEN create_pen(int style, int width, COLORREF color);
HPEN create_pen_indirect(const LOGPEN& pen);
HBRUSH create_solid_brush(COLORREF color);
// An 8 x 8 brush from the top-left corner of a bitmap (which must be at
// least that big).  A monochrome pattern paints its 0 bits in the text
// colour and its 1 bits in the background colour of the DC it fills in.
HBRUSH create_pattern_brush(HBITMAP bitmap);
HBRUSH create_brush_indirect(const LOGBRUSH& brush);

HGDIOBJ get_stock_object(int id);
BOOL delete_object(HGDIOBJ object);
// OBJ_x, or 0 for a stale or unknown handle.
DWORD get_object_type(HGDIOBJ object);

// The object's record; answers the record's size, or 0 when the handle is
// stale or of another kind.  (Bitmaps and fonts: see bitmaps.h, fonts.h.)
int get_object(HPEN pen, LOGPEN& out);
int get_object(HBRUSH brush, LOGBRUSH& out);

}  // namespace win
