/*
 * Supplies the windows and pictures that toolkit tests draw on and compare. Frames share one
 * window class, registered on first use. A picture keeps its bitmap selected in its own DC, so
 * painting and reading go through that DC, and release and reselect must be paired around code
 * that selects the bitmap itself.
 */
#include "tests/gui/gui_fixture.h"

#include "platform/qt/def_window_proc.h"
#include "platform/qt/messages.h"
#include "platform/qt/system_values.h"
#include "platform/qt/window.h"
#include "platform/qt/window_class.h"

namespace guitest {

const char* plain_class() {
  // The static initializer runs once, so the class is registered a single time however many
  // windows use it.
  static const char* name = [] {
    win::WNDCLASS wc;
    wc.lpfnWndProc = win::def_window_proc;
    wc.hbrBackground = win::HBRUSH(win::COLOR_WINDOW + 1);
    wc.lpszClassName = "GuiTestFrame";
    win::register_class(wc);
    return "GuiTestFrame";
  }();
  return name;
}

win::HWND make_frame(int x, int y, int width, int height) {
  return win::create_window(0, plain_class(), "Frame", win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE, x, y, width,
                            height, win::HWND(), win::HMENU(), win::kInstance, nullptr);
}

MemoryPicture::MemoryPicture(int width, int height, win::COLORREF fill) : width_(width), height_(height) {
  win::HDC screen = win::get_dc(win::HWND());
  // Made from the screen DC because in GDI a new memory DC holds a monochrome bitmap, and one made
  // compatible with it would lose colour.
  bitmap_ = win::create_compatible_bitmap(screen, width, height);
  win::release_dc(win::HWND(), screen);
  dc_ = win::create_compatible_dc(win::HDC());
  old_ = win::select_object(dc_, bitmap_);
  win::HBRUSH brush = win::create_solid_brush(fill);
  win::fill_rect(dc_, win::RECT{0, 0, width, height}, brush);
  win::delete_object(brush);
}

MemoryPicture::~MemoryPicture() {
  // The bitmap must leave the DC before it is deleted.
  win::select_object(dc_, old_);
  win::delete_dc(dc_);
  win::delete_object(bitmap_);
}

void MemoryPicture::paint(const std::string& rows, const std::map<char, win::COLORREF>& legend) {
  int x = 0;
  int y = 0;
  // "ab\nc" sets (0,0), (1,0) and (0,1). A character absent from the legend makes at() throw.
  for (char c : rows) {
    if (c == '\n') {
      ++y;
      x = 0;
      continue;
    }
    set(x++, y, legend.at(c));
  }
}

std::string MemoryPicture::rows(const std::map<char, win::COLORREF>& legend) const {
  std::string out;
  for (int y = 0; y < height_; ++y) {
    if (y) out += '\n';
    for (int x = 0; x < width_; ++x) {
      char shown = '?';
      // There is no early exit, so when two characters share a colour the later one in map order
      // is shown.
      for (const auto& [c, colour] : legend)
        if (colour == at(x, y)) shown = c;
      out += shown;
    }
  }
  return out;
}

win::HBITMAP MemoryPicture::release() {
  // The picture still owns the bitmap. Until reselect, pixel calls act on the DC's earlier bitmap.
  win::select_object(dc_, old_);
  return bitmap_;
}

void MemoryPicture::reselect() { win::select_object(dc_, bitmap_); }

std::string lines(std::initializer_list<const char*> rows) {
  std::string out;
  for (const char* r : rows) {
    if (!out.empty()) out += '\n';
    out += r;
  }
  return out;
}

}  // namespace guitest
