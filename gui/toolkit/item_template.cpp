/*
 * Serialises one dialog control at a time into a growing byte buffer. append_item_template first
 * grows the buffer by the full record size, then fills it through the small writers, which write
 * only into bytes that already exist. The record holds dialog units, while the extent gathered
 * beside it stays in pixels.
 */
#include "gui/toolkit/item_template.h"

#include <cstring>
#include <new>

#include "gui/toolkit/dialog_units.h"

size_t item_template_size(const char* class_name, const char* text) {
  // The 24 is 18 bytes of fixed fields, two 2-byte terminators and the 2-byte creation data count.
  // "BUTTON" with "Apply" needs 12 + 10 + 24 = 46, rounded up to 48.
  size_t size = 2 * std::strlen(class_name ? class_name : "") + 2 * std::strlen(text ? text : "") + 24;
  return (size + 3) & ~size_t{3};
}

void put_template_u16(TemplateBuffer& buffer, size_t at, uint16_t value) {
  buffer[at] = static_cast<uint8_t>(value & 0xFF);
  buffer[at + 1] = static_cast<uint8_t>(value >> 8);
}

void put_template_u32(TemplateBuffer& buffer, size_t at, uint32_t value) {
  put_template_u16(buffer, at, static_cast<uint16_t>(value & 0xFFFF));
  put_template_u16(buffer, at + 2, static_cast<uint16_t>(value >> 16));
}

size_t put_template_text(TemplateBuffer& buffer, size_t at, const char* text) {
  // The cast to uint8_t stops sign extension: byte 0xE9 is written as 0x00E9, not 0xFFE9.
  for (const char* p = text ? text : ""; *p; ++p, at += 2) put_template_u16(buffer, at, static_cast<uint8_t>(*p));
  put_template_u16(buffer, at, 0);
  return at + 2;
}

bool append_item_template(TemplateBuffer& buffer, Rect16& extent, const ItemTemplateRecord& item) {
  const char* class_name = item.className ? item.className : "";
  size_t start = buffer.size();
  try {
    // New bytes are zero, which supplies the padding. If growing fails, buffer and extent are both
    // unchanged.
    buffer.resize(start + item_template_size(class_name, item.text));
  } catch (const std::bad_alloc&) {
    return false;
  }
  put_template_u32(buffer, start, item.style | kItemChildVisible);
  put_template_u32(buffer, start + 4, std::strcmp(class_name, "COMBOBOX") == 0 ? kItemClientEdge : 0);
  put_template_u16(buffer, start + 8, static_cast<uint16_t>(pixels_to_dialog_x(item.left)));
  put_template_u16(buffer, start + 10, static_cast<uint16_t>(pixels_to_dialog_y(item.top)));
  put_template_u16(buffer, start + 12, static_cast<uint16_t>(pixels_to_dialog_x(item.width)));
  put_template_u16(buffer, start + 14, static_cast<uint16_t>(pixels_to_dialog_y(item.height)));
  put_template_u16(buffer, start + 16, item.id);
  size_t at = put_template_text(buffer, start + 18, class_name);
  at = put_template_text(buffer, at, item.text);
  put_template_u16(buffer, at, 0);  // no creation data
  // Top 10, left 20, width 50 and height 14 give the box 10, 20, 24, 70.
  Rect16 box{item.top, item.left, static_cast<int16_t>(item.top + item.height),
             static_cast<int16_t>(item.left + item.width)};
  rect16_union(extent, box, extent);
  return true;
}
