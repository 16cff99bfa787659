// A small picture with a DC on it, for the drawing tests: the pixels read
// back as rows of characters, one per pixel ('.' white, '#' black, others
// from the legend), so a test states the expected picture as a drawing.
#pragma once

#include <QImage>

#include <map>
#include <string>

#include "platform/qt/dc_target.h"
#include "platform/qt/win_types.h"

namespace gdi_test {

class Picture {
 public:
  Picture(int width, int height, QRgb fill = 0xFFFFFFFF) : image_(width, height, QImage::Format_RGB32) {
    image_.fill(fill);
    dc_ = win::detail::create_image_dc(&image_);
  }
  ~Picture() { win::detail::release_image_dc(dc_); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  win::HDC dc() const { return dc_; }
  QImage& image() { return image_; }
  QRgb at(int x, int y) const { return image_.pixel(x, y) & 0xFFFFFF; }

  // Rows joined by '\n'; colours not in the legend show as '?'.
  std::string rows(const std::map<QRgb, char>& legend = {}) const {
    std::string out;
    for (int y = 0; y < image_.height(); ++y) {
      if (y) out += '\n';
      for (int x = 0; x < image_.width(); ++x) {
        QRgb c = at(x, y);
        auto found = legend.find(c);
        out += found != legend.end() ? found->second : c == 0xFFFFFF ? '.' : c == 0 ? '#' : '?';
      }
    }
    return out;
  }

 private:
  QImage image_;
  win::HDC dc_;
};

// Rows given as separate literals, joined by '\n'.
inline std::string lines(std::initializer_list<const char*> rows) {
  std::string out;
  for (const char* r : rows) {
    if (!out.empty()) out += '\n';
    out += r;
  }
  return out;
}

}  // namespace gdi_test
