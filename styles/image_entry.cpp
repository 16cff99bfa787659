#include "styles/image_entry.h"

#include "platform/qt/bitmaps.h"
#include "platform/qt/device_context.h"
#include "platform/qt/drawing.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/image_files.h"

namespace {

int last_error = 0;

}  // namespace

struct ImageEntry::Bits {
  explicit Bits(const win::ImageBits& b) : picture(b.picture), mask(b.mask) {}
  Bits(const Bits&) = delete;
  Bits& operator=(const Bits&) = delete;
  ~Bits() {
    win::delete_object(picture);
    if (mask) win::delete_object(mask);
  }
  win::HBITMAP picture;
  win::HBITMAP mask;
};

int ImageEntry::load(const char* path) {
  win::ImageBits read;
  last_error = win::read_image_file(path, read);
  if (last_error != win::IMAGE_OK) return last_error;
  bits_ = std::make_shared<const Bits>(read);
  width_ = read.width;
  height_ = read.height;
  depth_ = read.bits_pixel;
  return last_error;
}

bool ImageEntry::hasTransparency() const { return bits_ && bits_->mask; }
win::HBITMAP ImageEntry::bitmap() const { return bits_ ? bits_->picture : win::HBITMAP(); }
win::HBITMAP ImageEntry::mask() const { return bits_ ? bits_->mask : win::HBITMAP(); }

void ImageEntry::drawToDevice(win::HDC dc, int x, int y, int width, int height, int sourceX, int sourceY) const {
  if (!bits_ || !dc || width <= 0 || height <= 0) return;
  win::HDC memory = win::create_compatible_dc(dc);
  if (!memory) return;
  win::HBITMAP old;
  if (bits_->mask) {
    // Mask first: clear pixels keep the device, the rest turn black; then
    // the picture (black where clear) is added in.
    win::COLORREF text = win::set_text_color(dc, win::rgb(0, 0, 0));
    win::COLORREF back = win::set_bk_color(dc, win::rgb(255, 255, 255));
    old = win::select_object(memory, bits_->mask);
    win::bit_blt(dc, x, y, width, height, memory, sourceX, sourceY, win::SRCAND);
    win::select_object(memory, bits_->picture);
    win::bit_blt(dc, x, y, width, height, memory, sourceX, sourceY, win::SRCPAINT);
    win::set_text_color(dc, text);
    win::set_bk_color(dc, back);
  } else {
    old = win::select_object(memory, bits_->picture);
    win::bit_blt(dc, x, y, width, height, memory, sourceX, sourceY, win::SRCCOPY);
  }
  win::select_object(memory, old);
  win::delete_dc(memory);
}

ImageEntry* loadImageEntry(const char* path) {
  auto entry = std::make_unique<ImageEntry>();
  if (entry->load(path) != win::IMAGE_OK) return nullptr;
  entry->setMultiImage(win::image_file_count(path) >= 2);
  return entry.release();
}

int image_error_number() { return last_error; }
