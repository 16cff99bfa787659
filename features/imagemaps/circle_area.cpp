/*
 * Keeps a circle as a centre and a radius and derives bounds_ from them at each change, because
 * drawing, hit tests and handles read only bounds_. beginCreate, dragCreate and endCreate make up
 * one gesture guarded by creating_, while dragHandle and moveBy alter a circle that is already
 * there. Changes to an outline already drawn go through reshape.
 */
#include "features/imagemaps/circle_area.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "features/imagemaps/area_geometry.h"
#include "platform/qt/drawing.h"
#include "platform/qt/messages.h"

std::unique_ptr<ImageMapArea> CircleArea::copy() const { return std::unique_ptr<ImageMapArea>(new CircleArea(*this)); }

template <class Change>
void CircleArea::reshape(Change change) {
  // Must come before the change: the old outline is taken away by drawing it again with the old
  // bounds_.
  drawOutlineOnWindow();
  change();
  bounds_ = normalised(win::RECT{cx_ - r_, cy_ - r_, cx_ + r_, cy_ + r_});
  drawOutlineOnWindow();
}

bool CircleArea::loadFromCoordinates(const std::vector<int>& numbers) {
  if (numbers.size() < 3) return false;
  // The numbers are relative to the picture, while the centre is kept in the same units as image_;
  // coordinates() subtracts the offset again.
  cx_ = placed(int64_t{numbers[0]} + image_.left);
  cy_ = placed(int64_t{numbers[1]} + image_.top);
  r_ = placed(numbers[2]);
  bounds_ = normalised(win::RECT{cx_ - r_, cy_ - r_, cx_ + r_, cy_ + r_});
  complete_ = true;
  return true;
}

std::vector<int> CircleArea::coordinates() const {
  // The radius is half the width of the bounds: 35..65 gives 15.
  return {cx_ - image_.left, cy_ - image_.top, (bounds_.right - bounds_.left) / 2};
}

void CircleArea::beginCreate(int x, int y, unsigned) {
  r_ = 1;
  // A centre of at least 1 keeps the first circle, of radius 1, from reaching below 0.
  cx_ = std::max(1, std::min(x, image_.right - 1));
  cy_ = std::max(1, std::min(y, image_.bottom - 1));
  bounds_ = win::RECT{cx_ - r_, cy_ - r_, cx_ + r_, cy_ + r_};
  drawOutlineOnWindow();
  creating_ = true;
}

void CircleArea::dragCreate(int x, int y, unsigned) {
  if (!creating_) return;
  double dx = static_cast<double>(x) - cx_;
  double dy = static_cast<double>(y) - cy_;
  // Adding 0.5 makes the later cast round to the nearest whole number: 2.6 becomes 3.1 and then 3.
  // The limit is compared before the cast, so a far pointer cannot overflow the int.
  double distance = std::sqrt(dx * dx + dy * dy) + 0.5;
  int radius = distance >= radiusLimit() ? radiusLimit() : static_cast<int>(distance);
  reshape([&] { r_ = radius; });
  changed_ = true;
}

void CircleArea::endCreate(int x, int y) {
  if (!creating_) return;
  // The release point counts as a last drag, so the radius is right even if no move came before
  // it.
  dragCreate(x, y, 0);
  creating_ = false;
  complete_ = true;
}

void CircleArea::drawOutline(win::HDC dc) const { drawHighlighted(dc, false); }

void CircleArea::drawHighlighted(win::HDC dc, bool filled) const {
  inverting(dc, filled, [&] { win::ellipse(dc, bounds_.left, bounds_.top, bounds_.right, bounds_.bottom); });
}

bool CircleArea::contains(int x, int y) const { return ellipse_contains(bounds_, x, y); }

bool CircleArea::handlePosition(int index, win::POINT& out) const {
  switch (index) {
    case 1:
      out = {bounds_.left, bounds_.top};
      return true;
    case 2:
      out = {bounds_.right, bounds_.top};
      return true;
    case 3:
      out = {bounds_.right, bounds_.bottom};
      return true;
    case 4:
      out = {bounds_.left, bounds_.bottom};
      return true;
    default:
      return false;
  }
}

bool CircleArea::dragHandle(int index, int x, int y) {
  if (index < 1 || index > 4) return false;
  int64_t across = std::llabs(static_cast<int64_t>(x) - cx_);
  int64_t down = std::llabs(static_cast<int64_t>(y) - cy_);
  // The handles are corners of a square, so the smaller distance is the new half side: a pointer
  // 30 across and 20 down gives radius 20. Absolute distances let all four handles share this.
  int radius = static_cast<int>(std::min<int64_t>(std::min(across, down), radiusLimit()));
  if (radius == r_) return false;
  reshape([&] { r_ = radius; });
  changed_ = true;
  return true;
}

uintptr_t CircleArea::handleCursor(int index) const {
  // Handles 1 and 3 are the top-left and bottom-right corners, 2 and 4 the other diagonal.
  return index % 2 ? win::IDC_SIZENWSE : win::IDC_SIZENESW;
}

bool CircleArea::moveBy(int dx, int dy) {
  limitMove(dx, dy);
  if (dx == 0 && dy == 0) return false;
  reshape([&] {
    cx_ += dx;
    cy_ += dy;
  });
  changed_ = true;
  return true;
}
