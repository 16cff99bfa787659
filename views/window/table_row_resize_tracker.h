// TableRowResizeTracker: drags a row border of a graphical table.  A
// horizontal focus rectangle follows the pointer below the row's top and
// goes at the release; a release more than 2 pixels from the border sends
// set-row-height with the row and its new height (the pointer's y minus
// the row's top) to the head of the command chain.
#pragma once

#include "views/window/capture_tracker.h"
#include "views/window/table_border_hooks.h"

class TableRowResizeTracker : public CaptureTracker {
 public:
  TableRowResizeTracker(ViewWindow* view, const TableRowBorder& border);
  ~TableRowResizeTracker() override;

  void track(int phase, const win::POINT& point) override;
  bool drawn() const { return drawn_; }

 private:
  void invert();

  TableRowBorder border_;
  win::RECT focus_;
  bool drawn_ = false;
};
