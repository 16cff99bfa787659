// What a press in the editing canvas starts: a press on a graphical
// table's column or row border resizes it at once (the capture loop runs
// here and no drag tracker is answered); otherwise the drag tracker for
// the press: Shift or ADJUST-SELECTION extends, a double click selects
// words, a press before a line's start selects lines, any other press
// characters.
#pragma once

class DragTracker;
class InputEvent;
class RulesCheckedView;
class ViewWindow;

DragTracker* tracker_for_press(ViewWindow* view, RulesCheckedView* window, InputEvent* event,
                               bool beforeLineStart);
