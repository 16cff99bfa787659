// Moving and sizing a child window with the mouse.  A child window with a
// caption (a document window inside an MDI client) has no frame from the
// window manager, so the layer does what the window manager does for a
// top-level window: a drag on the caption bar moves the window, a drag on
// an edge or a corner of a sizing frame sizes it, down to the minimum
// tracking size that WM_GETMINMAXINFO gives when the sizing starts.  The
// window goes through `set_window_pos`, so it gets WM_MOVE and WM_SIZE as
// for any move.  The pointer counts as held within the parent's client
// area, so the window may end partly outside it but its caption stays
// within reach.
#pragma once

#include <Qt>
#include <QPoint>

#include "platform/qt/win_types.h"

namespace win::detail {

// The edges a sizing drag moves, or-ed together at a corner.
constexpr int kSizeLeft = 1;
constexpr int kSizeTop = 2;
constexpr int kSizeRight = 4;
constexpr int kSizeBottom = 8;

// The edges of the sizing frame at a point of a child window (0, 0 at the
// window rectangle's top-left); 0 off the frame, for a window without a
// sizing frame and for a minimised or maximised one.
int sizing_edges_at(HWND hwnd, QPoint at);
// The pointer shape over those edges (the arrow for none).
Qt::CursorShape sizing_shape(int edges);

class FrameDrag {
 public:
  // Starts moving (no edges) or sizing a window from a screen point; runs
  // window procedures (WM_GETMINMAXINFO).
  void start(HWND hwnd, int edges, QPoint screen);
  // The pointer is at a screen point: the window follows it.
  void follow(QPoint screen);
  void end() { hwnd_ = HWND(); }
  bool active() const { return static_cast<bool>(hwnd_); }

 private:
  HWND hwnd_;
  int edges_ = 0;
  QPoint from_;   // where the drag started, held within the parent
  RECT start_;    // the window rectangle then, in the parent's client area
  POINT minimum_;
};

}  // namespace win::detail
