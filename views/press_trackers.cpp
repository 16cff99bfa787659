/*
 * Turns a mouse press into a border resize or a selection tracker, the first matching case
 * winning. Table borders come first, so a press on one never starts a selection. A null answer
 * means the resize has already run; otherwise the caller gets a newly allocated tracker.
 */
#include "views/press_trackers.h"

#include "document/input_event.h"
#include "views/line_select_tracker.h"
#include "views/shift_select_tracker.h"
#include "views/table_resize_tracker.h"
#include "views/table_row_resize_tracker.h"
#include "views/view_window.h"
#include "views/word_select_tracker.h"

DragTracker* tracker_for_press(ViewWindow* view, RulesCheckedView* window, InputEvent* event,
                               bool beforeLineStart) {
  win::POINT point{event->x() + view->originX(), event->y() + view->originY()};
  TableColumnBorder column;
  if (table_column_border_at(view, point, &column)) {
    TableResizeTracker(view, column).run(point);
    return nullptr;
  }
  TableRowBorder row;
  if (table_row_border_at(view, point, &row)) {
    TableRowResizeTracker(view, row).run(point);
    return nullptr;
  }
  int16_t clicks = event->clickCount() > 1 ? event->clickCount() : 1;
  // Shift is tested before the click count, so a Shift double click extends, with clicks passed as
  // 2.
  if (event->kind() == event_kind::kAdjustSelection || event->shiftDown())
    return new ShiftSelectTracker(view, window, clicks);
  if (clicks >= 2) return new WordSelectTracker(view, window, clicks);
  if (beforeLineStart) return new LineSelectTracker(view, window, clicks);
  return new SelectionTracker(view, window, clicks);
}
