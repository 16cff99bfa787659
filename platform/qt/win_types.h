// The basic types of the windowing layer: integers with the widths the
// editor's code expects, the handle types, and the small geometry and
// message records.  Records are our own structs, copied by value.
//
// Handles are small positive integers: a slot number in the low 20 bits
// and a reuse count above it, within 31 bits, so a script can hold one as
// a fixnum and a destroyed object's handle never names the object that
// later takes its slot.  Zero is "no handle".  Each kind of handle is its
// own type; GDI objects share one table, so their types convert to
// HGDIOBJ.
#pragma once

#include <cstdint>

namespace win {

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using BOOL = int;
constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using ATOM = WORD;
// 0x00BBGGRR.
using COLORREF = DWORD;

template <class Tag>
struct Handle {
  uint32_t value = 0;

  constexpr Handle() = default;
  constexpr explicit Handle(uint32_t v) : value(v) {}
  constexpr explicit operator bool() const { return value != 0; }
  friend constexpr bool operator==(Handle, Handle) = default;
};

struct WindowTag;
struct MenuTag;
struct DcTag;
struct GdiTag;
struct CursorTag;
struct IconTag;
struct AccelTag;
struct GlobalTag;

using HWND = Handle<WindowTag>;
using HMENU = Handle<MenuTag>;
using HDC = Handle<DcTag>;
using HCURSOR = Handle<CursorTag>;
using HICON = Handle<IconTag>;
using HACCEL = Handle<AccelTag>;
using HGLOBAL = Handle<GlobalTag>;

// Every GDI object (font, pen, brush, bitmap, region, palette) is named by
// an HGDIOBJ; the typed handles below convert to it implicitly and back
// explicitly, as the object's kind is checked where it is used.
using HGDIOBJ = Handle<GdiTag>;
template <class Kind>
struct GdiHandle : HGDIOBJ {
  constexpr GdiHandle() = default;
  constexpr explicit GdiHandle(uint32_t v) : HGDIOBJ(v) {}
  constexpr explicit GdiHandle(HGDIOBJ h) : HGDIOBJ(h) {}
  friend constexpr bool operator==(GdiHandle, GdiHandle) = default;
};
using HFONT = GdiHandle<struct FontKind>;
using HPEN = GdiHandle<struct PenKind>;
using HBRUSH = GdiHandle<struct BrushKind>;
using HBITMAP = GdiHandle<struct BitmapKind>;
using HRGN = GdiHandle<struct RegionKind>;
using HPALETTE = GdiHandle<struct PaletteKind>;

// The program's instance handle: one constant, part of window class names.
constexpr uintptr_t kInstance = 1;

constexpr WORD loword(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD hiword(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr DWORD makelong(WORD lo, WORD hi) { return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16); }
// Signed coordinates packed in a long parameter.
constexpr int get_x_lparam(LPARAM lp) { return static_cast<int16_t>(lp & 0xFFFF); }
constexpr int get_y_lparam(LPARAM lp) { return static_cast<int16_t>((lp >> 16) & 0xFFFF); }
constexpr LPARAM make_lparam(int x, int y) {
  return static_cast<LPARAM>(makelong(static_cast<WORD>(x), static_cast<WORD>(y)));
}

constexpr COLORREF rgb(BYTE r, BYTE g, BYTE b) {
  return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE get_r_value(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE get_g_value(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE get_b_value(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

struct POINT {
  int x = 0;
  int y = 0;
  friend constexpr bool operator==(const POINT&, const POINT&) = default;
};

struct SIZE {
  int cx = 0;
  int cy = 0;
  friend constexpr bool operator==(const SIZE&, const SIZE&) = default;
};

// Right and bottom edges are outside the rectangle.
struct RECT {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend constexpr bool operator==(const RECT&, const RECT&) = default;
};

struct MSG {
  HWND hwnd;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt;
};

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, uintptr_t, DWORD);

}  // namespace win
