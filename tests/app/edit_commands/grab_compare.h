// Comparing two grabs of a page's view: a repaint must leave nothing of an
// earlier layout, so the window's picture after a change equals a fresh
// window's picture of the same page at the same place.  The caret bar,
// whose blink phase differs between two windows, is left out.
#pragma once

#include <QImage>

#include <string>

#include "platform/qt/win_types.h"

namespace edit_test {

// The pixels that differ outside the two windows' caret bars (each point
// the middle of a bar), and the first of them as "x,y" in `first`.
inline int differing_pixels(const QImage& a, const QImage& b, win::POINT caretA, win::POINT caretB,
                            std::string* first) {
  if (a.size() != b.size()) return -1;
  auto onCaret = [](win::POINT caret, int x, int y) {
    return x >= caret.x - 3 && x <= caret.x + 3 && y >= caret.y - 14 && y <= caret.y + 14;
  };
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      if (onCaret(caretA, x, y) || onCaret(caretB, x, y)) continue;
      if ((a.pixel(x, y) & 0xFFFFFF) == (b.pixel(x, y) & 0xFFFFFF)) continue;
      if (n++ == 0 && first) *first = std::to_string(x) + "," + std::to_string(y);
    }
  return n;
}

}  // namespace edit_test
