/*
 * Holds a polygon as a list of points in the view's coordinates; the picture's corner is added
 * when loading and taken off again when writing. A polygon comes either from loadFromCoordinates()
 * or from clicks, where beginCreate() adds points, dragCreate() stretches a line from the last one
 * and finishOrEdit() completes the shape. Window drawing inverts pixels, so each change draws the
 * old shape once more to erase it before drawing the new one.
 */
#include "features/imagemaps/polygon_area.h"

#include <algorithm>

#include "features/imagemaps/area_geometry.h"
#include "platform/qt/device_context.h"
#include "platform/qt/drawing.h"
#include "platform/qt/messages.h"

// The copy has its points in reverse order: the same outline, but coordinates() lists it from the
// other end.
std::unique_ptr<ImageMapArea> PolygonArea::copy() const {
  std::unique_ptr<PolygonArea> out(new PolygonArea(*this));
  std::reverse(out->vertices_.begin(), out->vertices_.end());
  return out;
}

void PolygonArea::computeBounds() {
  if (vertices_.empty()) return;
  const win::POINT& first = vertices_.front();
  // Starts one pixel around the first point, so even a single point has an area: 10, 20 gives 9,
  // 19 to 11, 21. Without points the old bounds stay.
  bounds_ = win::RECT{first.x - 1, first.y - 1, first.x + 1, first.y + 1};
  for (const win::POINT& p : vertices_) {
    bounds_.left = std::min(bounds_.left, p.x);
    bounds_.top = std::min(bounds_.top, p.y);
    bounds_.right = std::max(bounds_.right, p.x);
    bounds_.bottom = std::max(bounds_.bottom, p.y);
  }
}

bool PolygonArea::loadFromCoordinates(const std::vector<int>& numbers) {
  if (numbers.size() < 2) return false;
  vertices_.clear();
  for (size_t i = 0; i + 1 < numbers.size(); i += 2)
    vertices_.push_back(
        win::POINT{placed(int64_t{numbers[i]} + image_.left), placed(int64_t{numbers[i + 1]} + image_.top)});
  // Closes the outline by repeating the first point, unless the text did so already. Three pairs
  // such as 0,0,10,0,10,10 are therefore written back as four, and reading those adds nothing
  // more.
  if (!(vertices_.front() == vertices_.back())) vertices_.push_back(vertices_.front());
  computeBounds();
  complete_ = true;
  return true;
}

std::vector<int> PolygonArea::coordinates() const {
  std::vector<int> out;
  for (const win::POINT& p : vertices_) {
    out.push_back(p.x - image_.left);
    out.push_back(p.y - image_.top);
  }
  return out;
}

void PolygonArea::beginCreate(int x, int y, unsigned) {
  win::POINT p{x, y};
  // A second press on the same spot adds no point.
  if (!vertices_.empty() && vertices_.back() == p) return;
  vertices_.push_back(p);
  end_ = p;
  computeBounds();
  creating_ = true;
}

void PolygonArea::dragCreate(int x, int y, unsigned) {
  if (!creating_ || vertices_.empty()) return;
  // Must run before end_ changes, since only the same line drawn again erases the old one.
  drawRubberBand();
  end_ = win::POINT{x, y};
  drawRubberBand();
  changed_ = true;
  computeBounds();
}

// Releasing the button ends nothing, because a polygon takes several clicks; finishOrEdit()
// completes it.
void PolygonArea::endCreate(int, int) {}

int PolygonArea::finishOrEdit(int x, int y, unsigned keys) {
  if (!creating_) return ImageMapArea::finishOrEdit(x, y, keys);
  win::POINT p{x, y};
  // The last click becomes a point unless it falls on the previous or the first one. No closing
  // point is added here; drawOutline() draws that side itself.
  if (vertices_.empty() || (!(vertices_.back() == p) && !(vertices_.front() == p))) vertices_.push_back(p);
  creating_ = false;
  complete_ = true;
  computeBounds();
  invalidateBounds();
  return -2;
}

void PolygonArea::drawRubberBand() const {
  if (vertices_.empty()) return;
  onWindow([this](win::HDC dc) {
    inverting(dc, false, [&] {
      win::move_to_ex(dc, vertices_.back().x, vertices_.back().y);
      win::line_to(dc, end_.x, end_.y);
    });
  });
}

void PolygonArea::drawOutline(win::HDC dc) const {
  if (vertices_.empty()) return;
  inverting(dc, false, [&] {
    std::vector<win::POINT> line = vertices_;
    // While the polygon is being made the line runs to the pointer's last place and stays open;
    // afterwards it returns to the first point.
    line.push_back(creating_ ? end_ : vertices_.front());
    win::polyline(dc, line.data(), static_cast<int>(line.size()));
  });
}

void PolygonArea::drawHighlighted(win::HDC dc, bool filled) const {
  if (!filled) {
    drawOutline(dc);
    return;
  }
  if (vertices_.empty()) return;
  inverting(dc, true, [&] {
    // Under this rule, parts that the outline encloses twice stay unfilled.
    win::set_poly_fill_mode(dc, win::ALTERNATE);
    win::polygon(dc, vertices_.data(), static_cast<int>(vertices_.size()));
  });
}

bool PolygonArea::contains(int x, int y) const { return polygon_contains(vertices_, x, y); }

// Handles count from 1, so handle 1 is vertices_[0].
bool PolygonArea::handlePosition(int index, win::POINT& out) const {
  if (index < 1 || index > handleCount()) return false;
  out = vertices_[static_cast<size_t>(index - 1)];
  return true;
}

bool PolygonArea::dragHandle(int index, int x, int y) {
  if (index < 1 || index > handleCount()) return false;
  // The inner maximum keeps the upper limit from falling below the lower one, which std::clamp
  // does not allow.
  win::POINT p{std::clamp(x, image_.left, std::max(image_.left, image_.right)),
               std::clamp(y, image_.top, std::max(image_.top, image_.bottom))};
  win::POINT& vertex = vertices_[static_cast<size_t>(index - 1)];
  // Compared after limiting, so pulling further against the picture's edge reports no change.
  if (vertex == p) return false;
  drawOnWindow();
  vertex = p;
  drawOnWindow();
  changed_ = true;
  computeBounds();
  return true;
}

uintptr_t PolygonArea::handleCursor(int) const { return win::IDC_SIZENWSE; }

bool PolygonArea::moveBy(int dx, int dy) {
  // Limits the step, not the resulting place: on a picture 100 wide, a step of 250 becomes 100.
  // All points move alike, so the shape is kept.
  dx = std::clamp(dx, -imageWidth(), imageWidth());
  dy = std::clamp(dy, -imageHeight(), imageHeight());
  if (dx == 0 && dy == 0) return false;
  drawOnWindow();
  for (win::POINT& p : vertices_) {
    p.x = placed(int64_t{p.x} + dx);
    p.y = placed(int64_t{p.y} + dy);
  }
  drawOnWindow();
  changed_ = true;
  computeBounds();
  return true;
}

void PolygonArea::drawOnWindow() const {
  onWindow([this](win::HDC dc) { drawOutline(dc); });
}
