// ShiftSelectTracker: a Shift press extends the window's selection to the
// hit, its anchor staying, instead of starting a new one.
#pragma once

#include "views/window/selection_tracker.h"

class ShiftSelectTracker : public SelectionTracker {
 public:
  using SelectionTracker::SelectionTracker;
  void startAt(const CanvasHit& hit, const win::POINT& point) override;
};
