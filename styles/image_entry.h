// ImageEntry: a picture the views draw (inline images, image buttons, a
// page's background): its size, its colour depth and a device bitmap of
// it, read from a file through the platform's imaging layer
// (platform/qt/image_files.h).  The pixels are shared between copies and
// never changed in place, so copying an entry is cheap.
//
// Every live entry is on one program-wide list, newest first.  The boxes
// and views that hold entries own them; clearImageCache, run when the
// program ends, releases the pictures of all of them at once and empties
// the list, and the entries, now without a picture, are still deleted by
// their owners.
//
// loadImageEntry answers a new entry or none; the reason for none is the
// program's last image error number (image_error_number): 1 the file is
// missing, 2, 3 or 5 it cannot be read as a picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "libnvlocal/script_obj.h"
#include "platform/qt/win_types.h"

class ImageEntry : public ObjectBase {
 public:
  ImageEntry();
  ImageEntry(const ImageEntry& other);
  ImageEntry& operator=(const ImageEntry&) = delete;
  ~ImageEntry() override;
  ObjectBase* clone() override { return new ImageEntry(*this); }

  // A black picture of the size (none when a side is not positive or too
  // large), keeping `value` and the colour depth it is given.
  static std::unique_ptr<ImageEntry> createBlank(int width, int height, int32_t value, int depth);
  // The entry takes the device bitmap (which it deletes).
  static std::unique_ptr<ImageEntry> createFromBits(int width, int height, win::HBITMAP bitmap);
  // A picture from 32-bit pixels 0x00RRGGBB, rows top first; no picture
  // when `count` is fewer than width x height.
  static std::unique_ptr<ImageEntry> createFromDib(int width, int height, const uint32_t* pixels, size_t count);

  // Reads the file's first image in place of the picture held; answers
  // the error number (0 on success, when the entry then holds the file's
  // picture; otherwise it is left as it was).
  int load(const char* path);

  bool valid() const { return bits_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Bits per pixel of the file's image.
  int depth() const { return depth_; }
  // What createBlank was given (0 otherwise).
  int32_t value() const { return value_; }
  bool isMultiImage() const { return multi_image_; }
  void setMultiImage(bool multi) { multi_image_ = multi; }
  bool hasTransparency() const;
  // The picture and, with transparency, its mask (white where clear);
  // null without a picture.
  win::HBITMAP bitmap() const;
  win::HBITMAP mask() const;

  // A picture under 16 pixels high is replaced by a tile of copies of it,
  // width x (64 / width + 1) by height x (16 / height + 1), its clear
  // pixels clear in every copy, so that a page's background is painted
  // in fewer, larger pieces.  Taller pictures, and any failure, leave the
  // entry as it was.
  void makeBackgroundTile();

  // Draws (source x, source y, width, height) of the picture at (x, y) of
  // a device, in its logical units; transparent pixels leave the device as
  // it was.  Nothing without a picture.
  void drawToDevice(win::HDC dc, int x, int y, int width, int height, int sourceX = 0, int sourceY = 0) const;
  // The whole picture scaled into the rectangle of `tile`, drawn only
  // inside `clip` (logical units, right and bottom outside); the device's
  // own clipping still holds and is as it was afterwards.
  void drawTile(win::HDC dc, const win::RECT& tile, const win::RECT& clip) const;
  // The whole picture scaled into (x, y, width, height), nothing outside.
  void drawClipped(win::HDC dc, int x, int y, int width, int height) const;

 private:
  struct Bits;
  void link();
  void unlink();
  void draw(win::HDC dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
            int sourceHeight) const;

  std::shared_ptr<const Bits> bits_;
  int width_ = 0;
  int height_ = 0;
  int depth_ = 0;
  int32_t value_ = 0;
  bool multi_image_ = false;
  // The program-wide list of live entries.
  ImageEntry* newer_ = nullptr;
  ImageEntry* older_ = nullptr;
  bool listed_ = false;

  friend void clearImageCache();
  friend int image_cache_count();
};

// A new entry holding the file's picture, marked when the file holds two
// or more images; null when it cannot be read (image_error_number tells
// why).
ImageEntry* loadImageEntry(const char* path);
// The last image error number: 0 after a successful load.
int image_error_number();

// Releases the picture of every live entry and empties the list; nothing
// on an empty list.
void clearImageCache();
// How many entries are on the list.
int image_cache_count();

// The width and height a picture file declares, read from its header
// without decoding it; false when the file cannot be measured.
bool imageFileDimensions(const char* path, int& width, int& height);
// True when the file holds two or more images.
bool imageFileIsMultiImage(const char* path);

// The program's 216-colour cube (entry r x 36 + g x 6 + b is 51r, 51g,
// 51b), made once at start and deleted at exit; the drawing of pictures
// selects and realises it, which changes nothing on true-colour devices.
void makeColorCubePalette();
void deleteColorCubePalette();
win::HPALETTE color_cube_palette();
