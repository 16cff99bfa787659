// What the toolkit tests share: a fixture that leaves no window, held key
// or queued message behind, a plain top-level window class, and a small
// memory bitmap with a DC on it whose pixels read back as rows of
// characters (one per pixel, by a legend), so a test states the expected
// picture as a drawing.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/qt/bitmaps.h"
#include "platform/qt/device_context.h"
#include "platform/qt/drawing.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/painting.h"
#include "platform/qt/test_support.h"
#include "platform/qt/win_types.h"

namespace guitest {

class GuiTest : public testing::Test {
 protected:
  void TearDown() override {
    win::test::reset();
    win::test::pump();
  }
};

// The name of a registered top-level window class with the default
// procedure.
const char* plain_class();
// A visible top-level window of the plain class.
win::HWND make_frame(int x, int y, int width, int height);

// A 32-bit memory bitmap selected into a memory DC, filled with a colour.
class MemoryPicture {
 public:
  MemoryPicture(int width, int height, win::COLORREF fill = win::rgb(255, 255, 255));
  ~MemoryPicture();
  MemoryPicture(const MemoryPicture&) = delete;
  MemoryPicture& operator=(const MemoryPicture&) = delete;

  win::HDC dc() const { return dc_; }
  int width() const { return width_; }
  int height() const { return height_; }
  win::COLORREF at(int x, int y) const { return win::get_pixel(dc_, x, y); }
  void set(int x, int y, win::COLORREF c) { win::set_pixel(dc_, x, y, c); }
  // Paints the picture from rows of characters by the legend.
  void paint(const std::string& rows, const std::map<char, win::COLORREF>& legend);
  // Rows joined by '\n'; colours missing from the legend show as '?'.
  std::string rows(const std::map<char, win::COLORREF>& legend) const;
  // Takes the bitmap out of the DC (for the routines that select it
  // themselves) and back.
  win::HBITMAP release();
  void reselect();

 private:
  int width_;
  int height_;
  win::HDC dc_;
  win::HBITMAP bitmap_;
  win::HBITMAP old_;
};

// Rows given as separate literals, joined by '\n'.
std::string lines(std::initializer_list<const char*> rows);

}  // namespace guitest
