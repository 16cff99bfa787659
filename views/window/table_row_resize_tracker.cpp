/*
 * Turns the drag of a row border into a height request. The constructor builds the focus
 * rectangle, track() inverts, moves and removes it by phase, and the release builds the request
 * itself. As inversion is its own undo, each invert() flips drawn_ as well.
 */
#include "views/window/table_row_resize_tracker.h"

#include <algorithm>
#include <cstdlib>

#include "document/command/command_request.h"
#include "document/command/input_event.h"
#include "h/command_numbers.h"
#include "platform/qt/drawing.h"
#include "views/window/view_shell_hooks.h"
#include "views/window/view_window.h"

namespace {
constexpr int32_t kMinimumBorder = 3;
constexpr int32_t kSlack = 2;
}  // namespace

TableRowResizeTracker::TableRowResizeTracker(ViewWindow* view, const TableRowBorder& border)
    : CaptureTracker(view), border_(border) {
  win::RECT shown = view->clientDocRect();
  int32_t height = std::max(border.height, kMinimumBorder);
  focus_ = {std::max(border.left, shown.left), border.y, std::min(border.right, shown.right), border.y + height};
}

TableRowResizeTracker::~TableRowResizeTracker() {
  // A tracker destroyed in mid-drag takes its rectangle off the screen here.
  if (drawn_) invert();
}

void TableRowResizeTracker::invert() {
  if (!view()->dc()) return;
  win::invert_rect(view()->dc(), view()->docToViewRect(focus_));
  drawn_ = !drawn_;
}

void TableRowResizeTracker::track(int phase, const win::POINT& point) {
  switch (phase) {
    case 0:
      invert();
      return;
    case 1: {
      // Only the row's top limits the drag; there is no limit downwards.
      if (point.y < border_.rowTop) return;
      if (drawn_) invert();
      int32_t height = focus_.bottom - focus_.top;
      focus_.top = point.y;
      focus_.bottom = point.y + height;
      invert();
      return;
    }
    default: {
      if (drawn_) invert();
      // With rowTop 50 and the border at 80, a release at 82 sends nothing and one at 95 sends
      // height 45.
      if (std::abs(point.y - border_.y) <= kSlack || point.y < border_.rowTop) return;
      RowHeightChange change{border_.row, point.y - border_.rowTop};
      InputEvent up(event_kind::kMouseUp);
      up.setPosition(view()->docToViewX(point.x), view()->docToViewY(point.y));
      CommandRequest request(cmd::kSetRowHeight, &change, &up);
      view_offer_request(nullptr, request);
      return;
    }
  }
}
