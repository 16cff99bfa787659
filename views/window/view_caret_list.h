// ViewCaretList: the polygon of a view's current caret, in document units,
// as a list of (x, y) points.  An insertion bar is the closed five-point
// outline of a 2-unit wide bar; a selection outline has six or more points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/qt/win_types.h"

class ViewCaretList {
 public:
  void clear() { points_.clear(); }
  void add(int32_t x, int32_t y) { points_.push_back(win::POINT{x, y}); }
  // The insertion bar at (x, baseline y) of height h: (x, y-h), (x+2, y-h),
  // (x+2, y), (x, y), (x, y-h).  Five points already there are overwritten
  // in place.
  void setInsertionBar(int32_t x, int32_t y, int32_t height);

  int count() const { return static_cast<int>(points_.size()); }
  const win::POINT& at(int index) const { return points_[static_cast<size_t>(index)]; }
  const win::POINT* data() const { return points_.data(); }
  bool empty() const { return points_.empty(); }

 private:
  std::vector<win::POINT> points_;
};
