/*
 * Wraps device bitmaps in entries that share their pixels by reference count, and draws them
 * plain, masked or scaled. The constructors put an entry on the program-wide list and the
 * destructor takes it off, so clearImageCache can reach every listed holder of a bitmap. The
 * drawing methods check their input and then meet in draw, which does the copying. The last error
 * number, the list head and the colour cube palette are shared by the whole program.
 */
#include "styles/image_entry.h"

#include <array>

#include "platform/qt/bitmaps.h"
#include "platform/qt/device_context.h"
#include "platform/qt/drawing.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/image_files.h"

namespace {

// Written by ImageEntry::load alone, on success as well as failure; the create functions leave it
// as it was.
int last_error = 0;
// Head of the list; the links are plain pointers and own nothing.
ImageEntry* newest_entry = nullptr;
win::HPALETTE cube_palette;

// The area is computed in long long so that the product of two large sides cannot overflow an int
// before it is compared.
bool side_allowed(int width, int height) {
  return width > 0 && height > 0 && width <= win::kMaxImageSide && height <= win::kMaxImageSide &&
         static_cast<long long>(width) * height <= win::kMaxImagePixels;
}

// Copies of `source` (a whole bitmap of width x height) in every tile
// position of a new bitmap of columns x rows tiles, with `bits_pixel`
// bits; null when it cannot be made.
win::HBITMAP tiled(win::HBITMAP source, int width, int height, int columns, int rows, int bits_pixel) {
  win::HBITMAP out = win::create_bitmap(width * columns, height * rows, 1, static_cast<win::UINT>(bits_pixel));
  if (!out) return out;
  win::HDC from = win::create_compatible_dc(win::HDC());
  win::HDC to = win::create_compatible_dc(win::HDC());
  win::HBITMAP oldFrom = win::select_object(from, source);
  win::HBITMAP oldTo = win::select_object(to, out);
  bool drawn = oldFrom && oldTo;
  for (int row = 0; drawn && row < rows; ++row)
    for (int column = 0; drawn && column < columns; ++column)
      drawn = win::bit_blt(to, column * width, row * height, width, height, from, 0, 0, win::SRCCOPY);
  // The bitmaps that were in the contexts go back before the contexts are deleted, which also
  // frees out to be deleted or handed on.
  if (oldFrom) win::select_object(from, oldFrom);
  if (oldTo) win::select_object(to, oldTo);
  win::delete_dc(from);
  win::delete_dc(to);
  if (drawn) return out;
  win::delete_object(out);
  return win::HBITMAP();
}

}  // namespace

// Sole owner of its handles, which is why it cannot be copied: entries share one Bits through a
// shared_ptr, and the handles are deleted when the last of them lets go.
struct ImageEntry::Bits {
  Bits(win::HBITMAP p, win::HBITMAP m) : picture(p), mask(m) {}
  explicit Bits(const win::ImageBits& b) : Bits(b.picture, b.mask) {}
  Bits(const Bits&) = delete;
  Bits& operator=(const Bits&) = delete;
  ~Bits() {
    win::delete_object(picture);
    if (mask) win::delete_object(mask);
  }
  win::HBITMAP picture;
  win::HBITMAP mask;
};

ImageEntry::ImageEntry() { link(); }

// The list links are left at their defaults and the copy is linked afresh; copied links would make
// unlink disturb the neighbours of the other entry.
ImageEntry::ImageEntry(const ImageEntry& other)
    : ObjectBase(other),
      bits_(other.bits_),
      width_(other.width_),
      height_(other.height_),
      depth_(other.depth_),
      value_(other.value_),
      multi_image_(other.multi_image_) {
  link();
}

ImageEntry::~ImageEntry() { unlink(); }

void ImageEntry::link() {
  older_ = newest_entry;
  if (older_) older_->newer_ = this;
  newest_entry = this;
  listed_ = true;
}

// Runs twice for an entry that clearImageCache has already taken off, the second time from its
// destructor; the listed_ test makes that second run do nothing.
void ImageEntry::unlink() {
  if (!listed_) return;
  if (newer_) newer_->older_ = older_;
  else newest_entry = older_;
  if (older_) older_->newer_ = newer_;
  newer_ = older_ = nullptr;
  listed_ = false;
}

std::unique_ptr<ImageEntry> ImageEntry::createBlank(int width, int height, int32_t value, int depth) {
  auto entry = std::make_unique<ImageEntry>();
  entry->width_ = width;
  entry->height_ = height;
  entry->value_ = value;
  entry->depth_ = depth;
  // The entry is returned with its size, value and depth even when no picture can be made, so
  // callers test valid() and not the pointer.
  if (!side_allowed(width, height)) return entry;
  if (win::HBITMAP picture = win::create_bitmap(width, height, 1, 32))
    entry->bits_ = std::make_shared<const Bits>(picture, win::HBITMAP());
  return entry;
}

// The width and height are taken as given and not compared with the bitmap. The depth comes from
// the bitmap, or is 32 when it cannot be queried.
std::unique_ptr<ImageEntry> ImageEntry::createFromBits(int width, int height, win::HBITMAP bitmap) {
  auto entry = std::make_unique<ImageEntry>();
  entry->width_ = width;
  entry->height_ = height;
  if (!bitmap) return entry;
  win::BITMAP info;
  entry->depth_ = win::get_object(bitmap, info) ? info.bmBitsPixel : 32;
  entry->bits_ = std::make_shared<const Bits>(bitmap, win::HBITMAP());
  return entry;
}

std::unique_ptr<ImageEntry> ImageEntry::createFromDib(int width, int height, const uint32_t* pixels, size_t count) {
  auto entry = std::make_unique<ImageEntry>();
  entry->width_ = width;
  entry->height_ = height;
  entry->depth_ = 32;
  // The sides are checked before the count because a negative side cast to size_t would become a
  // huge number.
  if (!pixels || !side_allowed(width, height) || count < static_cast<size_t>(width) * static_cast<size_t>(height))
    return entry;
  win::BITMAPINFO info;
  info.bmiHeader.biWidth = width;
  // A negative height marks the rows as running from the top down; a positive one would turn the
  // picture upside down.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biBitCount = 32;
  win::HDC screen = win::create_compatible_dc(win::HDC());
  win::HBITMAP picture = win::create_di_bitmap(screen, info.bmiHeader, win::CBM_INIT, pixels,
                                               count * sizeof(uint32_t), &info, win::DIB_RGB_COLORS);
  win::delete_dc(screen);
  if (picture) entry->bits_ = std::make_shared<const Bits>(picture, win::HBITMAP());
  return entry;
}

int ImageEntry::load(const char* path) {
  win::ImageBits read;
  last_error = win::read_image_file(path, read);
  if (last_error != win::IMAGE_OK) return last_error;
  // Only this entry moves to the new pixels; copies made earlier keep the old ones.
  bits_ = std::make_shared<const Bits>(read);
  width_ = read.width;
  height_ = read.height;
  depth_ = read.bits_pixel;
  return last_error;
}

bool ImageEntry::hasTransparency() const { return bits_ && bits_->mask; }
win::HBITMAP ImageEntry::bitmap() const { return bits_ ? bits_->picture : win::HBITMAP(); }
win::HBITMAP ImageEntry::mask() const { return bits_ ? bits_->mask : win::HBITMAP(); }

// A 10 x 8 picture gets 64 / 10 + 1 = 7 columns and 16 / 8 + 1 = 3 rows, making a 70 x 24 tile.
// The result is always more than 16 high, so a second call leaves it alone.
void ImageEntry::makeBackgroundTile() {
  if (!bits_ || width_ <= 0 || height_ <= 0 || height_ >= 16) return;
  int columns = 64 / width_ + 1;
  int rows = 16 / height_ + 1;
  if (!side_allowed(width_ * columns, height_ * rows)) return;
  win::HBITMAP picture = tiled(bits_->picture, width_, height_, columns, rows, 32);
  if (!picture) return;
  win::HBITMAP mask;
  if (bits_->mask) {
    mask = tiled(bits_->mask, width_, height_, columns, rows, 1);
    if (!mask) {
      win::delete_object(picture);
      return;
    }
  }
  // The members change only here, once both bitmaps exist, so a failure above leaves picture, mask
  // and size matching. The old pixels stay alive while a copy of the entry uses them.
  bits_ = std::make_shared<const Bits>(picture, mask);
  width_ *= columns;
  height_ *= rows;
}

// Uses bits_ without testing it, so callers must have made sure there is a picture.
void ImageEntry::draw(win::HDC dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                      int sourceHeight) const {
  win::HDC memory = win::create_compatible_dc(dc);
  if (!memory) return;
  auto blit = [&](win::HBITMAP bitmap, win::DWORD rop) {
    win::HBITMAP old = win::select_object(memory, bitmap);
    // Equal sizes take the plain copy; stretching is kept for a real change of scale.
    if (width == sourceWidth && height == sourceHeight)
      win::bit_blt(dc, x, y, width, height, memory, sourceX, sourceY, rop);
    else
      win::stretch_blt(dc, x, y, width, height, memory, sourceX, sourceY, sourceWidth, sourceHeight, rop);
    // A bitmap can be selected into only one context at a time, so it is released after each copy
    // for the next draw.
    win::select_object(memory, old);
  };
  if (bits_->mask) {
    // Mask first: clear pixels keep the device, the rest turn black; then
    // the picture (black where clear) is added in.
    win::COLORREF text = win::set_text_color(dc, win::rgb(0, 0, 0));
    // Copying a one-bit mask to a colour device paints its 0 bits in the text colour and its 1
    // bits in the background colour. With black and white set, SRCAND blackens the picture's area
    // and keeps the rest. The device's own colours are put back afterwards.
    win::COLORREF back = win::set_bk_color(dc, win::rgb(255, 255, 255));
    blit(bits_->mask, win::SRCAND);
    blit(bits_->picture, win::SRCPAINT);
    win::set_text_color(dc, text);
    win::set_bk_color(dc, back);
  } else {
    blit(bits_->picture, win::SRCCOPY);
  }
  win::delete_dc(memory);
}

void ImageEntry::drawToDevice(win::HDC dc, int x, int y, int width, int height, int sourceX, int sourceY) const {
  if (!bits_ || !dc || width <= 0 || height <= 0) return;
  draw(dc, x, y, width, height, sourceX, sourceY, width, height);
}

void ImageEntry::drawTile(win::HDC dc, const win::RECT& tile, const win::RECT& clip) const {
  int width = tile.right - tile.left;
  int height = tile.bottom - tile.top;
  if (!bits_ || !dc || width <= 0 || height <= 0 || width_ <= 0 || height_ <= 0) return;
  // The saved state is what undoes the clipping and palette changes below, so nothing is drawn
  // when it cannot be saved.
  int saved = win::save_dc(dc);
  if (!saved) return;
  // The clip is intersected with the one already set, never widening it; an empty result skips the
  // drawing but still reaches the restore.
  if (win::intersect_clip_rect(dc, clip.left, clip.top, clip.right, clip.bottom) != win::NULLREGION)
    draw(dc, tile.left, tile.top, width, height, 0, 0, width_, height_);
  if (cube_palette) {
    win::select_palette(dc, cube_palette, 1);
    win::realize_palette(dc);
  }
  win::restore_dc(dc, saved);
}

void ImageEntry::drawClipped(win::HDC dc, int x, int y, int width, int height) const {
  win::RECT box{x, y, x + width, y + height};
  drawTile(dc, box, box);
}

// The caller owns the result. On failure the unique_ptr deletes the entry, which also takes it off
// the list.
ImageEntry* loadImageEntry(const char* path) {
  auto entry = std::make_unique<ImageEntry>();
  if (entry->load(path) != win::IMAGE_OK) return nullptr;
  entry->setMultiImage(imageFileIsMultiImage(path));
  return entry.release();
}

int image_error_number() { return last_error; }

// Each pass unlinks the head, which moves newest_entry on and ends the loop. Copies are listed
// too, so shared pixels go when the last listed sharer is reset.
void clearImageCache() {
  while (ImageEntry* entry = newest_entry) {
    entry->bits_.reset();
    entry->unlink();
  }
}

int image_cache_count() {
  int count = 0;
  for (const ImageEntry* entry = newest_entry; entry; entry = entry->older_) ++count;
  return count;
}

bool imageFileDimensions(const char* path, int& width, int& height) {
  return win::image_file_dimensions(path, width, height);
}

bool imageFileIsMultiImage(const char* path) { return win::image_file_count(path) >= 2; }

void makeColorCubePalette() {
  if (cube_palette) return;
  std::array<win::PALETTEENTRY, 216> entries;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) {
        // For example r 5, g 0, b 2 fills entry 5 x 36 + 0 + 2 = 182 with 255, 0, 102.
        win::PALETTEENTRY& e = entries[static_cast<size_t>(r * 36 + g * 6 + b)];
        e.peRed = static_cast<win::BYTE>(51 * r);
        e.peGreen = static_cast<win::BYTE>(51 * g);
        e.peBlue = static_cast<win::BYTE>(51 * b);
      }
  win::LOGPALETTE palette;
  palette.palNumEntries = static_cast<win::WORD>(entries.size());
  palette.palPalEntry = entries.data();
  cube_palette = win::create_palette(palette);
}

void deleteColorCubePalette() {
  if (!cube_palette) return;
  win::delete_object(cube_palette);
  // Cleared so that drawTile stops selecting the deleted palette and makeColorCubePalette can
  // build it again.
  cube_palette = win::HPALETTE();
}

win::HPALETTE color_cube_palette() { return cube_palette; }
