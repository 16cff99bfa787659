/*
 * Decides what a button press starts. tracker_for_press tries the table borders first and runs the
 * resize to its end if one is hit; otherwise it picks a kind and tracker_of_kind allocates the
 * tracker with new for the caller. A null answer from tracker_for_press therefore means that the
 * press has been dealt with.
 */
#include "views/window/press_trackers.h"

#include "document/command/input_event.h"
#include "views/window/line_select_tracker.h"
#include "views/window/shift_select_tracker.h"
#include "views/window/table_resize_tracker.h"
#include "views/window/table_row_resize_tracker.h"
#include "views/window/view_shell_hooks.h"
#include "views/window/view_window.h"
#include "views/window/word_select_tracker.h"

namespace {

// A null event or a count of 0 is taken as a single click, so the trackers get at least 1.
int16_t clicks_of(const InputEvent* event) {
  return event && event->clickCount() > 1 ? event->clickCount() : 1;
}

}  // namespace

bool run_border_tracker(ViewWindow* view, const win::POINT& point, bool column) {
  if (column) {
    TableColumnBorder border;
    if (!table_column_border_at(view, point, &border)) return false;
    TableResizeTracker(view, border).run(point);
    return true;
  }
  TableRowBorder border;
  if (!table_row_border_at(view, point, &border)) return false;
  TableRowResizeTracker(view, border).run(point);
  return true;
}

DragTracker* tracker_of_kind(TrackerKind kind, ViewWindow* view, RulesCheckedView* window, InputEvent* event) {
  const int16_t clicks = clicks_of(event);
  switch (kind) {
    case TrackerKind::kSelection:
      return new SelectionTracker(view, window, clicks);
    case TrackerKind::kLineSelect:
      return new LineSelectTracker(view, window, clicks);
    case TrackerKind::kWordSelect:
      return new WordSelectTracker(view, window, clicks);
    case TrackerKind::kShiftSelect:
      return new ShiftSelectTracker(view, window, clicks);
    case TrackerKind::kTableResize:
    case TrackerKind::kTableRowResize:
      return nullptr;
  }
  return nullptr;
}

DragTracker* tracker_for_press(ViewWindow* view, RulesCheckedView* window, InputEvent* event,
                               bool beforeLineStart) {
  // Adding the view's origin gives the document point the border tests take: x 30 with an origin
  // of 200 becomes 230.
  win::POINT point{event->x() + view->originX(), event->y() + view->originY()};
  // Columns are tried before rows, so where both borders match the column is resized.
  if (run_border_tracker(view, point, true) || run_border_tracker(view, point, false)) return nullptr;
  TrackerKind kind = TrackerKind::kSelection;
  // The order settles overlaps: a double click with Shift extends, and a double click before a
  // line's start selects words.
  if (event->kind() == event_kind::kAdjustSelection || event->shiftDown())
    kind = TrackerKind::kShiftSelect;
  else if (clicks_of(event) >= 2)
    kind = TrackerKind::kWordSelect;
  else if (beforeLineStart)
    kind = TrackerKind::kLineSelect;
  return tracker_of_kind(kind, view, window, event);
}
