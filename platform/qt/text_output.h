// Text drawing in a DC's selected font, colours, background mode and text
// alignment.  Text is code page 1252 bytes, drawn glyph by glyph at the
// positions its measure gives (see fonts.h), so what get_text_extent_point
// says is what appears.
#pragma once

#include "platform/qt/win_types.h"

namespace win {

constexpr UINT ETO_OPAQUE = 0x0002;
constexpr UINT ETO_CLIPPED = 0x0004;

constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;

// At (x, y) as the text alignment says; with TA_UPDATECP at the current
// position, which moves past the text.  An OPAQUE background fills the
// text's cell with the background colour first.
BOOL text_out(HDC dc, int x, int y, const char* text, int count);
// ETO_OPAQUE fills `rect` with the background colour; ETO_CLIPPED cuts the
// text to it; `dx` (optional) gives each byte's advance instead of the
// font's.
BOOL ext_text_out(HDC dc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count,
                  const int* dx);
// Lines (split at CR, LF or CR LF unless DT_SINGLELINE) placed in `rect`;
// "&x" underlines x and "&&" gives "&" unless DT_NOPREFIX; cut to the
// rectangle unless DT_NOCLIP.  DT_CALCRECT only measures: it sets the
// rectangle's right and bottom to the text's size.  count -1 = up to the
// NUL.  Answers the height of the text (0 for a stale DC).
int draw_text(HDC dc, const char* text, int count, RECT& rect, UINT format);

}  // namespace win
