// Fuzzes the picture reader: whatever the bytes, it answers a picture
// within the size limits, with bitmaps of that size, or an error number
// and no bitmap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/qt/bitmaps.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/image_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of exactly `size` bytes, so any read past the end is caught.
  std::vector<uint8_t> bytes(data, data + size);
  win::ImageBits image;
  int error = win::read_image_data(bytes.data(), bytes.size(), image);
  if (error != win::IMAGE_OK) {
    if (image.picture || image.mask) std::abort();
    return 0;
  }
  if (image.width <= 0 || image.height <= 0 || image.width > win::kMaxImageSide || image.height > win::kMaxImageSide ||
      static_cast<long long>(image.width) * image.height > win::kMaxImagePixels)
    std::abort();
  win::BITMAP info;
  if (!win::get_object(image.picture, info) || info.bmWidth != image.width || info.bmHeight != image.height)
    std::abort();
  win::delete_object(image.picture);
  if (image.mask) win::delete_object(image.mask);
  return 0;
}
