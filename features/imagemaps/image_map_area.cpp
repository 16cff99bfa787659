/*
 * Holds what the circle, polygon and rectangle areas share: handle tests, repaint requests, limits
 * on moves and sizes, and inverting drawing. The shapes supply the geometry, and the handle loops
 * here count from 1 until handlePosition answers false. An area copies its owner's picture
 * rectangle and window, so rehome must run whenever those change.
 */
#include "features/imagemaps/image_map_area.h"

#include <algorithm>
#include <cstdlib>

#include "features/imagemaps/area_url_dialog.h"
#include "features/imagemaps/circle_area.h"
#include "features/imagemaps/polygon_area.h"
#include "features/imagemaps/rectangle_area.h"
#include "platform/qt/cursors.h"
#include "platform/qt/device_context.h"
#include "platform/qt/drawing.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/messages.h"
#include "platform/qt/painting.h"

ImageMapArea::ImageMapArea(char kind, ImageMapAreaOwner& owner)
    : kind_(kind), owner_(&owner), image_(owner.imageRect()), window_(owner.areaWindow()) {}

// The nodes, changed_ and creating_ are left out on purpose and take their defaults; the copy
// keeps the old owner until rehome.
ImageMapArea::ImageMapArea(const ImageMapArea& other)
    : kind_(other.kind_),
      owner_(other.owner_),
      texts_(other.texts_),
      extra_(other.extra_),
      image_(other.image_),
      bounds_(other.bounds_),
      complete_(other.complete_),
      window_(other.window_) {}

int ImageMapArea::finishOrEdit(int, int, unsigned) { return complete_ ? editProperties() : 0; }

void ImageMapArea::drawOutlineOnWindow() const {
  onWindow([this](win::HDC dc) { drawOutline(dc); });
}

void ImageMapArea::rehome(ImageMapAreaOwner& owner) {
  owner_ = &owner;
  image_ = owner.imageRect();
  window_ = owner.areaWindow();
}

// Where boxes overlap, the lowest number wins. A handle at (10, 10) answers for x and y from 8 to
// 13.
int ImageMapArea::handleAt(int x, int y) const {
  win::POINT p;
  for (int i = 1; handlePosition(i, p); ++i)
    if (x >= p.x - 2 && x < p.x + 4 && y >= p.y - 2 && y < p.y + 4) return i;
  return 0;
}

void ImageMapArea::setHandleCursor(int index) const {
  win::set_cursor(win::load_cursor(0, index > 0 && index <= handleCount() ? handleCursor(index) : win::IDC_ARROW));
}

void ImageMapArea::drawHandles(win::HDC dc) const {
  auto draw = [this](win::HDC on) {
    win::POINT p;
    for (int i = 1; handlePosition(i, p); ++i) win::pat_blt(on, p.x - 3, p.y - 3, 7, 7, win::DSTINVERT);
  };
  if (dc) draw(dc);
  else onWindow(draw);
}

void ImageMapArea::invalidateHandles() {
  win::POINT p;
  for (int i = 1; handlePosition(i, p); ++i) owner_->invalidateArea(win::RECT{p.x - 4, p.y - 4, p.x + 4, p.y + 4});
}

void ImageMapArea::invalidateBounds() {
  // A handle box centred on the edge reaches 3 pixels past the bounds, so a margin of 4 covers it.
  int margin = owner_->highlightTool() ? 0 : 4;
  owner_->invalidateArea(
      win::RECT{bounds_.left - margin, bounds_.top - margin, bounds_.right + margin, bounds_.bottom + margin});
}

int ImageMapArea::editProperties() {
  int answer = run_area_url_dialog(window_, texts_);
  invalidateBounds();
  return answer;
}

// Clamps while still in 64 bits, so 3000000000 becomes 536870912 instead of wrapping.
int ImageMapArea::placed(int64_t value) {
  return static_cast<int>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}

// A 100 x 60 picture gives 57; abs keeps the limit from going negative below 3 pixels, so a side
// of 2 gives 1.
int ImageMapArea::radiusLimit() const { return std::abs(std::min(imageWidth(), imageHeight()) - 3); }

// With a picture from 0 to 200 and bounds from 50 to 90, dx stays within -87 and 147: the right
// edge stops at 3, the left at 197.
void ImageMapArea::limitMove(int& dx, int& dy) const {
  dx = std::min(dx, std::min(imageWidth(), image_.right - bounds_.left - 3));
  dx = std::max(dx, -std::min(imageWidth(), bounds_.right - image_.left - 3));
  dy = std::min(dy, std::min(imageHeight(), image_.bottom - bounds_.top - 3));
  dy = std::max(dy, -std::min(imageHeight(), bounds_.bottom - image_.top - 3));
}

void ImageMapArea::onWindow(const std::function<void(win::HDC)>& draw) const {
  if (!window_) return;
  win::HDC dc = win::get_dc(window_);
  if (!dc) return;
  draw(dc);
  win::release_dc(window_, dc);
}

void ImageMapArea::inverting(win::HDC dc, bool filled, const std::function<void()>& draw) {
  if (!dc) return;
  win::HPEN pen = win::create_pen(win::PS_SOLID, 3, win::rgb(0, 0, 0));
  if (!pen) return;
  int saved = win::save_dc(dc);
  // R2_NOT ignores the pen's colour and inverts what lies below, which is why a second drawing
  // erases the first.
  win::set_rop2(dc, win::R2_NOT);
  win::set_bk_mode(dc, win::TRANSPARENT);
  win::select_object(dc, pen);
  win::select_object(dc, static_cast<win::HBRUSH>(win::get_stock_object(filled ? win::BLACK_BRUSH : win::NULL_BRUSH)));
  draw();
  // Restoring takes the pen out of the DC, which must happen before it is deleted.
  win::restore_dc(dc, saved);
  win::delete_object(pen);
}

std::unique_ptr<ImageMapArea> make_image_map_area(char kind, ImageMapAreaOwner& owner) {
  switch (kind) {
    case 'c':
      return std::make_unique<CircleArea>(owner);
    case 'p':
      return std::make_unique<PolygonArea>(owner);
    case 'r':
      return std::make_unique<RectangleArea>(owner);
    default:
      return nullptr;
  }
}
