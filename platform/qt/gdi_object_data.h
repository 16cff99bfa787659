// The GDI objects behind the handles: one table for pens, brushes, fonts,
// bitmaps, regions and palettes (private to the drawing modules).
//
// The table's first kReservedSlots slots hold placeholders that no caller
// can use, so that small values given as brushes can mean system colours
// (see gdi_objects.h).  Stock objects follow; they are flagged and are
// never removed.
#pragma once

#include <QImage>
#include <QRegion>

#include <array>
#include <map>
#include <memory>
#include <variant>
#include <vector>

#include "platform/qt/fonts.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/handle_table.h"
#include "platform/qt/device_context.h"
#include "platform/qt/win_types.h"

namespace win::detail {

constexpr uint32_t kReservedSlots = 40;

struct PenData {
  int style = PS_SOLID;
  int width = 0;
  COLORREF color = 0;
};

enum class BrushStyle { Solid, Null, Pattern, SysColor };

struct BrushData {
  BrushStyle style = BrushStyle::Solid;
  COLORREF color = 0;
  int sys_index = 0;
  // Pattern brushes: 8 x 8 pixels, row by row, as 0xAARRGGBB; a monochrome
  // pattern holds 0 (black) and 1 (white) bits as pixels 0 and 0xFFFFFF.
  std::array<uint32_t, 64> pattern{};
  bool pattern_mono = false;
};

struct RealizedFont;

struct FontData {
  LOGFONT logfont;
  // Realisations by height in device pixels (signed as in LOGFONT).
  std::map<int, std::unique_ptr<RealizedFont>> realized;
  FontData();
  FontData(FontData&&) noexcept;
  FontData& operator=(FontData&&) noexcept;
  ~FontData();
};

struct BitmapData {
  // Always 32 bits per pixel in memory; a 1-bit bitmap holds only black
  // and white pixels.
  QImage image;
  int bits_pixel = 32;
  HDC selected_in;
};

struct RegionData {
  QRegion region;
};

struct PaletteData {
  std::vector<PALETTEENTRY> entries;
};

struct Reserved {};

struct GdiObject {
  std::variant<Reserved, PenData, BrushData, FontData, BitmapData, RegionData, PaletteData> data;
  bool stock = false;
};

using GdiTable = HandleTable<GdiObject, HGDIOBJ>;
GdiTable& gdi_table();

GdiObject* gdi_object(HGDIOBJ handle);
template <class T>
T* gdi_data(HGDIOBJ handle) {
  GdiObject* object = gdi_object(handle);
  return object ? std::get_if<T>(&object->data) : nullptr;
}
inline PenData* pen_of(HGDIOBJ h) { return gdi_data<PenData>(h); }
inline FontData* font_of(HGDIOBJ h) { return gdi_data<FontData>(h); }
inline BitmapData* bitmap_of(HGDIOBJ h) { return gdi_data<BitmapData>(h); }
inline RegionData* region_data_of(HGDIOBJ h) { return gdi_data<RegionData>(h); }
inline PaletteData* palette_of(HGDIOBJ h) { return gdi_data<PaletteData>(h); }
// A brush, or the system-colour brush a value 1 to kSysColorCount stands
// for; null for anything else.
BrushData* brush_of(HGDIOBJ h);

template <class Handle, class T>
Handle add_object(T data, bool stock = false) {
  auto object = std::make_unique<GdiObject>();
  object->data = std::move(data);
  object->stock = stock;
  return Handle(gdi_table().add(std::move(object)));
}

// The default objects of a new DC.
HPEN default_pen();
HBRUSH default_brush();
HFONT default_font();
HPALETTE default_palette();
// The 1 x 1 monochrome bitmap a new memory DC holds.
HBITMAP default_bitmap();
// The stock brush of a system colour (null for an unknown index).
HBRUSH sys_color_brush(int index);

}  // namespace win::detail
