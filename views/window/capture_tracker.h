// CaptureTracker: follows the mouse in a loop of its own while the button
// is held.
//
// run() makes an invisible pop-up window of class "NVMouseTr%d", gives it
// the mouse capture and calls track with phase 0 at the start point, then
// dispatches that window's messages: each move calls track with phase 1,
// the button's release (or the capture being taken away, WM_CANCELMODE)
// with phase 2, and the drag ends.  A tracker may end the drag early from
// a move with endDrag().
//
// A tracker made for a view (the table resize trackers) gets its points in
// the view's document coordinates; one made without a view (toolbar
// outlines, splitter bars) in screen coordinates.  A request to quit that
// arrives during the drag ends it and stays for the outer loop.
#pragma once

#include "platform/qt/win_types.h"

class ViewWindow;

class CaptureTracker {
 public:
  CaptureTracker() = default;
  explicit CaptureTracker(ViewWindow* view) : view_(view) {}
  virtual ~CaptureTracker() = default;
  CaptureTracker(const CaptureTracker&) = delete;
  CaptureTracker& operator=(const CaptureTracker&) = delete;

  // Runs a drag from the cursor's position; false when the tracker window
  // could not be made (nothing was tracked).
  bool run();
  // As run(), with phase 0 at `start` (in the tracker's coordinates).  A
  // view tracker whose view has no drawing window gets phases 0 and 2 at
  // `start` without a loop.
  bool run(const win::POINT& start);
  virtual void track(int phase, const win::POINT& point) = 0;

  ViewWindow* view() const { return view_; }

 protected:
  // Called from a move: the drag ends after this call, without phase 2.
  void endDrag() { ending_ = true; }

 private:
  friend win::LRESULT MouseTrackerProc(win::HWND, win::UINT, win::WPARAM, win::LPARAM);

  bool loop(const win::POINT* start);
  // A screen point in the tracker's coordinates.
  win::POINT trackerPoint(win::POINT screen) const;
  // Whether the view (if any) still has the window it had at the start.
  bool viewAlive() const;
  void moved(win::POINT screen);
  void released(win::POINT screen);
  void finish();

  ViewWindow* view_ = nullptr;
  win::HWND viewWindow_;
  win::HWND window_;
  bool ending_ = false;
  bool done_ = false;
};

// The tracker window's procedure (class "NVMouseTr%d"; the tracker is in
// the window's long 0).
win::LRESULT MouseTrackerProc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam);
// Registers the class when nobody has (the shell registers it with the
// others at start-up); answers its name, empty when that failed.
const char* mouse_tracker_class();
