/*
 * Lets tests drive windows by handle: take their pictures, run the message queue, and send mouse
 * and key input through the Qt widgets behind them. Points are given in client coordinates and
 * shifted to widget coordinates before Qt sees them. Input for a handle without a widget is
 * silently dropped. Tests usually send input, call pump() to work off the messages, look at the
 * result, and call reset() to leave no windows behind.
 */
#include "platform/qt/test_support.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QTest>
#include <QWidget>

#include <cstdio>

#include "platform/qt/clock.h"
#include "platform/qt/input.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/qt_entry.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_record.h"
#include "platform/qt/window_state.h"
#include "platform/qt/window_widget.h"

namespace win::test {
namespace {

using detail::find_window;
using detail::Window;

// Adds the offset of the client area inside the widget: with an offset of (0, 19), client point
// (5, 5) becomes widget point (5, 24). Without a widget the point stays as it is.
QPoint widget_point(HWND hwnd, POINT at) {
  Window* w = find_window(hwnd);
  QPoint offset = w && w->widget ? w->widget->client_offset() : QPoint();
  return QPoint(at.x, at.y) + offset;
}

// The window a press at the client point goes to, as the layer takes it
// (input.cpp): the capture's holder, else the window under the point.
HWND press_target(HWND hwnd, POINT at) {
  if (HWND held = get_capture()) return held;
  POINT screen = at;
  client_to_screen(hwnd, &screen);
  return window_from_point(screen);
}

}  // namespace

QImage picture(HWND hwnd) {
  Window* w = find_window(hwnd);
  // A deep copy, so later painting into the window doesn't alter a picture the test still holds.
  return w ? w->picture.copy() : QImage();
}

QImage grab(HWND hwnd) {
  detail::process_pending();
  // What is still to paint is painted first: a control grown a moment ago
  // shows its new part, not the blank it was grown with.
  update_window(hwnd);
  // Looked up only now, because the pending work and the painting above run window code that may
  // have destroyed the window. One fixed format lets tests compare pixels without minding the
  // alpha channel.
  Window* w = find_window(hwnd);
  if (!w || !w->widget) return QImage();
  return w->widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QWidget* widget(HWND hwnd) {
  Window* w = find_window(hwnd);
  return w ? w->widget.data() : nullptr;
}

void use_manual_clock(DWORD start) { detail::use_manual_clock(start); }
void use_real_clock() { detail::use_real_clock(); }
void advance_clock(DWORD ms) { detail::advance_manual_clock(ms); }
void schedule(DWORD at, std::function<void()> action) { detail::schedule_action(at, std::move(action)); }

int pump() { return pump([](MSG&) { return false; }); }

// Runs until the queue is empty or a quit message turns up, and returns the number of messages
// removed, the quit message not included. Pending work is processed before each look, so messages
// it posts are still handled in this call.
int pump(const std::function<bool(MSG&)>& takes) {
  int count = 0;
  for (;;) {
    detail::process_pending();
    MSG msg;
    if (!detail::look_for_message(&msg, HWND(), 0, 0, true)) return count;
    if (msg.message == WM_QUIT) {
      // The quit message has been taken off the queue; posting it again with its exit code leaves
      // it for the loop it was meant for.
      post_quit_message(static_cast<int>(msg.wParam));
      return count;
    }
    ++count;
    // A message the callback takes is counted but neither translated nor dispatched, as when a
    // dialog loop has handled it.
    if (takes(msg)) continue;
    translate_message(&msg);
    dispatch_message(&msg);
  }
}

bool mouse_press(HWND hwnd, POINT at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  QWidget* w = widget(hwnd);
  if (!w) return false;
  // Found before the press is sent, since its handlers may move the capture or close windows.
  const HWND target = press_target(hwnd, at);
  // A press that lands in a child still counts as reaching the window.
  const bool reached = target == hwnd || is_child(hwnd, target);
  if (!reached) {
    char title[64] = {};
    if (target) get_window_text(target, title, static_cast<int>(sizeof title));
    std::fprintf(stderr, "test press at %d,%d of window %u goes to window %u \"%s\"\n", static_cast<int>(at.x),
                 static_cast<int>(at.y), static_cast<unsigned>(hwnd.value), static_cast<unsigned>(target.value), title);
  }
  // Sent even when another window will get it, so the test sees what a real press would do; the
  // false answer and the line on stderr tell why its window stayed quiet.
  QTest::mousePress(w, button, modifiers, widget_point(hwnd, at));
  return reached;
}

void mouse_release(HWND hwnd, POINT at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  if (QWidget* w = widget(hwnd)) QTest::mouseRelease(w, button, modifiers, widget_point(hwnd, at));
}

// The answer is the press's alone. If handling the press destroys the window, the release finds no
// widget and does nothing.
bool mouse_click(HWND hwnd, POINT at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  const bool reached = mouse_press(hwnd, at, button, modifiers);
  mouse_release(hwnd, at, button, modifiers);
  return reached;
}

void mouse_move(HWND hwnd, POINT at) {
  QWidget* w = widget(hwnd);
  if (!w) return;
  QPoint local = widget_point(hwnd, at);
  // Buttons pressed through QTest are still held: a drag, which QTest's own move carries on.
  if (QTestPrivate::qtestMouseButtons != Qt::NoButton) {
    QTest::mouseMove(w, local);
    return;
  }
  // Without a button held Qt's test move only places the pointer, and what
  // the platform then reports varies; deliver the move as Qt would.
  QMouseEvent move(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                   QGuiApplication::keyboardModifiers());
  QApplication::sendEvent(w, &move);
}

void mouse_wheel(HWND hwnd, POINT at, int rotation, Qt::KeyboardModifiers modifiers) {
  QWidget* w = widget(hwnd);
  if (!w) return;
  const QPoint local = widget_point(hwnd, at);
  // The wheel event goes directly to the innermost child at the point, with the position mapped
  // into that child; where no child lies, the widget itself takes it.
  QWidget* target = w->childAt(local);
  if (!target) target = w;
  const QPoint global = w->mapToGlobal(local);
  // The turn goes in as the vertical angle delta, in Qt's eighths of a degree, so 120 is one notch
  // of a common wheel. The pixel delta stays empty.
  QWheelEvent wheel(target->mapFromGlobal(QPointF(global)), QPointF(global), QPoint(), QPoint(0, rotation),
                    Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &wheel);
}

namespace {

// With no text given, QTest derives it from the key. Explicit text is for characters the key code
// alone can't express.
void key(QTest::KeyAction action, HWND hwnd, Qt::Key k, Qt::KeyboardModifiers modifiers, const QString& text) {
  QWidget* w = widget(hwnd);
  if (!w) return;
  if (text.isEmpty())
    QTest::keyEvent(action, w, k, modifiers);
  else
    QTest::sendKeyEvent(action, w, k, text, modifiers);
}

}  // namespace

void key_click(HWND hwnd, Qt::Key k, Qt::KeyboardModifiers modifiers, const QString& text) {
  key(QTest::Click, hwnd, k, modifiers, text);
}
void key_press(HWND hwnd, Qt::Key k, Qt::KeyboardModifiers modifiers, const QString& text) {
  key(QTest::Press, hwnd, k, modifiers, text);
}
void key_release(HWND hwnd, Qt::Key k, Qt::KeyboardModifiers modifiers, const QString& text) {
  key(QTest::Release, hwnd, k, modifiers, text);
}

int beep_count() { return detail::beep_count(); }

void reset() {
  // The capture goes first, so no window is destroyed while still holding the mouse.
  release_capture();
  // A copy of the list, so windows leaving it as they are destroyed don't disturb the loop.
  std::vector<HWND> tops = detail::top_levels();
  for (HWND top : tops) destroy_window(top);
  detail::reset_input_state();
  detail::delete_waiting_widgets();
  set_drag_loop({});
}

}  // namespace win::test
