// The image map editor's mouse: drawing with the circle, polygon and
// rectangle tools, selecting, moving and reshaping with the select tool,
// and the rubber band that selects the areas it touches.
#include "features/imagemaps/image_map_editor.h"

#include <algorithm>
#include <string_view>

#include "platform/qt/device_context.h"
#include "platform/qt/drawing.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/input.h"
#include "platform/qt/messages.h"
#include "platform/qt/painting.h"

namespace {

bool is_shape(const ImageMapArea* area) {
  return area && std::string_view("cpr").find(area->kind()) != std::string_view::npos;
}

// Edges count, so rectangles that merely touch intersect, and a band of no width or height can
// still hit an area.
bool intersects(const win::RECT& a, const win::RECT& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}  // namespace

// Where areas overlap, the one earlier in the map wins, as it does when a browser follows the map.
ImageMapArea* ImageMapEditor::areaAt(int x, int y) const {
  for (auto it = areas_.rbegin(); it != areas_.rend(); ++it)
    if ((*it)->contains(x, y)) return it->get();
  return nullptr;
}

void ImageMapEditor::selectAreaAt(int x, int y, bool add) {
  ImageMapArea* area = areaAt(x, y);
  if (!area) {
    setStandardCursor(win::IDC_ARROW);
    selection_.clear();
    // A press on empty ground starts a rubber band of no size at that point, even with Shift; a
    // left of -1 means there is no band.
    band_ = {x, y, x, y};
    return;
  }
  // Pressing an area that is already selected keeps the whole selection, so a group is not broken
  // up by a press on one member.
  if (selection_.contains(area)) return;
  if (!add) selection_.clear();
  selection_.add(area);
  area->invalidateBounds();
}

void ImageMapEditor::onPress(int x, int y, unsigned keys) {
  // The capture keeps moves and the release coming when the pointer leaves the window.
  win::set_capture(window_);
  buttonDown_ = true;
  // The area is made at the first press only. Later presses of a polygon find current_ set and go
  // to the same area's beginCreate.
  if (!current_ && std::string_view("cpr").find(tool_) != std::string_view::npos) {
    drawing_ = make_image_map_area(tool_, *this);
    current_ = drawing_.get();
  }
  if (current_) {
    if (!selection_.empty()) {
      selection_.clear();
      invalidateImage();
    }
    current_->beginCreate(x, y, keys);
    return;
  }
  if (tool_ != 'h' && selection_.press(x, y)) return;
  selectAreaAt(x, y, (keys & win::MK_SHIFT) != 0);
}

void ImageMapEditor::onMove(int x, int y, unsigned keys) {
  if (tool_ == 'h') return;
  // A drag begun with Return counts as a held button, so the selection follows the mouse too.
  bool down = (keys & win::MK_LBUTTON) != 0 || keyDrag_ != 0;
  if (current_ && current_->isCreating()) {
    current_->dragCreate(x, y, keys);
    return;
  }
  if (!selection_.empty()) {
    selection_.move(x, y, down, imageRect_);
    return;
  }
  if (tool_ != 's') {
    setStandardCursor(win::IDC_CROSS);
    return;
  }
  if (down && band_.left != -1) {
    // Drawing inverts, so the first call erases the old band and the second shows the new one.
    drawRubberBand();
    band_.right = x;
    band_.bottom = y;
    drawRubberBand();
  }
  setStandardCursor(win::IDC_ARROW);
}

void ImageMapEditor::finishCurrent() {
  ImageMapArea* area = current_;
  if (!area) return;
  // Ownership moves to a local before the dialog runs. OK hands the area to the list; on Cancel it
  // lives until the function returns, which keeps the bounds read below valid.
  std::unique_ptr<ImageMapArea> held = std::move(drawing_);
  current_ = nullptr;
  if (area->editProperties() == 1) {
    // The end of the list is the front of the map, so a new area comes first in map order.
    areas_.push_back(std::move(held));
    selection_.clear();
    selection_.add(area);
    area->invalidateBounds();
    changed_ = true;
    return;
  }
  const win::RECT& b = area->bounds();
  invalidate(win::RECT{b.left - 4, b.top - 4, b.right + 4, b.bottom + 4});
}

void ImageMapEditor::onRelease(int x, int y) {
  buttonDown_ = false;
  if (tool_ == 'h') {
    win::release_capture();
    return;
  }
  if (current_ && current_->isCreating() && is_shape(current_)) {
    current_->endCreate(x, y);
    if (current_->isComplete()) finishCurrent();
  } else if (!current_) {
    if (!selection_.empty()) {
      selection_.release();
      for (const ImageMapArea* area : selection_.areas())
        if (area->changed()) changed_ = true;
    } else if (band_.left != -1) {
      endRubberBand();
    }
  }
  // The circle and rectangle tools serve for one shape: the release returns to the select tool and
  // drops a shape that was not completed.
  if (tool_ == 'c' || tool_ == 'r') {
    requestTool('s');
    if (current_) {
      current_->invalidateBounds();
      current_ = nullptr;
      drawing_.reset();
    }
  }
  win::release_capture();
  if (changed_) commit();
}

bool ImageMapEditor::onDoubleClick(int x, int y, unsigned keys) {
  if (tool_ == 'h') return false;
  if (current_ && current_->isCreating()) {
    if (current_->kind() == 'p') current_->finishOrEdit(x, y, keys);
    if (current_->isComplete()) finishCurrent();
  } else if (current_) {
    const win::RECT& b = current_->bounds();
    invalidate(win::RECT{b.left - 4, b.top - 4, b.right + 4, b.bottom + 4});
    current_ = nullptr;
    drawing_.reset();
  } else {
    // With nothing being drawn, a double click edits the area under it; false tells the caller
    // that there was none.
    ImageMapArea* area = areaAt(x, y);
    if (!area) return false;
    if (area->editProperties() == 1) changed_ = true;
  }
  requestTool('s');
  if (current_ && !current_->isCreating()) {
    current_ = nullptr;
    drawing_.reset();
  }
  if (changed_) commit();
  return true;
}

void ImageMapEditor::drawRubberBand() const {
  if (band_.left == -1) return;
  win::HDC dc = win::get_dc(window_);
  if (!dc) return;
  win::HPEN pen = win::create_pen(win::PS_DOT, 1, win::rgb(0, 0, 0));
  int saved = win::save_dc(dc);
  win::set_rop2(dc, win::R2_NOT);
  win::select_object(dc, pen);
  // The null brush leaves the inside alone, so only the outline is inverted.
  win::select_object(dc, static_cast<win::HBRUSH>(win::get_stock_object(win::NULL_BRUSH)));
  win::rectangle(dc, band_.left, band_.top, band_.right, band_.bottom);
  // The pen must be out of the device context before it is deleted.
  win::restore_dc(dc, saved);
  win::delete_object(pen);
  win::release_dc(window_, dc);
}

void ImageMapEditor::endRubberBand() {
  drawRubberBand();
  // The band may have been dragged in any direction: from (80, 60) to (20, 10) it becomes left 20,
  // top 10, right 80, bottom 60.
  win::RECT band{std::min(band_.left, band_.right), std::min(band_.top, band_.bottom),
                 std::max(band_.left, band_.right), std::max(band_.top, band_.bottom)};
  band_ = {-1, -1, -1, -1};
  for (auto it = areas_.rbegin(); it != areas_.rend(); ++it)
    if (intersects((*it)->bounds(), band)) {
      selection_.add(it->get());
      (*it)->invalidateBounds();
    }
}
