/*
 * Decodes image files and memory blocks with Qt's image reader into device bitmaps, and answers
 * questions about a file's size and image count. Both reading functions only set up a device, then
 * share read_from, which checks the size, decodes, and splits transparency off into a mask.
 * Bitmaps are made after the last check, so a failed read leaves none to delete.
 */
#include "platform/qt/image_files.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include "platform/qt/gdi_object_data.h"
#include "platform/qt/text_convert.h"

namespace win {
namespace {

// 8192 x 2048 is exactly 16,777,216 pixels and passes; 8192 x 2049 fails on the total though both
// sides are allowed.
bool size_allowed(const QSize& size) {
  return size.width() > 0 && size.height() > 0 && size.width() <= kMaxImageSide && size.height() <= kMaxImageSide &&
         static_cast<long long>(size.width()) * size.height() <= kMaxImagePixels;
}

HBITMAP add_bitmap(QImage image, int bits_pixel) {
  detail::BitmapData data;
  data.image = std::move(image);
  data.bits_pixel = bits_pixel;
  return detail::add_object<HBITMAP>(std::move(data));
}

int read_from(QImageReader& reader, ImageBits& out) {
  out = ImageBits();
  // The reader's own ceiling, in megabytes, for formats whose size is
  // only known while decoding.
  QImageReader::setAllocationLimit(static_cast<int>(kMaxImagePixels * 4 / (1024 * 1024)) + 1);
  if (!reader.canRead())
    return reader.error() == QImageReader::UnsupportedFormatError ? IMAGE_UNKNOWN_FORMAT : IMAGE_DAMAGED;
  // Not every format announces its size before decoding; an invalid size passes here, and the
  // decoded image is measured again below.
  QSize announced = reader.size();
  if (announced.isValid() && !size_allowed(announced)) return IMAGE_TOO_LARGE;
  QImage image;
  if (!reader.read(&image) || image.isNull()) return IMAGE_DAMAGED;
  if (!size_allowed(image.size())) return IMAGE_TOO_LARGE;

  // Taken before the conversions, which would make it 32 for every file.
  int depth = image.depth();
  QImage picture = image.convertToFormat(QImage::Format_ARGB32);
  QImage mask;
  if (image.hasAlphaChannel()) {
    // Half-transparent pixels count as opaque or not by their alpha.
    mask = QImage(picture.size(), QImage::Format_RGB32);
    bool any = false;
    for (int y = 0; y < picture.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
      auto* mrow = reinterpret_cast<QRgb*>(mask.scanLine(y));
      for (int x = 0; x < picture.width(); ++x) {
        // Alpha 127 is clear, 128 opaque: 0x7F102030 becomes black with a white mask pixel,
        // 0x80102030 becomes 0xFF102030 with a black one.
        bool clear = qAlpha(row[x]) < 128;
        any = any || clear;
        mrow[x] = clear ? 0xFFFFFFFFu : 0xFF000000u;
        row[x] = clear ? 0xFF000000u : (row[x] | 0xFF000000u);
      }
    }
    // An alpha channel alone earns no mask; at least one pixel must be clear.
    if (!any) mask = QImage();
  }
  out.width = picture.width();
  out.height = picture.height();
  out.bits_pixel = depth;
  out.picture = add_bitmap(picture.convertToFormat(QImage::Format_RGB32), 32);
  if (!mask.isNull()) out.mask = add_bitmap(std::move(mask), 1);
  return IMAGE_OK;
}

}  // namespace

int read_image_file(const char* path, ImageBits& out) {
  out = ImageBits();
  if (!path || !*path) return IMAGE_FILE_MISSING;
  QString name = cp1252_to_qstring(path);
  QFileInfo info(name);
  if (!info.exists()) return IMAGE_FILE_MISSING;
  // A directory exists but is no file, so it counts as unreadable, not missing.
  if (!info.isFile()) return IMAGE_DAMAGED;
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) return IMAGE_DAMAGED;
  QImageReader reader(&file);
  return read_from(reader, out);
}

int read_image_data(const void* data, size_t size, ImageBits& out) {
  out = ImageBits();
  if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) return IMAGE_DAMAGED;
  // The bytes are borrowed, not copied: the caller's block must stay valid until this call
  // returns.
  QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  return read_from(reader, out);
}

// On failure width and height keep their old values. The size limits are not applied here.
bool image_file_dimensions(const char* path, int& width, int& height) {
  if (!path || !*path) return false;
  QFile file(cp1252_to_qstring(path));
  if (!file.open(QIODevice::ReadOnly)) return false;
  QImageReader reader(&file);
  QSize size = reader.size();
  if (!size.isValid() || size.isEmpty()) return false;
  width = size.width();
  height = size.height();
  return true;
}

int image_file_count(const char* path) {
  if (!path || !*path) return -1;
  QFile file(cp1252_to_qstring(path));
  if (!file.open(QIODevice::ReadOnly)) return -1;
  QImageReader reader(&file);
  if (!reader.canRead()) return -1;
  int count = reader.imageCount();
  // Qt answers 0 when a format cannot tell its count; a readable file still counts as one image.
  return count < 1 ? 1 : count;
}

}  // namespace win
