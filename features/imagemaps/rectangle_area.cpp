/*
 * Keeps a map area as a rectangle in editor window coordinates: the image's origin is added on
 * loading and subtracted on writing out. Drawing with the mouse runs from beginCreate through
 * dragCreate to endCreate, with creating_ guarding the last two, and later edits come through
 * dragHandle and moveBy. Changes to a visible rectangle pair two outline drawings, one before and
 * one after bounds_ changes, because the inverted outline is removed by drawing it again in the
 * same place.
 */
#include "features/imagemaps/rectangle_area.h"

#include <algorithm>

#include "features/imagemaps/area_geometry.h"
#include "platform/qt/drawing.h"
#include "platform/qt/messages.h"

std::unique_ptr<ImageMapArea> RectangleArea::copy() const {
  return std::unique_ptr<ImageMapArea>(new RectangleArea(*this));
}

void RectangleArea::replace(const win::RECT& rect) {
  drawOutlineOnWindow();
  bounds_ = rect;
  drawOutlineOnWindow();
}

bool RectangleArea::loadFromCoordinates(const std::vector<int>& numbers) {
  // Too few numbers leave the area untouched; numbers after the fourth are ignored.
  if (numbers.size() < 4) return false;
  // The sums are made in 64 bits, so a huge coordinate cannot overflow before placed() takes it.
  bounds_ = normalised(win::RECT{placed(int64_t{numbers[0]} + image_.left), placed(int64_t{numbers[1]} + image_.top),
                                 placed(int64_t{numbers[2]} + image_.left), placed(int64_t{numbers[3]} + image_.top)});
  complete_ = true;
  return true;
}

std::vector<int> RectangleArea::coordinates() const {
  return {bounds_.left - image_.left, bounds_.top - image_.top, bounds_.right - image_.left,
          bounds_.bottom - image_.top};
}

void RectangleArea::beginCreate(int x, int y, unsigned) {
  x = std::max(x, 0);
  y = std::max(y, 0);
  bounds_ = win::RECT{x, y, x, y};
  creating_ = true;
}

void RectangleArea::dragCreate(int x, int y, unsigned) {
  if (!creating_) return;
  // The starting corner stays in left and top, so right may be less than left until endCreate
  // sorts the edges.
  replace(win::RECT{bounds_.left, bounds_.top, std::max(x, 0), std::max(y, 0)});
}

void RectangleArea::endCreate(int x, int y) {
  if (!creating_) return;
  // The old outline must go before the edges are sorted. A drag from (100, 80) to (40, 30) ends as
  // left 40, top 30, right 100, bottom 80.
  drawOutlineOnWindow();
  bounds_ = normalised(win::RECT{bounds_.left, bounds_.top, std::max(x, 0), std::max(y, 0)});
  drawOutlineOnWindow();
  creating_ = false;
  complete_ = true;
  changed_ = true;
}

void RectangleArea::drawOutline(win::HDC dc) const { drawHighlighted(dc, false); }

void RectangleArea::drawHighlighted(win::HDC dc, bool filled) const {
  inverting(dc, filled, [&] { win::rectangle(dc, bounds_.left, bounds_.top, bounds_.right, bounds_.bottom); });
}

bool RectangleArea::contains(int x, int y) const { return rectangle_contains(bounds_, x, y); }

bool RectangleArea::handlePosition(int index, win::POINT& out) const {
  // Halving by an arithmetic shift rounds towards minus infinity.
  int midX = bounds_.left + ((bounds_.right - bounds_.left) >> 1);
  int midY = bounds_.top + ((bounds_.bottom - bounds_.top) >> 1);
  const win::POINT points[] = {{bounds_.left, bounds_.top},  {midX, bounds_.top},        {bounds_.right, bounds_.top},
                               {bounds_.right, midY},        {bounds_.right, bounds_.bottom}, {midX, bounds_.bottom},
                               {bounds_.left, bounds_.bottom}, {bounds_.left, midY}};
  if (index < 1 || index > 8) return false;
  out = points[index - 1];
  return true;
}

bool RectangleArea::dragHandle(int index, int x, int y) {
  if (index < 1 || index > 8) return false;
  win::RECT r = bounds_;
  // A corner handle sets two of these flags and a side handle one: 7 moves left and bottom, 4 only
  // right.
  bool left = index == 1 || index == 7 || index == 8;
  bool right = index >= 3 && index <= 5;
  bool top = index <= 3;
  bool bottom = index >= 5 && index <= 7;
  if (left) r.left = x;
  if (right) r.right = x;
  if (top) r.top = y;
  if (bottom) r.bottom = y;
  if (r == bounds_) return false;
  replace(r);
  changed_ = true;
  return true;
}

uintptr_t RectangleArea::handleCursor(int index) const {
  // Opposite handles differ by four and so share a cursor: 3 and 7 both leave 3.
  switch (index % 4) {
    case 1:
      return win::IDC_SIZENWSE;
    case 2:
      return win::IDC_SIZENS;
    case 3:
      return win::IDC_SIZENESW;
    default:
      return win::IDC_SIZEWE;
  }
}

bool RectangleArea::moveBy(int dx, int dy) {
  // The zero test follows the limit, so a move cut down to nothing neither redraws nor marks a
  // change.
  limitMove(dx, dy);
  if (dx == 0 && dy == 0) return false;
  replace(win::RECT{bounds_.left + dx, bounds_.top + dy, bounds_.right + dx, bounds_.bottom + dy});
  changed_ = true;
  return true;
}
