// ImageEntry: a picture the views draw (inline images, image buttons, a
// page's background): its size, its colour depth and a device bitmap of
// it, read from a file through the platform's imaging layer
// (platform/qt/image_files.h).  The pixels are shared between copies and
// never changed, so copying an entry is cheap.
//
// loadImageEntry answers a new entry or none; the reason for none is the
// program's last image error number (image_error_number): 1 the file is
// missing, 2, 3 or 5 it cannot be read as a picture.
#pragma once

#include <memory>

#include "libnvlocal/script_obj.h"
#include "platform/qt/win_types.h"

class ImageEntry : public ObjectBase {
 public:
  ImageEntry() = default;
  ImageEntry(const ImageEntry&) = default;
  ImageEntry& operator=(const ImageEntry&) = delete;
  ~ImageEntry() override = default;
  ObjectBase* clone() override { return new ImageEntry(*this); }

  // Reads the file's first image in place of the picture held; answers
  // the error number (0 on success, when the entry then holds the file's
  // picture; otherwise it is left as it was).
  int load(const char* path);

  bool valid() const { return bits_ != nullptr; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Bits per pixel of the file's image.
  int depth() const { return depth_; }
  bool isMultiImage() const { return multi_image_; }
  void setMultiImage(bool multi) { multi_image_ = multi; }
  bool hasTransparency() const;
  // The picture and, with transparency, its mask (white where clear);
  // null without a picture.
  win::HBITMAP bitmap() const;
  win::HBITMAP mask() const;

  // Draws (source x, source y, width, height) of the picture at (x, y) of
  // a device, in its logical units; transparent pixels leave the device as
  // it was.  Nothing without a picture.
  void drawToDevice(win::HDC dc, int x, int y, int width, int height, int sourceX = 0, int sourceY = 0) const;

 private:
  struct Bits;
  std::shared_ptr<const Bits> bits_;
  int width_ = 0;
  int height_ = 0;
  int depth_ = 0;
  bool multi_image_ = false;
};

// A new entry holding the file's picture, marked when the file holds two
// or more images; null when it cannot be read (image_error_number tells
// why).
ImageEntry* loadImageEntry(const char* path);
// The last image error number: 0 after a successful load.
int image_error_number();
