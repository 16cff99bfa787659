// AreaTool: the image map editor's selection (the selected areas, in the
// order they were selected) and the state of a drag with the select tool:
// the grabbed handle (0 none) and the last pointer position.
//
// The tool never owns an area: the editor takes an area out of the
// selection before it destroys it.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/qt/win_types.h"

class ImageMapArea;

class AreaTool {
 public:
  const std::vector<ImageMapArea*>& areas() const { return areas_; }
  bool empty() const { return areas_.empty(); }
  size_t size() const { return areas_.size(); }
  bool contains(const ImageMapArea* area) const;
  void add(ImageMapArea* area);
  void remove(const ImageMapArea* area);
  // Invalidates the selected areas' bounds (their handles go), then
  // forgets them.
  void clear();
  // The selected handles drawn inverted on the editor window.
  void drawHandles() const;

  // A press at the point: the grabbed handle of a single selected area, or
  // the move cursor over a selected area.  True when a handle was grabbed.
  bool press(int x, int y);
  // A move with the left button down (`buttonDown`) or without it, within
  // the picture's rectangle.
  void move(int x, int y, bool buttonDown, const win::RECT& image);
  void release();
  int grabbedHandle() const { return handle_; }

 private:
  void dragHandle(int x, int y);
  void dragAreas(int x, int y, const win::RECT& image);

  std::vector<ImageMapArea*> areas_;
  int handle_ = 0;
  win::POINT last_{-1, -1};
  bool lastKnown_ = false;
};
