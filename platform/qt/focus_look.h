// The desktop's focus frame on controls whose Qt widget never takes Qt's
// focus (their keys come through the window, not through Qt's focus
// chain): the control's procedure marks its widget while its window has
// the focus, and the widget's style option then says "focused from the
// keyboard", so the style draws its frame as on any desktop dialog.
#pragma once

#include <QStyle>

class QWidget;

namespace win::detail {

// Set on WM_SETFOCUS, cleared on WM_KILLFOCUS; repaints the widget.
void mark_window_focus(QWidget* widget, bool focused);
bool has_window_focus(const QWidget* widget);
// What the mark adds to the widget's style option: nothing without it.
QStyle::State window_focus_state(const QWidget* widget);

}  // namespace win::detail
