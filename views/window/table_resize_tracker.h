// TableResizeTracker: drags a column border of a graphical table.
//
// The border's focus rectangle (the border's width, at least 3 pixels, over
// the column's height clipped to the view) is inverted at the press,
// follows the pointer between the limits (the left edge of the column left
// of the border, not below 0, and the right edge of the column right of it,
// not beyond the view; a point outside leaves it where it is) and is
// inverted back at the release.  A release more than 2 pixels from the
// border sends set-column-width with the new widths of the two columns
// (each at least 6; the right one 0 for the last column) to the head of
// the command chain.
#pragma once

#include "views/window/capture_tracker.h"
#include "views/window/table_border_hooks.h"

class TableResizeTracker : public CaptureTracker {
 public:
  TableResizeTracker(ViewWindow* view, const TableColumnBorder& border);
  ~TableResizeTracker() override;

  void track(int phase, const win::POINT& point) override;
  const win::RECT& focusRect() const { return focus_; }
  bool drawn() const { return drawn_; }

 private:
  void invert();
  void send(int32_t x);

  TableColumnBorder border_;
  int32_t leftLimit_;
  int32_t rightLimit_;
  win::RECT focus_;
  bool drawn_ = false;
};
