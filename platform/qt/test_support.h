// What tests of windows need: pictures, the manual clock, a pump, and
// input through Qt's test functions on the real widgets, so that a test's
// click takes the path of a person's click (Qt event, queued message,
// WM_MOUSEACTIVATE and WM_SETCURSOR when taken out, the window procedure).
// Points are in the window's client coordinates.
#pragma once

#include <Qt>
#include <QImage>
#include <QString>

#include <functional>

#include "platform/qt/win_types.h"

class QMimeData;
class QWidget;

namespace win::test {

// The window's kept picture (its client area).
QImage picture(HWND hwnd);
// A top-level window as shown once its pending paints are done, child
// windows and controls included.
QImage grab(HWND hwnd);
// The Qt widget of a window.
QWidget* widget(HWND hwnd);

// The manual clock (see clock.h) from `start` on; every scheduled action
// is dropped when the clock is switched.
void use_manual_clock(DWORD start = 0);
void use_real_clock();
void advance_clock(DWORD ms);
// Runs `action` from the message loop once the clock reaches `at`.
void schedule(DWORD at, std::function<void()> action);
// The manual clock for the life of a test.
class ManualClock {
 public:
  explicit ManualClock(DWORD start = 0) { use_manual_clock(start); }
  ~ManualClock() { use_real_clock(); }
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;
};

// Takes, translates and dispatches messages until none is left (WM_PAINT
// and due timers included; the clock does not move); a WM_QUIT stays
// requested.  Answers how many were taken out of the queue.
int pump();
// The same, offering each message first to `takes`, as a program's loop
// offers it to its own key and accelerator translation; a message it
// takes is neither translated nor dispatched.
int pump(const std::function<bool(MSG&)>& takes);

// A press goes where a person's would: to the window holding the capture,
// else to the deepest visible window under the point, which need not be
// `hwnd` (a window covered by another, or lying outside its parent's
// area, takes no click there).  Answers whether `hwnd` or one of its
// children takes it; when neither does, the error output says which
// window does.
bool mouse_press(HWND hwnd, POINT at, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void mouse_release(HWND hwnd, POINT at, Qt::MouseButton button = Qt::LeftButton,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A press and a release; answers as mouse_press.
bool mouse_click(HWND hwnd, POINT at, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void mouse_move(HWND hwnd, POINT at);
// Turns the wheel over a client point of the window (its deepest widget
// there takes the event, as the desktop delivers it); WHEEL_DELTA a notch,
// positive away from the user.
void mouse_wheel(HWND hwnd, POINT at, int rotation, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A key pressed and released on the window's widget; `text` is what the
// key types (Qt's default for the key when empty).
void key_click(HWND hwnd, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {});
void key_press(HWND hwnd, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {});
void key_release(HWND hwnd, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {});

// The desktop's drag loop as a test plays it: do_drag_drop hands it the
// dragged data and the allowed actions and takes its answer as the action
// the taker chose (Qt::IgnoreAction: cancelled).  Meanwhile it delivers drag
// events to windows as the desktop would.  An empty loop gives the
// desktop's back; reset() does too.
using DragLoop = std::function<Qt::DropAction(const QMimeData& data, Qt::DropActions allowed)>;
void set_drag_loop(DragLoop loop);

// How often message_beep rang.
int beep_count();
// Destroys every window and forgets held keys and buttons (between tests).
void reset();

}  // namespace win::test
