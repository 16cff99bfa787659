// Image files: the imaging layer under the program's pictures.  A file (or
// a block of bytes) in any format the toolkit's image reader knows (GIF,
// PNG, JPEG, BMP and the others it has plugins for) becomes a 32-bit
// device bitmap of its first image and, when the image has transparent
// pixels, a monochrome mask of them.
//
// File data is never trusted: the reader refuses pictures larger than
// kMaxImageSide on either side or kMaxImagePixels in all before it
// decodes them, and any failure answers an error number with no bitmap.
#pragma once

#include <cstddef>

#include "platform/qt/win_types.h"

namespace win {

// Error numbers: 0 none, 1 the file is missing, 2 no reader knows the
// format, 3 the data is damaged or cannot be read, 5 the picture is too
// large.
constexpr int IMAGE_OK = 0;
constexpr int IMAGE_FILE_MISSING = 1;
constexpr int IMAGE_UNKNOWN_FORMAT = 2;
constexpr int IMAGE_DAMAGED = 3;
constexpr int IMAGE_TOO_LARGE = 5;

constexpr int kMaxImageSide = 8192;
constexpr long long kMaxImagePixels = 1LL << 24;

struct ImageBits {
  // The picture; pixels under the mask's white bits are black, so that
  // drawing the mask with SRCAND and then the picture with SRCPAINT shows
  // the background through them.
  HBITMAP picture;
  // Null when every pixel is opaque.
  HBITMAP mask;
  int width = 0;
  int height = 0;
  // Colour depth of the file's image (1, 8, 24, 32 ...).
  int bits_pixel = 0;
};

// Reads the first image of a file (path in code page 1252).  On success
// the caller owns the bitmaps (delete_object); on failure `out` is left
// empty.
int read_image_file(const char* path, ImageBits& out);
// The same from bytes in memory.
int read_image_data(const void* data, size_t size, ImageBits& out);
// The width and height the file's header declares, read without decoding
// its pixels, so that a picture too large to load is still measured;
// false when the file is missing or no reader knows its format.
bool image_file_dimensions(const char* path, int& width, int& height);
// How many images the file holds: 1 for a single picture, more for an
// animation; -1 when the file cannot be read.
int image_file_count(const char* path);

}  // namespace win
