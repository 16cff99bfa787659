// RectTracker: drags the outline of a toolbar or palette.
//
// The outline has either the docked shape (drawn as one focus rectangle)
// or the floating shape (four nested focus rectangles, 4 pixels thick),
// drawn on the desktop DC so that drawing it again erases it.  With a dock
// area, leaving the area switches a docked outline to the floating shape
// placed with the cursor at the floating offsets, and entering it switches
// back with the cursor at the docked offsets; otherwise the outline follows
// the cursor's movement.  The offsets are the cursor's place inside the
// starting shape, and for the other shape: half the floating width and 8
// from the top, or 8 from the left and half the docked height.  After the
// drag the caller reads the outline and whether it is docked.
#pragma once

#include <cstdint>
#include <optional>

#include "views/window/capture_tracker.h"

class RectTracker : public CaptureTracker {
 public:
  // All rectangles in screen coordinates; the cursor's position now gives
  // the offsets inside the starting shape.
  RectTracker(const win::RECT& floating, const win::RECT* dockArea, const win::RECT& docked, bool startDocked);

  void track(int phase, const win::POINT& point) override;

  win::RECT outline() const { return {outline_.left, outline_.top, outline_.right, outline_.bottom}; }
  bool docked() const { return docked_; }
  win::POINT dockedOffset() const { return dockedOffset_; }
  win::POINT floatingOffset() const { return floatingOffset_; }

 private:
  // The outline's 16-bit edges, as toolbar placements keep them.
  struct Outline {
    int16_t top = 0, left = 0, bottom = 0, right = 0;
  };

  void draw() const;
  void place(const win::RECT& shape, int left, int top);

  std::optional<win::RECT> dockArea_;
  win::RECT dockedShape_;
  win::RECT floatingShape_;
  Outline outline_;
  bool startDocked_;
  bool docked_;
  win::POINT dockedOffset_{0, 0};
  win::POINT floatingOffset_{0, 0};
  win::POINT last_{0, 0};
};
