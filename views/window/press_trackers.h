// What a press in a view starts: a press on a graphical table's column or
// row border resizes it at once (the capture loop runs here and no drag
// tracker is answered); otherwise the drag tracker for the press: Shift or
// ADJUST-SELECTION extends, a double click selects words, a press before a
// line's start selects lines, any other press characters.
//
// The editing canvas chooses the kind itself (its rules look at the
// selection and at the hit) and asks for the tracker of that kind; views
// without such rules let tracker_for_press choose.
#pragma once

#include "platform/qt/win_types.h"

class DragTracker;
class InputEvent;
class RulesCheckedView;
class ViewWindow;
enum class TrackerKind;

DragTracker* tracker_for_press(ViewWindow* view, RulesCheckedView* window, InputEvent* event,
                               bool beforeLineStart);

// The drag tracker of a selection kind for the press (the table kinds
// answer none: run_border_tracker runs them).
DragTracker* tracker_of_kind(TrackerKind kind, ViewWindow* view, RulesCheckedView* window, InputEvent* event);

// Runs the resize tracker of the column (or row) border under the document
// point until the button is released; false when no border lies there.
bool run_border_tracker(ViewWindow* view, const win::POINT& point, bool column);
