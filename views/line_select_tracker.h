// LineSelectTracker: a press before a line's start selects whole lines.
// The press selects the pressed line; moving below it extends to the end of
// the line under the pointer, moving above it to that line's start, the
// pressed line staying selected either way.
#pragma once

#include "views/selection_tracker.h"

class LineSelectTracker : public SelectionTracker {
 public:
  using SelectionTracker::SelectionTracker;

  void startAt(const CanvasHit& hit, const win::POINT& point) override;
  void extendTo(const CanvasHit& hit, const win::POINT& point) override;

 private:
  // The position at x on the line at y (null node: none).
  CanvasHit at(int32_t x, int32_t y) const;

  int32_t left_ = 0;
  int32_t right_ = 0;
  int32_t top_ = 0;
  int32_t bottom_ = 0;
  int32_t pressY_ = 0;
  CanvasHit lineStart_;
  CanvasHit lineEnd_;
};
