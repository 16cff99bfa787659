/*
 * Stores the mark as a dynamic property on the widget itself, so it needs no separate table and
 * goes with the widget; an unset property or a null widget reads as unfocused.
 */
#include "platform/qt/focus_look.h"

#include <QVariant>
#include <QWidget>

namespace win::detail {
namespace {

constexpr const char* kWindowFocusProperty = "qvWindowFocus";

}  // namespace

void mark_window_focus(QWidget* widget, bool focused) {
  if (!widget) return;
  widget->setProperty(kWindowFocusProperty, focused);
  widget->update();
}

bool has_window_focus(const QWidget* widget) {
  return widget && widget->property(kWindowFocusProperty).toBool();
}

QStyle::State window_focus_state(const QWidget* widget) {
  if (!has_window_focus(widget)) return QStyle::State_None;
  return QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
}

}  // namespace win::detail
