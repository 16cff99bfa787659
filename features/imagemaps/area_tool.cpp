/*
 * Turns presses, moves and releases of the mouse into changes of the selected areas. press sets
 * handle_, and that decides whether the moves that follow reshape one area (dragHandle) or shift
 * the whole selection (dragAreas); release resets the state. last_ carries the pointer position
 * from one move to the next, so a shift is the difference from it.
 */
#include "features/imagemaps/area_tool.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "features/imagemaps/image_map_area.h"
#include "platform/qt/cursors.h"
#include "platform/qt/messages.h"

namespace {

// Every selected area keeps this many pixels over the picture in a drag.
constexpr int kKeptOver = 6;

// Rectangles that no longer overlap mean that a side was dragged past the opposite one. Bounds
// going from 10..20 to 5..10 across meet only at 10, and 10 >= 10 counts as flipped.
bool flipped(const win::RECT& before, const win::RECT& after) {
  return before.left >= after.right || after.left >= before.right || before.top >= after.bottom ||
         after.top >= before.bottom;
}

void set_standard_cursor(uintptr_t id) { win::set_cursor(win::load_cursor(0, id)); }

}  // namespace

bool AreaTool::contains(const ImageMapArea* area) const {
  return std::find(areas_.begin(), areas_.end(), area) != areas_.end();
}

void AreaTool::add(ImageMapArea* area) {
  if (area && !contains(area)) areas_.push_back(area);
}

void AreaTool::remove(const ImageMapArea* area) { std::erase(areas_, area); }

void AreaTool::clear() {
  for (ImageMapArea* area : areas_) area->invalidateBounds();
  areas_.clear();
  handle_ = 0;
}

void AreaTool::drawHandles() const {
  for (const ImageMapArea* area : areas_) area->drawHandles(win::HDC());
}

bool AreaTool::press(int x, int y) {
  last_ = {x, y};
  lastKnown_ = true;
  handle_ = areas_.size() == 1 ? areas_.front()->handleAt(x, y) : 0;
  if (handle_) return true;
  for (const ImageMapArea* area : areas_)
    if (area->contains(x, y)) {
      set_standard_cursor(win::IDC_SIZEALL);
      break;
    }
  return false;
}

void AreaTool::move(int x, int y, bool buttonDown, const win::RECT& image) {
  if (!buttonDown) {
    if (areas_.size() == 1) areas_.front()->setHandleCursor(areas_.front()->handleAt(x, y));
    return;
  }
  if (handle_ && areas_.size() == 1) return dragHandle(x, y);
  if (!handle_) dragAreas(x, y, image);
}

void AreaTool::dragHandle(int x, int y) {
  ImageMapArea* area = areas_.front();
  win::RECT before = area->bounds();
  area->invalidateHandles();
  area->dragHandle(handle_, x, y);
  // Invalidated both before and after the drag, so that the handles' old and new places are
  // repainted.
  area->invalidateHandles();
  last_ = {x, y};
  if (area->kind() == 'p' || !flipped(before, area->bounds())) return;
  // Dragged past its opposite side: the handle under the pointer is the
  // one held from now on, or for a shape too small to tell them apart the
  // corner nearest the pointer.
  const win::RECT& b = area->bounds();
  bool large = b.right - b.left > 7 && b.bottom - b.top > 7;
  if (int under = area->handleAt(x, y); under && large) {
    handle_ = under;
    return;
  }
  int64_t best = INT64_MAX;
  win::POINT p;
  for (int i = 1; area->handlePosition(i, p); ++i) {
    int64_t dx = p.x - x, dy = p.y - y;
    // The comparison is strict, so of two equally near handles the lower index is kept.
    if (dx * dx + dy * dy < best) {
      best = dx * dx + dy * dy;
      handle_ = i;
    }
  }
}

void AreaTool::dragAreas(int x, int y, const win::RECT& image) {
  auto outside = [&image](int px, int py) {
    return px < image.left || px >= image.right || py < image.top || py >= image.bottom;
  };
  if (!lastKnown_) {
    last_ = {x, y};
    lastKnown_ = true;
    return;
  }
  // last_ is left alone here, so when the pointer comes back the shift is measured from the last
  // recorded point.
  if (outside(x, y) && outside(last_.x, last_.y)) return;
  int64_t dx = int64_t{x} - last_.x, dy = int64_t{y} - last_.y;
  const int64_t width = image.right - image.left, height = image.bottom - image.top;
  // How far the selection may go each way. With a picture of 0..100 and an area of 10..30 across,
  // left is 30 - 6 = 24 and right is 100 - 10 - 6 = 84, so 6 pixels stay over the picture at
  // either end.
  int64_t left = width, right = width, up = height, down = height;
  for (const ImageMapArea* area : areas_) {
    const win::RECT& b = area->bounds();
    left = std::min<int64_t>(left, int64_t{b.right} - image.left - kKeptOver);
    right = std::min<int64_t>(right, int64_t{image.right} - b.left - kKeptOver);
    up = std::min<int64_t>(up, int64_t{b.bottom} - image.top - kKeptOver);
    down = std::min<int64_t>(down, int64_t{image.bottom} - b.top - kKeptOver);
  }
  // A negative limit becomes 0: an area already too far out can only move back, and clamp's lower
  // bound never exceeds its upper one.
  dx = std::clamp(dx, -std::max<int64_t>(left, 0), std::max<int64_t>(right, 0));
  dy = std::clamp(dy, -std::max<int64_t>(up, 0), std::max<int64_t>(down, 0));
  if (dx || dy) {
    set_standard_cursor(win::IDC_SIZEALL);
    for (ImageMapArea* area : areas_) {
      area->invalidateBounds();
      area->moveBy(static_cast<int>(dx), static_cast<int>(dy));
      area->invalidateBounds();
    }
  }
  // The pointer's real position is kept even when the shift was cut, so the areas follow at once
  // when it turns back.
  last_ = {x, y};
}

void AreaTool::release() {
  handle_ = 0;
  lastKnown_ = false;
  last_ = {-1, -1};
  set_standard_cursor(win::IDC_ARROW);
}
