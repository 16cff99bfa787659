// CaptureTracker: follows the mouse with the mouse grabbed, in a loop of
// its own, until the button is released.  run() calls track with phase 0
// at the start point, 1 for each point the pointer moves to and 2 at the
// release, in the view's document coordinates, then lets the mouse go.
#pragma once

#include "platform/qt/win_types.h"

class ViewWindow;

class CaptureTracker {
 public:
  explicit CaptureTracker(ViewWindow* view) : view_(view) {}
  virtual ~CaptureTracker() = default;
  CaptureTracker(const CaptureTracker&) = delete;
  CaptureTracker& operator=(const CaptureTracker&) = delete;

  // `start` in document coordinates.
  void run(const win::POINT& start);
  virtual void track(int phase, const win::POINT& point) = 0;

  ViewWindow* view() const { return view_; }

 private:
  ViewWindow* view_;
};
