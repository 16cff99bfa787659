/*
 * Selects whole laid-out lines by hit testing at a line's edges instead of at the pointer. startAt
 * stores the pressed line's box and the hits at both its ends; extendTo compares the pointer's y
 * with that box to choose the anchor. If the line can't be placed, the press starts a character
 * selection.
 */
#include "views/line_select_tracker.h"

CanvasHit LineSelectTracker::at(int32_t x, int32_t y) const {
  CanvasHit hit;
  if (!canvas_hit_test(view(), {x, y}, &hit)) hit.node = nullptr;
  return hit;
}

void LineSelectTracker::startAt(const CanvasHit& hit, const win::POINT& point) {
  CanvasPlace place;
  if (!canvas_position_to_view(view(), hit.node, hit.offset, hit.afterLineEnd, &place)) {
    SelectionTracker::startAt(hit, point);
    return;
  }
  left_ = place.lineLeft;
  right_ = place.lineRight;
  top_ = place.lineTop;
  bottom_ = place.lineBottom;
  pressY_ = point.y;
  lineStart_ = at(left_, pressY_);
  lineEnd_ = at(right_, pressY_);
  if (!lineStart_.node || !lineEnd_.node) {
    SelectionTracker::startAt(hit, point);
    return;
  }
  setAnchor(lineStart_.node, lineStart_.offset);
  show(anchoredTo(lineEnd_.node, lineEnd_.offset));
}

void LineSelectTracker::extendTo(const CanvasHit& hit, const win::POINT& point) {
  if (!lineStart_.node) {
    SelectionTracker::extendTo(hit, point);
    return;
  }
  // The bottom is exclusive: with a box from 100 to 120, y 119 stays on the line and 120 extends
  // down.
  if (point.y >= bottom_) {
    CanvasHit end = at(right_, point.y);
    if (!end.node) return;
    setAnchor(lineStart_.node, lineStart_.offset);
    show(anchoredTo(end.node, end.offset));
    return;
  }
  if (point.y < top_) {
    CanvasHit start = at(left_, point.y);
    if (!start.node) return;
    // Anchoring at the line's end makes the range run backwards over the whole pressed line.
    setAnchor(lineEnd_.node, lineEnd_.offset);
    show(anchoredTo(start.node, start.offset));
    return;
  }
  setAnchor(lineStart_.node, lineStart_.offset);
  show(anchoredTo(lineEnd_.node, lineEnd_.offset));
}
