#include "platform/qt/controls.h"

#include <algorithm>
#include <cassert>

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include "platform/qt/button_control.h"
#include "platform/qt/combo_box_control.h"
#include "platform/qt/edit_control.h"
#include "platform/qt/fonts.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/header_control.h"
#include "platform/qt/input.h"
#include "platform/qt/list_box_control.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/qt_entry.h"
#include "platform/qt/qt_events.h"
#include "platform/qt/scroll_bar_control.h"
#include "platform/qt/static_control.h"
#include "platform/qt/system_values.h"
#include "platform/qt/text_convert.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_record.h"
#include "platform/qt/window_widget.h"

namespace win {

void notify_parent(HWND control, WORD code) {
  detail::Window* w = detail::find_window(control);
  if (!w || !detail::is_child_style(*w)) return;
  send_message(w->parent, WM_COMMAND, makelong(static_cast<WORD>(w->id), code), static_cast<LPARAM>(control.value));
}

namespace detail {
namespace {

// Keeps a hosted Qt control widget over its window's client area and turns
// its mouse events into the layer's messages, so that the window procedure
// (and any subclass of it) decides what a click does.
bool forwarding = false;  // the control's procedure hands an event on to its widget

class ControlHost : public QObject {
 public:
  ControlHost(HWND hwnd, QWidget* control, QWidget* window_widget)
      : QObject(control),
        hwnd_(hwnd),
        control_(control),
        window_widget_(window_widget),
        scrolls_itself_(qobject_cast<QAbstractScrollArea*>(control) != nullptr) {}

  void fit() {
    const Window* w = find_window(hwnd_);
    if (!w || !w->widget) return;
    // A widget with a height of its own (a combo box's closed part) keeps it.
    int height = std::min(client_height(*w), control_->maximumHeight());
    control_->setGeometry(QRect(w->widget->client_offset(), QSize(client_width(*w), height)));
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == window_widget_) {
      if (event->type() == QEvent::Resize) fit();
      return false;
    }
    if (forwarding) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove: {
        HWND hwnd = hwnd_;
        if (find_window(hwnd)) from_qt([&] { qt_mouse_event(hwnd, static_cast<QMouseEvent*>(event)); });
        return true;
      }
      case QEvent::Wheel:
        // A list or a text scrolls itself; over any other control the wheel
        // becomes a message, which a control that does not scroll passes on
        // to its parent.
        if (scrolls_itself_) return false;
        if (find_window(hwnd_)) from_qt([&] { qt_wheel_event(static_cast<QWheelEvent*>(event)); });
        return true;
      case QEvent::ContextMenu:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
        return true;
      default:
        return false;
    }
  }

 private:
  HWND hwnd_;
  QWidget* control_;
  QObject* window_widget_;  // compared only: it may be in its destructor
  bool scrolls_itself_;
};

}  // namespace

void ensure_standard_controls() {
  // Every standard class keeps its state behind window word 0.
  struct StandardClass {
    const char* name;
    WNDPROC proc;
    UINT style;
    int background;  // a system colour
  };
  static const StandardClass kClasses[] = {
      {"BUTTON", button_proc, CS_DBLCLKS, COLOR_BTNFACE},
      {"EDIT", edit_proc, CS_DBLCLKS, COLOR_WINDOW},
      {"LISTBOX", list_box_proc, CS_DBLCLKS, COLOR_WINDOW},
      {"SCROLLBAR", scroll_bar_proc, CS_DBLCLKS, COLOR_SCROLLBAR},
      {"SysHeader32", header_proc, CS_DBLCLKS, COLOR_BTNFACE},
      {"STATIC", static_proc, 0, COLOR_BTNFACE},
      {"COMBOBOX", combo_box_proc, CS_DBLCLKS, COLOR_WINDOW},
  };
  static bool done = false;
  if (done) return;
  done = true;
  for (const StandardClass& c : kClasses) {
    WNDCLASS wc;
    wc.style = c.style;
    wc.lpfnWndProc = c.proc;
    wc.cbWndExtra = 8;
    wc.hbrBackground = HBRUSH(static_cast<uint32_t>(c.background + 1));
    wc.lpszClassName = c.name;
    register_class(wc);
  }
}

QFont control_font(HFONT font) {
  LOGFONT lf;
  QFont f;
  if (!get_object(font, lf)) return f;
  if (lf.lfFaceName[0]) f.setFamily(cp1252_to_qstring(lf.lfFaceName));
  if (lf.lfHeight) f.setPixelSize(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight);
  f.setBold(lf.lfWeight >= FW_BOLD);
  f.setItalic(lf.lfItalic != 0);
  return f;
}

void host_control_widget(HWND control, QWidget* widget) {
  Window* w = find_window(control);
  assert(w && w->widget);
  widget->setParent(w->widget);
  widget->setFocusPolicy(Qt::NoFocus);
  widget->setMouseTracking(true);
  set_widget_window(widget, control);
  auto* host = new ControlHost(control, widget, w->widget);
  widget->installEventFilter(host);
  for (QWidget* part : widget->findChildren<QWidget*>()) {
    // A combo box's dropped list is a window of its own that Qt runs as a
    // popup: its clicks, keys and wheel are the list's, never the
    // control's window's (turned into messages, they landed on whatever
    // lay under the list).
    if (part->window() != widget->window()) continue;
    part->installEventFilter(host);
    part->setFocusPolicy(Qt::NoFocus);
  }
  w->widget->installEventFilter(host);
  host->fit();
  widget->show();
}

void forward_to_control(QWidget* target, QEvent& event) {
  bool was = forwarding;
  forwarding = true;
  QCoreApplication::sendEvent(target, &event);
  forwarding = was;
}

void forward_mouse(QWidget* control, UINT message, LPARAM lparam) {
  // The part that took the press takes the moves and the release, as Qt
  // would grab it: a scroll bar's thumb follows the pointer off the bar.
  static QPointer<QWidget> pressed;
  QPoint at(static_cast<int16_t>(loword(lparam)), static_cast<int16_t>(hiword(lparam)));
  bool press = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK;
  QWidget* target = !press && pressed && control->isAncestorOf(pressed) ? pressed.data() : control->childAt(at);
  if (!target) target = control;
  if (press) pressed = target;
  if (message == WM_LBUTTONUP) pressed = nullptr;
  QPoint local = target->mapFrom(control, at);
  QEvent::Type type = message == WM_LBUTTONDOWN    ? QEvent::MouseButtonPress
                      : message == WM_LBUTTONUP    ? QEvent::MouseButtonRelease
                      : message == WM_LBUTTONDBLCLK ? QEvent::MouseButtonDblClick
                                                    : QEvent::MouseMove;
  Qt::MouseButtons held = get_key_state(VK_LBUTTON) < 0 ? Qt::LeftButton : Qt::NoButton;
  Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) held |= Qt::LeftButton;
  if (type == QEvent::MouseButtonRelease) held &= ~Qt::MouseButtons(Qt::LeftButton);
  Qt::KeyboardModifiers mods = get_key_state(VK_SHIFT) < 0 ? Qt::ShiftModifier : Qt::NoModifier;
  if (get_key_state(VK_CONTROL) < 0) mods |= Qt::ControlModifier;
  QMouseEvent event(type, QPointF(local), QPointF(target->mapToGlobal(local)), button, held, mods);
  forward_to_control(target, event);
}

void forward_press(HWND control, QWidget* widget, UINT message, LPARAM lparam) {
  set_capture(control);
  forward_mouse(widget, message, lparam);
}

bool forward_captured(HWND control, QWidget* widget, UINT message, LPARAM lparam) {
  if (get_capture() != control) return false;
  forward_mouse(widget, message, lparam);
  if (message == WM_LBUTTONUP) release_capture();
  return true;
}

}  // namespace detail
}  // namespace win
