/*
 * Holds back a press until it proves to be a drag or a click. track ignores the press itself; a
 * move past the drag distance asks the shell, and a refusal or an early release brings in the
 * fallback through takeOver. From then on the delegate, owned here, gets the calls.
 */
#include "views/window/selection_drag_tracker.h"

#include <cstdlib>

#include "platform/qt/system_values.h"
#include "views/window/view_shell_hooks.h"

// Either axis is enough, and the limit itself does not count: with a limit of 4, a move of 4 is
// still a click and 5 is a drag.
bool beyond_drag_distance(const win::POINT& start, const win::POINT& current) {
  return std::abs(current.x - start.x) > win::get_system_metrics(win::SM_CXDRAG) ||
         std::abs(current.y - start.y) > win::get_system_metrics(win::SM_CYDRAG);
}

SelectionDragTracker::SelectionDragTracker(ViewWindow* view, RulesCheckedView* window, Fallback fallback)
    : DragTracker(view, window), fallback_(std::move(fallback)) {}

SelectionDragTracker::~SelectionDragTracker() = default;

DragTracker* SelectionDragTracker::takeOver(InputEvent* event, const win::POINT& start) {
  if (delegate_ || !fallback_) return delegate_.get();
  delegate_.reset(fallback_());
  if (!delegate_) return nullptr;
  // Replays the press the delegate missed, in the order phase 0, begin, phase 1, before it sees a
  // move or release.
  delegate_->feedback(event, start, start, start, 0, false);
  delegate_->track(kBegin, event, start, start, start, false);
  delegate_->feedback(event, start, start, start, 1, false);
  return delegate_.get();
}

void SelectionDragTracker::track(int action, InputEvent* event, const win::POINT& start, const win::POINT& previous,
                                 const win::POINT& current, bool moved) {
  if (started_ || action == kBegin) return;
  if (delegate_) {
    delegate_->track(action, event, start, previous, current, moved);
    return;
  }
  if (action == kMove) {
    if (!beyond_drag_distance(start, current)) return;
    // If neither the shell nor a fallback takes the drag, the next move past the distance tries
    // again.
    if (view_start_drag(view())) {
      started_ = true;
      return;
    }
    if (DragTracker* tracker = takeOver(event, start)) tracker->track(kMove, event, start, start, current, true);
    return;
  }
  // A release before the drag distance: a click at the press point.
  if (DragTracker* tracker = takeOver(event, start)) tracker->track(kEnd, event, start, start, start, false);
}

void SelectionDragTracker::feedback(InputEvent* event, const win::POINT& start, const win::POINT& previous,
                                    const win::POINT& current, int phase, bool moved) {
  if (delegate_) delegate_->feedback(event, start, previous, current, phase, moved);
}
