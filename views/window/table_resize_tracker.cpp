/*
 * Turns the drag of a column border into a width request. The constructor fixes the focus
 * rectangle and the limits; track() inverts the rectangle at phase 0, moves it at phase 1, and at
 * other phases removes it and may call send(). Drawing is by inversion, so drawn_ has to mirror
 * what is on the screen.
 */
#include "views/window/table_resize_tracker.h"

#include <algorithm>
#include <cstdlib>

#include "document/command/command_request.h"
#include "document/command/input_event.h"
#include "h/command_numbers.h"
#include "platform/qt/drawing.h"
#include "views/window/view_shell_hooks.h"
#include "views/window/view_window.h"

namespace {
constexpr int32_t kMinimumWidth = 6;
constexpr int32_t kMinimumBorder = 3;
constexpr int32_t kSlack = 2;
}  // namespace

TableResizeTracker::TableResizeTracker(ViewWindow* view, const TableColumnBorder& border)
    : CaptureTracker(view), border_(border) {
  win::RECT shown = view->clientDocRect();
  int32_t width = std::max(border.width, kMinimumBorder);
  focus_ = {border.x, std::max(border.top, shown.top), border.x + width, std::min(border.bottom, shown.bottom)};
  leftLimit_ = std::max(border.columnLeft, 0);
  // The last column has no right neighbour to stop at, so the view's right edge alone bounds it.
  rightLimit_ = border.last ? shown.right : std::min(border.nextRight, shown.right);
}

TableResizeTracker::~TableResizeTracker() {
  if (drawn_) invert();
}

void TableResizeTracker::invert() {
  if (!view()->dc()) return;
  win::invert_rect(view()->dc(), view()->docToViewRect(focus_));
  drawn_ = !drawn_;
}

void TableResizeTracker::track(int phase, const win::POINT& point) {
  switch (phase) {
    case 0:
      invert();
      return;
    case 1: {
      if (point.x < leftLimit_ || point.x > rightLimit_) return;
      // The old rectangle must be inverted back before focus_ moves, because invert() works on the
      // current focus_.
      if (drawn_) invert();
      int32_t width = focus_.right - focus_.left;
      focus_.left = point.x;
      focus_.right = point.x + width;
      invert();
      return;
    }
    default:
      if (drawn_) invert();
      if (std::abs(point.x - border_.x) > kSlack) send(std::clamp(point.x, leftLimit_, rightLimit_));
      return;
  }
}

void TableResizeTracker::send(int32_t x) {
  ColumnWidthChange change;
  change.body = border_.body;
  change.column = border_.column;
  // With columnLeft 40 and nextRight 180, a release at 130 gives widths 90 and 50.
  change.leftWidth = std::max(x - border_.columnLeft, kMinimumWidth);
  change.rightWidth = border_.last ? 0 : std::max(border_.nextRight - x, kMinimumWidth);
  InputEvent up(event_kind::kMouseUp);
  up.setPosition(view()->docToViewX(x), view()->docToViewY(focus_.top));
  CommandRequest request(cmd::kSetColumnWidth, &change, &up);
  view_offer_request(nullptr, request);
}
