// In-memory dialog templates: the reader of the little-endian layout the
// toolkit writes (a header, then item records on 4-byte boundaries).
//
// Header: style, extended style, record count, x, y, cx, cy (dialog units),
// menu, window class, caption, and with DS_SETFONT the point size and face.
// Item: style, extended style, x, y, cx, cy, 16-bit id, class, text and a
// creation-data count.  Menu, class and text are each a 16-bit string with
// a terminating zero, 0 for none, or 0xFFFF followed by an ordinal (a
// standard class's atom).  The 16-bit characters are code page 1252 byte
// values; one above 0xFF reads as "?".
//
// The reader never reads past the given size: a template whose records,
// strings or counts run past its end is refused.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/win_types.h"

namespace win {

constexpr DWORD DS_ABSALIGN = 0x01;
constexpr DWORD DS_SYSMODAL = 0x02;
constexpr DWORD DS_LOCALEDIT = 0x20;
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_NOIDLEMSG = 0x100;
constexpr DWORD DS_SETFOREGROUND = 0x200;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_CENTER = 0x0800;  // centred over the owner (the screen without one)

struct DialogItemTemplate {
  DWORD style = 0;
  DWORD ex_style = 0;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  WORD id = 0;
  std::string class_name;  // the standard class's name for an atom
  std::string text;
  WORD text_ordinal = 0;  // text given as 0xFFFF and an ordinal
  std::vector<BYTE> creation_data;
};

struct DialogTemplate {
  DWORD style = 0;
  DWORD ex_style = 0;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  std::string menu;
  WORD menu_ordinal = 0;
  std::string class_name;
  std::string caption;
  int point_size = 0;  // with DS_SETFONT
  std::string face;
  std::vector<DialogItemTemplate> items;
};

// The class name of a standard class atom (0x80 "BUTTON" to 0x85
// "COMBOBOX"); empty for an unknown atom.
const char* standard_class_name(WORD atom);

std::optional<DialogTemplate> read_dialog_template(const void* data, size_t size);

}  // namespace win
