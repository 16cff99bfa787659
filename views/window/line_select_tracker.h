// LineSelectTracker: a press before a line's start selects whole lines.
// The press selects the pressed line; moving below it extends to the end of
// the line under the pointer, moving above it to that line's start, the
// pressed line staying selected either way.  When the pressed line is one
// child node (a replaced element), the pressed node's own line is
// selected instead.  The cursor shows whether a letter may be typed at the
// selection's moving end.
#pragma once

#include "views/window/selection_tracker.h"

class LineSelectTracker : public SelectionTracker {
 public:
  using SelectionTracker::SelectionTracker;

  void startAt(const CanvasHit& hit, const win::POINT& point) override;
  void extendTo(const CanvasHit& hit, const win::POINT& point) override;
  // Whether a letter may be typed at the moving end (the cursor shown).
  bool typingAtEnd() const { return typingAtEnd_; }

 private:
  // The position at x on the line at y (null node: none).
  CanvasHit at(int32_t x, int32_t y) const;
  // Shows the range and the cursor of its moving end.
  void showLines(const DocLocation& range);

  int32_t left_ = 0;
  int32_t right_ = 0;
  int32_t top_ = 0;
  int32_t bottom_ = 0;
  int32_t pressY_ = 0;
  CanvasHit lineStart_;
  CanvasHit lineEnd_;
  bool typingAtEnd_ = false;
};
