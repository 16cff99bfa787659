/*
 * Follows the mouse with an outline that is toggled on the desktop, where drawing the same
 * rectangle twice restores the pixels. Phase 0 places and draws the starting shape; each later
 * call erases the old outline, then switches shape or shifts the edges. Phase 1 draws the result
 * and remembers the point, while any other phase leaves the outline erased and outline_ and
 * docked_ as the answer.
 */
#include "app/windows/rect_tracker.h"

#include "platform/qt/drawing.h"
#include "platform/qt/input.h"
#include "platform/qt/painting.h"

namespace {

constexpr int kFloatingThickness = 4;
constexpr int kEdgeOffset = 8;

bool inside(const win::RECT& r, const win::POINT& p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

int16_t edge(int v) { return static_cast<int16_t>(v); }

}  // namespace

RectTracker::RectTracker(const win::RECT& floating, const win::RECT* dockArea, const win::RECT& docked,
                         bool startDocked)
    : dockedShape_(docked), floatingShape_(floating), startDocked_(startDocked), docked_(startDocked) {
  if (!dockArea) return;
  dockArea_ = *dockArea;
  win::POINT cursor;
  win::get_cursor_pos(&cursor);
  if (startDocked) {
    dockedOffset_ = {cursor.x - docked.left, cursor.y - docked.top};
    floatingOffset_ = {(floating.right - floating.left) / 2, kEdgeOffset};
  } else {
    dockedOffset_ = {kEdgeOffset, (docked.bottom - docked.top) / 2};
    floatingOffset_ = {cursor.x - floating.left, cursor.y - floating.top};
  }
}

void RectTracker::place(const win::RECT& shape, int left, int top) {
  outline_.left = edge(left);
  outline_.top = edge(top);
  outline_.right = edge(left + shape.right - shape.left);
  outline_.bottom = edge(top + shape.bottom - shape.top);
}

void RectTracker::draw() const {
  win::HDC dc = win::get_dc(win::HWND());
  if (!dc) return;
  win::RECT r = outline();
  int rings = docked_ ? 1 : kFloatingThickness;
  // Stops early once a ring has no area left: a floating outline 6 pixels high gets rings 6, 4 and
  // 2 high, not four.
  for (int i = 0; i < rings && r.right - r.left > 0 && r.bottom - r.top > 0; ++i) {
    win::draw_focus_rect(dc, r);
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  win::release_dc(win::HWND(), dc);
}

void RectTracker::track(int phase, const win::POINT& point) {
  if (phase == 0) {
    docked_ = startDocked_;
    const win::RECT& shape = docked_ ? dockedShape_ : floatingShape_;
    place(shape, shape.left, shape.top);
    last_ = point;
    draw();
    return;
  }
  // Must run before docked_ or outline_ change, since draw() takes the ring count and the place
  // from them.
  draw();  // erases the old outline
  bool switched = false;
  if (dockArea_) {
    bool in = inside(*dockArea_, point);
    // The new shape is placed from the cursor alone, so no movement is added this time: after a
    // docked start, a floating shape 200 wide has offset 100, and a cursor at x 500 puts its left
    // edge at 400.
    if (docked_ && !in) {
      place(floatingShape_, point.x - floatingOffset_.x, point.y - floatingOffset_.y);
      docked_ = false;
      switched = true;
    } else if (!docked_ && in) {
      place(dockedShape_, point.x - dockedOffset_.x, point.y - dockedOffset_.y);
      docked_ = true;
      switched = true;
    }
  }
  if (!switched) {
    win::RECT r = outline();
    int dx = point.x - last_.x, dy = point.y - last_.y;
    outline_.left = edge(r.left + dx);
    outline_.right = edge(r.right + dx);
    outline_.top = edge(r.top + dy);
    outline_.bottom = edge(r.bottom + dy);
  }
  if (phase == 1) {
    draw();
    last_ = point;
  }
}
