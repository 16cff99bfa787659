// Every call from Qt into the layer (event delivery to a window's widget,
// a socket notifier, a timer of the layer's own) runs through
// `from_qt`.  Window procedures may raise failures (the catch-frame
// unwind) or throw; nothing of that may cross back into Qt.  A failure
// that arrives here is reported through the failure report and settled,
// the message it interrupted answers 0, and the program goes on.
//
// A failure already pending when Qt calls in is kept aside meanwhile and
// stays pending afterwards, so that the event still runs.
//
// Widgets of destroyed windows are deleted only by the message loop while
// no Qt entry is under way, since Qt may still be inside the widget's own
// event when its window goes.
#pragma once

#include <QPointer>
#include <QWidget>

#include <utility>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"

namespace win::detail {

// How many entries from Qt are under way.
int& qt_entry_depth();
// Hides the widget and deletes it now when no entry from Qt is under way,
// else when the loop next finds none (delete_waiting_widgets).
void delete_widget_later(QWidget* widget);
// Called by the loop, and at the end, outside every Qt entry.
void delete_waiting_widgets();

template <class Body>
void from_qt(Body&& body) {
  ++qt_entry_depth();
  AppFail* earlier = detach_pending_failure();
  catch_frame(std::forward<Body>(body), [] {
    if (AppFail* failure = current_failure()) failure->report(false);
    set_pending_failure(nullptr);
  });
  restore_pending_failure(earlier);
  --qt_entry_depth();
}

}  // namespace win::detail
