// What the layer does with the Qt events of a window's widget (called by
// WindowWidget inside `from_qt`).
#pragma once

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/qt/win_types.h"

namespace win::detail {

// input.cpp: mouse and key events become queued messages.
void qt_mouse_event(HWND hwnd, QMouseEvent* event);
void qt_key_event(QKeyEvent* event);
// The wheel (X's buttons 4 and 5): WM_MOUSEWHEEL to the window under the
// pointer, or to the one holding the capture.
void qt_wheel_event(QWheelEvent* event);
// window_geometry.cpp: the desktop moved or resized a top-level window.
void qt_geometry_changed(HWND hwnd);
// window_state.cpp: the desktop asks to close a top-level window, or
// changed which window is active.
void qt_close_requested(HWND hwnd);
void qt_activation_changed(HWND hwnd);
void qt_window_state_changed(HWND hwnd);

}  // namespace win::detail
