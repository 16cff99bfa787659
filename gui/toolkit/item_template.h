// Dialog item records: one DLGITEMTEMPLATE record appended to an
// in-memory dialog template, little-endian and field by field:
//
//   offset  size  field
//   0       4     style (the given style with child and visible added)
//   4       4     extended style (client edge for "COMBOBOX", else 0)
//   8       2     x       (x, y, cx, cy in dialog units:
//   10      2     y        pixels_to_dialog_x and _y)
//   12      2     cx
//   14      2     cy
//   16      2     control id
//   18      ...   class name, 16-bit characters and a 16-bit zero
//   ...     ...   text, the same
//   ...     2     0: no creation data
//
// The record is padded with zeros to a multiple of 4 bytes, so that the
// next record starts on a 4-byte boundary (records of a template start on
// one).  The 16-bit characters are the code page 1252 byte values, as the
// platform's dialog manager reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gui/toolkit/rectangles.h"

using TemplateBuffer = std::vector<uint8_t>;

struct ItemTemplateRecord {
  const char* text = "";
  uint32_t style = 0;
  const char* className = "STATIC";
  int16_t left = 0;
  int16_t top = 0;
  int16_t width = 0;
  int16_t height = 0;
  uint16_t id = 0;
};

constexpr uint32_t kItemChildVisible = 0x50000000;  // WS_CHILD | WS_VISIBLE
constexpr uint32_t kItemClientEdge = 0x200;         // WS_EX_CLIENTEDGE

// The size of the record for that class and text: 2 x class length +
// 2 x text length + 24, rounded up to a multiple of 4.
size_t item_template_size(const char* class_name, const char* text);

// Appends the record at the buffer's end and widens `extent` (top, left,
// bottom, right in pixels) to the union with the item's pixel rectangle.
// False when the buffer cannot grow (the template build then fails).
bool append_item_template(TemplateBuffer& buffer, Rect16& extent, const ItemTemplateRecord& item);

// Little-endian writers at an offset of a template buffer.
void put_template_u16(TemplateBuffer& buffer, size_t at, uint16_t value);
void put_template_u32(TemplateBuffer& buffer, size_t at, uint32_t value);
// A text as 16-bit characters with a 16-bit zero; answers the offset after
// it.
size_t put_template_text(TemplateBuffer& buffer, size_t at, const char* text);
