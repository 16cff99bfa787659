// An editor as the areas see it: a picture rectangle, no window (so
// nothing is drawn while shapes change), and the rectangles invalidated.
#pragma once

#include <vector>

#include "features/imagemaps/image_map_area.h"

namespace imagemaps_test {

struct TestOwner : ImageMapAreaOwner {
  win::RECT image{0, 0, 100, 80};
  std::vector<win::RECT> invalidated;
  bool highlight = false;

  win::RECT imageRect() const override { return image; }
  win::HWND areaWindow() const override { return win::HWND(); }
  void invalidateArea(const win::RECT& rect) override { invalidated.push_back(rect); }
  bool highlightTool() const override { return highlight; }
};

}  // namespace imagemaps_test
