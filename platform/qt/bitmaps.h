// Bitmaps and blits: device bitmaps of 1 or 32 bits per pixel, the
// device-independent rows of 24 and 32 bits, and block transfers with
// ternary raster operations.
//
// Colour conversion follows Windows: a blit from a monochrome bitmap into
// colour paints its 0 bits in the destination's text colour and its 1 bits
// in its background colour; a blit from colour into a monochrome bitmap
// sets the bits (white) where the source pixel equals the source DC's
// background colour and clears them elsewhere.  Source and destination may
// be one DC with overlapping areas: the source is read whole first.
//
// Calls that read or write caller memory take its size and refuse (0) a
// buffer too small for the rows they would touch.
#pragma once

#include <cstddef>

#include "platform/qt/win_types.h"

namespace win {

constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD CBM_INIT = 4;

struct BITMAP {
  int bmType = 0;
  int bmWidth = 0;
  int bmHeight = 0;
  int bmWidthBytes = 0;
  WORD bmPlanes = 1;
  WORD bmBitsPixel = 0;
  void* bmBits = nullptr;
};

struct BITMAPINFOHEADER {
  DWORD biSize = 40;
  int biWidth = 0;
  int biHeight = 0;  // > 0: rows bottom-up; < 0: top-down
  WORD biPlanes = 1;
  WORD biBitCount = 0;
  DWORD biCompression = BI_RGB;
  DWORD biSizeImage = 0;
  int biXPelsPerMeter = 0;
  int biYPelsPerMeter = 0;
  DWORD biClrUsed = 0;
  DWORD biClrImportant = 0;
};

struct RGBQUAD {
  BYTE rgbBlue = 0;
  BYTE rgbGreen = 0;
  BYTE rgbRed = 0;
  BYTE rgbReserved = 0;
};

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

// Bytes per row of a device bitmap (rows padded to 16 bits) and of a DIB
// (rows padded to 32 bits).
int bitmap_row_bytes(int width, int bits_pixel);
int dib_row_bytes(int width, int bits_pixel);

// A bitmap like the DC's picture: monochrome when the DC is a memory DC
// holding a monochrome bitmap (its default one included), else 32 bits.
// A zero size gives a 1 x 1 monochrome bitmap.  Pixels start black.
HBITMAP create_compatible_bitmap(HDC dc, int width, int height);
// planes 1, bits 1 or 32; `bits` (optional) holds device rows (padded to
// 16 bits, top row first; a 1 bit is white).
HBITMAP create_bitmap(int width, int height, UINT planes, UINT bits_pixel, const void* bits = nullptr,
                      size_t bits_size = 0);
int get_object(HBITMAP bitmap, BITMAP& out);

BOOL bit_blt(HDC dst, int x, int y, int width, int height, HDC src, int src_x, int src_y, DWORD rop);
// Nearest-pixel stretch; a negative extent mirrors.
BOOL stretch_blt(HDC dst, int x, int y, int width, int height, HDC src, int src_x, int src_y, int src_width,
                 int src_height, DWORD rop);

// A 32-bit bitmap of the header's size, with the DIB rows (24 or 32 bits)
// copied in when init is CBM_INIT.
HBITMAP create_di_bitmap(HDC dc, const BITMAPINFOHEADER& header, DWORD init, const void* bits, size_t bits_size,
                         const BITMAPINFO* info, UINT usage);
// Draws part of a DIB: the buffer holds `lines` rows from scan line
// `start_scan` (scan 0 is the bottom row of a bottom-up DIB); the source
// rectangle's y is counted from the bottom for a bottom-up DIB, as on
// Windows.  Answers the number of rows given.
int set_di_bits_to_device(HDC dc, int x, int y, DWORD width, DWORD height, int src_x, int src_y, UINT start_scan,
                          UINT lines, const void* bits, size_t bits_size, const BITMAPINFO& info, UINT usage);
// Reads `lines` scan lines from `start` into bits, in the format of
// info.bmiHeader (24 or 32 bits, either row order).  With bits null, fills
// in the header (size, 32 bits, image size) and answers TRUE.  Answers the
// number of lines copied.
int get_di_bits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, size_t bits_size, BITMAPINFO& info,
                UINT usage);

}  // namespace win
