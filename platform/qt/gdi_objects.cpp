/*
 * Creates, describes and deletes pens and brushes, and builds the stock objects. Everything is a
 * GdiObject in the one table from gdi_table, whose first slots make_table fills with Reserved
 * entries before other objects can enter. Stock objects are made together on the first call of
 * stock() and carry a flag that delete_object respects. Lookups go through gdi_object, which hides
 * the reserved entries; brush_of also turns small values into system-colour brushes.
 */
#include "platform/qt/gdi_objects.h"

#include <array>
#include <cstring>

#include "platform/qt/dc_state.h"
#include "platform/qt/gdi_object_data.h"
#include "platform/qt/system_values.h"

namespace win {
namespace detail {
namespace {

// DEFAULT_GUI_FONT is the highest id, so the array has 18 places; an id that make_stock does not
// set, such as 9, keeps a default handle.
constexpr int kStockCount = DEFAULT_GUI_FONT + 1;

struct Stock {
  std::array<HGDIOBJ, kStockCount> objects{};
  std::array<HBRUSH, kSysColorCount> sys_brushes{};
  HBITMAP bitmap;
};

HGDIOBJ stock_brush(COLORREF color) {
  BrushData b;
  b.color = color;
  return add_object<HBRUSH>(b, true);
}

HGDIOBJ stock_pen(int style, COLORREF color) {
  PenData p;
  p.style = style;
  p.color = color;
  return add_object<HPEN>(p, true);
}

HGDIOBJ stock_font(const char* face, int height, int weight, BYTE pitch_family) {
  FontData f;
  f.logfont.lfHeight = height;
  f.logfont.lfWeight = weight;
  f.logfont.lfPitchAndFamily = pitch_family;
  std::strncpy(f.logfont.lfFaceName, face, LF_FACESIZE - 1);
  return add_object<HFONT>(std::move(f), true);
}

// Adding goes through gdi_table and not through stock(), whose static is still being initialised
// while this runs.
Stock make_stock() {
  Stock s;
  auto& o = s.objects;
  o[WHITE_BRUSH] = stock_brush(0xFFFFFF);
  o[LTGRAY_BRUSH] = stock_brush(0xC0C0C0);
  o[GRAY_BRUSH] = stock_brush(0x808080);
  o[DKGRAY_BRUSH] = stock_brush(0x404040);
  o[BLACK_BRUSH] = stock_brush(0x000000);
  BrushData null_brush;
  null_brush.style = BrushStyle::Null;
  o[NULL_BRUSH] = add_object<HBRUSH>(null_brush, true);
  o[WHITE_PEN] = stock_pen(PS_SOLID, 0xFFFFFF);
  o[BLACK_PEN] = stock_pen(PS_SOLID, 0x000000);
  o[NULL_PEN] = stock_pen(PS_NULL, 0x000000);
  o[OEM_FIXED_FONT] = stock_font("Terminal", 12, FW_NORMAL, FIXED_PITCH | FF_MODERN);
  o[ANSI_FIXED_FONT] = stock_font("Courier", 13, FW_NORMAL, FIXED_PITCH | FF_MODERN);
  o[ANSI_VAR_FONT] = stock_font("MS Sans Serif", 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
  o[SYSTEM_FONT] = stock_font("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
  o[DEVICE_DEFAULT_FONT] = stock_font("System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS);
  o[DEFAULT_PALETTE] = add_object<HPALETTE>(PaletteData{}, true);
  o[SYSTEM_FIXED_FONT] = stock_font("Fixedsys", 15, FW_NORMAL, FIXED_PITCH | FF_MODERN);
  o[DEFAULT_GUI_FONT] = stock_font("MS Sans Serif", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
  for (int i = 0; i < kSysColorCount; ++i) {
    BrushData b;
    // Holds the index and not a colour, so get_object asks for the system colour at each call.
    b.style = BrushStyle::SysColor;
    b.sys_index = i;
    s.sys_brushes[static_cast<size_t>(i)] = add_object<HBRUSH>(b, true);
  }
  BitmapData bitmap;
  bitmap.image = QImage(1, 1, QImage::Format_RGB32);
  bitmap.image.fill(0xFF000000u);
  // The pixels take 32 bits all the same; this value is what marks the bitmap as monochrome, for
  // instance to create_pattern_brush.
  bitmap.bits_pixel = 1;
  s.bitmap = add_object<HBITMAP>(std::move(bitmap), true);
  return s;
}

GdiTable& make_table() {
  static GdiTable table;
  for (uint32_t i = 0; i < kReservedSlots; ++i) {
    // Adds to the table directly: add_object would call gdi_table, whose static is waiting for
    // this function to return. HandleTable never gives out slot 0, so these entries take slots 1
    // to 40.
    auto object = std::make_unique<GdiObject>();
    object->stock = true;
    table.add(std::move(object));
  }
  return table;
}

const Stock& stock() {
  static const Stock s = make_stock();
  return s;
}

}  // namespace

GdiTable& gdi_table() {
  static GdiTable& table = make_table();
  return table;
}

GdiObject* gdi_object(HGDIOBJ handle) {
  GdiObject* object = gdi_table().get(handle);
  if (!object || std::holds_alternative<Reserved>(object->data)) return nullptr;
  return object;
}

BrushData* brush_of(HGDIOBJ h) {
  // Value 6 gives sys_brushes[5]. It cannot be a real brush's handle, because slot 6 holds a
  // reserved entry.
  if (h.value >= 1 && h.value <= kSysColorCount) h = stock().sys_brushes[h.value - 1];
  return gdi_data<BrushData>(h);
}

HPEN default_pen() { return HPEN(stock().objects[BLACK_PEN]); }
HBRUSH default_brush() { return HBRUSH(stock().objects[WHITE_BRUSH]); }
HFONT default_font() { return HFONT(stock().objects[SYSTEM_FONT]); }
HPALETTE default_palette() { return HPALETTE(stock().objects[DEFAULT_PALETTE]); }
HBITMAP default_bitmap() { return stock().bitmap; }

// The index counts from 0 here, so index 5 answers the same brush that value 6 stands for in
// brush_of.
HBRUSH sys_color_brush(int index) {
  if (index < 0 || index >= kSysColorCount) return HBRUSH();
  return stock().sys_brushes[static_cast<size_t>(index)];
}

}  // namespace detail

using namespace detail;

HPEN create_pen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME) return HPEN();
  PenData p;
  p.style = style;
  // A negative width becomes 0, and the mask below drops the top byte of the colour: 0x02123456 is
  // kept as 0x123456.
  p.width = width < 0 ? 0 : width;
  p.color = color & 0xFFFFFF;
  return add_object<HPEN>(p);
}

HPEN create_pen_indirect(const LOGPEN& pen) {
  return create_pen(static_cast<int>(pen.lopnStyle), pen.lopnWidth.x, pen.lopnColor);
}

HBRUSH create_solid_brush(COLORREF color) {
  BrushData b;
  b.color = color & 0xFFFFFF;
  return add_object<HBRUSH>(b);
}

HBRUSH create_pattern_brush(HBITMAP bitmap) {
  BitmapData* bm = bitmap_of(bitmap);
  if (!bm || bm->image.width() < 8 || bm->image.height() < 8) return HBRUSH();
  BrushData b;
  b.style = BrushStyle::Pattern;
  b.pattern_mono = bm->bits_pixel == 1;
  for (int y = 0; y < 8; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(bm->image.constScanLine(y));
    // The pixels are copied, so the brush does not depend on the bitmap afterwards. The pixel at x
    // 3, y 2 goes to place 19, with its top byte set to 0xFF.
    for (int x = 0; x < 8; ++x) b.pattern[static_cast<size_t>(y * 8 + x)] = row[x] | 0xFF000000u;
  }
  return add_object<HBRUSH>(b);
}

HBRUSH create_brush_indirect(const LOGBRUSH& brush) {
  switch (brush.lbStyle) {
    case BS_SOLID:
      return create_solid_brush(brush.lbColor);
    case BS_NULL: {
      BrushData b;
      b.style = BrushStyle::Null;
      return add_object<HBRUSH>(b);
    }
    case BS_PATTERN:
      return create_pattern_brush(HBITMAP(static_cast<uint32_t>(brush.lbHatch)));
    default:
      return HBRUSH();
  }
}

HGDIOBJ get_stock_object(int id) {
  if (id < 0 || id >= static_cast<int>(stock().objects.size())) return HGDIOBJ();
  return stock().objects[static_cast<size_t>(id)];
}

BOOL delete_object(HGDIOBJ object) {
  GdiObject* o = gdi_object(object);
  if (!o) return FALSE;
  // Tested before object_in_use, so a stock object answers TRUE even while a device context holds
  // it.
  if (o->stock) return TRUE;
  if (object_in_use(object)) return FALSE;
  gdi_table().remove(object);
  return TRUE;
}

DWORD get_object_type(HGDIOBJ object) {
  // Goes through gdi_object and not brush_of, so a small value standing for a system colour gives
  // 0.
  GdiObject* o = gdi_object(object);
  if (!o) return 0;
  return std::visit(
      [](const auto& d) -> DWORD {
        using T = std::decay_t<decltype(d)>;
        if constexpr (std::is_same_v<T, PenData>) return OBJ_PEN;
        if constexpr (std::is_same_v<T, BrushData>) return OBJ_BRUSH;
        if constexpr (std::is_same_v<T, FontData>) return OBJ_FONT;
        if constexpr (std::is_same_v<T, BitmapData>) return OBJ_BITMAP;
        if constexpr (std::is_same_v<T, RegionData>) return OBJ_REGION;
        if constexpr (std::is_same_v<T, PaletteData>) return OBJ_PAL;
        return 0;
      },
      o->data);
}

int get_object(HPEN pen, LOGPEN& out) {
  PenData* p = pen_of(pen);
  if (!p) return 0;
  out.lopnStyle = static_cast<UINT>(p->style);
  out.lopnWidth = POINT{p->width, 0};
  out.lopnColor = p->color;
  return static_cast<int>(sizeof(LOGPEN));
}

int get_object(HBRUSH brush, LOGBRUSH& out) {
  BrushData* b = brush_of(brush);
  if (!b) return 0;
  // The default record is a BS_SOLID one, so the two colour cases set lbColor alone. For a pattern
  // lbHatch stays 0, since the brush keeps pixels and no bitmap handle.
  out = LOGBRUSH{};
  switch (b->style) {
    case BrushStyle::Solid:
      out.lbColor = b->color;
      break;
    case BrushStyle::SysColor:
      out.lbColor = get_sys_color(b->sys_index);
      break;
    case BrushStyle::Null:
      out.lbStyle = BS_NULL;
      break;
    case BrushStyle::Pattern:
      out.lbStyle = BS_PATTERN;
      break;
  }
  return static_cast<int>(sizeof(LOGBRUSH));
}

}  // namespace win
