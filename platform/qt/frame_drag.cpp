/*
 * Turns pointer positions into edge masks, cursor shapes and new rectangles for captioned child
 * windows. The mask from sizing_edges_at picks the cursor in sizing_shape and the mode in
 * FrameDrag::start, where 0 means a move. start records the pointer, the rectangle and the minimum
 * size, and follow works out each new rectangle from that record. Both look the window up again by
 * its handle, so follow ends the drag once the window is no longer draggable.
 */
#include "platform/qt/frame_drag.h"

#include <algorithm>

#include "platform/qt/messages.h"
#include "platform/qt/system_values.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_record.h"

namespace win::detail {
namespace {

// The window whose frame can be dragged: a child with a caption.
Window* draggable(HWND hwnd) {
  Window* w = find_window(hwnd);
  // WS_CAPTION is more than one bit, so the whole mask is compared; a window with just a border
  // does not pass.
  if (!w || !is_child_style(*w) || (w->style & WS_CAPTION) != WS_CAPTION || w->iconic || w->zoomed) return nullptr;
  return w;
}

// A screen point held within the client area of the window's parent.
QPoint held_in_parent(const Window& w, QPoint screen) {
  const Window* parent = find_window(w.parent);
  if (!parent) return screen;
  POINT origin = client_origin_on_screen(*parent);
  // The max keeps the upper bound from falling below the lower one, as std::clamp requires, when
  // the client area is empty. With origin 100 and width 300, x is held in 100 to 399.
  int right = origin.x + std::max(1, client_width(*parent)) - 1;
  int bottom = origin.y + std::max(1, client_height(*parent)) - 1;
  return {std::clamp(screen.x(), static_cast<int>(origin.x), right),
          std::clamp(screen.y(), static_cast<int>(origin.y), bottom)};
}

}  // namespace

int sizing_edges_at(HWND hwnd, QPoint at) {
  const Window* w = draggable(hwnd);
  if (!w || !(w->style & WS_THICKFRAME)) return 0;
  int frame = get_system_metrics(SM_CXFRAME);
  int width = w->rect.right - w->rect.left, height = w->rect.bottom - w->rect.top;
  if (at.x() < 0 || at.y() < 0 || at.x() >= width || at.y() >= height) return 0;
  bool left = at.x() < frame, right = at.x() >= width - frame;
  bool top = at.y() < frame, bottom = at.y() >= height - frame;
  if (!left && !right && !top && !bottom) return 0;
  // Near a corner the frame sizes both ways, over a caption's height
  // along each edge, so that a corner is easy to take.
  int corner = frame + get_system_metrics(SM_CYCAPTION);
  if (left || right) {
    // With a frame of 4 and a caption of 18, corner is 22: a point at (2, 15) starts on the left
    // edge only and gains the top one because 15 < 22.
    top = top || at.y() < corner;
    bottom = bottom || at.y() >= height - corner;
  }
  if (top || bottom) {
    left = left || at.x() < corner;
    right = right || at.x() >= width - corner;
  }
  return (left ? kSizeLeft : 0) | (top ? kSizeTop : 0) | (right ? kSizeRight : 0) | (bottom ? kSizeBottom : 0);
}

Qt::CursorShape sizing_shape(int edges) {
  bool horizontal = edges & (kSizeLeft | kSizeRight), vertical = edges & (kSizeTop | kSizeBottom);
  if (horizontal && vertical)
    return (edges == (kSizeLeft | kSizeTop) || edges == (kSizeRight | kSizeBottom)) ? Qt::SizeFDiagCursor
                                                                                     : Qt::SizeBDiagCursor;
  if (horizontal) return Qt::SizeHorCursor;
  if (vertical) return Qt::SizeVerCursor;
  return Qt::ArrowCursor;
}

void FrameDrag::start(HWND hwnd, int edges, QPoint screen) {
  end();
  if (edges) ask_min_max_info(hwnd);  // the program may raise the minimum
  // Looked up only after the query, since window procedures run there and may destroy or change
  // the window.
  Window* w = draggable(hwnd);
  if (!w) return;
  hwnd_ = hwnd;
  edges_ = edges;
  from_ = held_in_parent(*w, screen);
  start_ = w->rect;
  // Never smaller than the frame and caption themselves.
  RECT in = frame_insets(*w);
  minimum_ = {std::max(w->min_track.x, in.left + in.right), std::max(w->min_track.y, in.top + in.bottom)};
}

void FrameDrag::follow(QPoint screen) {
  Window* w = draggable(hwnd_);
  if (!w) {
    end();
    return;
  }
  QPoint by = held_in_parent(*w, screen) - from_;
  RECT r = start_;
  if (!edges_) {
    r = {r.left + by.x(), r.top + by.y(), r.right + by.x(), r.bottom + by.y()};
  } else {
    // The opposite edge stays put and limits the moving one: with left 100, right 300, a minimum
    // width of 120 and a pull of 100 to the right, left becomes min(200, 180) = 180.
    if (edges_ & kSizeLeft) r.left = std::min(start_.left + by.x(), start_.right - minimum_.x);
    if (edges_ & kSizeRight) r.right = std::max(start_.right + by.x(), start_.left + minimum_.x);
    if (edges_ & kSizeTop) r.top = std::min(start_.top + by.y(), start_.bottom - minimum_.y);
    if (edges_ & kSizeBottom) r.bottom = std::max(start_.bottom + by.y(), start_.top + minimum_.y);
  }
  const RECT& now = w->rect;
  if (r.left == now.left && r.top == now.top && r.right == now.right && r.bottom == now.bottom) return;
  set_window_pos(hwnd_, HWND(), r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace win::detail
