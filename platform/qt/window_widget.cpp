#include "platform/qt/window_widget.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPaintEvent>

#include "platform/qt/drag_drop.h"
#include "platform/qt/messages.h"
#include "platform/qt/qt_entry.h"
#include "platform/qt/qt_events.h"
#include "platform/qt/system_values.h"
#include "platform/qt/window_record.h"

namespace win::detail {
namespace {

QColor system_colour(int index) {
  COLORREF c = get_sys_color(index);
  return QColor(get_r_value(c), get_g_value(c), get_b_value(c));
}

// The border of a child window with WS_BORDER or an edge style, in the
// system colours.
void draw_frame(QPainter& p, const Window& w, const QRect& all) {
  RECT in = frame_insets(w);
  if (in.left == 0 && in.top == 0 && in.right == 0 && in.bottom == 0) return;
  QRect r = all;
  if (w.style & WS_BORDER) {
    p.setPen(system_colour(COLOR_WINDOWFRAME));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    r.adjust(1, 1, -1, -1);
  }
  if (w.ex_style & WS_EX_CLIENTEDGE) {
    // Sunken: shadow and dark shadow above and left, highlight and face below and right.
    const QColor shadow = system_colour(COLOR_BTNSHADOW), dark = system_colour(COLOR_3DDKSHADOW),
                 light = system_colour(COLOR_BTNHIGHLIGHT), face = system_colour(COLOR_BTNFACE);
    p.setPen(shadow);
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.setPen(light);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    r.adjust(1, 1, -1, -1);
    p.setPen(dark);
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.setPen(face);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
  }
}

}  // namespace

WindowWidget::WindowWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), hwnd_(hwnd) {
  set_widget_window(this, hwnd);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  setFocusPolicy(Qt::NoFocus);
}

QPoint WindowWidget::client_offset() const {
  const Window* w = find_window(hwnd_);
  if (!w) return {};
  if (is_child_style(*w)) {
    RECT in = frame_insets(*w);
    return {in.left, in.top};
  }
  return {0, w->menu_height};
}

void WindowWidget::paintEvent(QPaintEvent*) {
  const Window* w = find_window(hwnd_);
  QPainter p(this);
  if (!w) return;
  QPoint at = client_offset();
  if (!QRect(at, w->picture.size()).contains(rect())) p.fillRect(rect(), system_colour(COLOR_BTNFACE));
  p.drawImage(at, w->picture);
  if (is_child_style(*w)) draw_frame(p, *w, rect());
}

bool WindowWidget::event(QEvent* event) {
  if (!hwnd_) return QWidget::event(event);
  HWND hwnd = hwnd_;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      from_qt([&] { qt_mouse_event(hwnd, static_cast<QMouseEvent*>(event)); });
      event->accept();
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      from_qt([&] { qt_key_event(static_cast<QKeyEvent*>(event)); });
      event->accept();
      return true;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop: {
      // A window that takes no drops ignores them, so Qt offers them to
      // the window's parent.
      bool taken = false;
      from_qt([&] { taken = qt_drag_event(hwnd, this, event); });
      return taken;
    }
    case QEvent::ContextMenu:
    case QEvent::Wheel:
      event->accept();
      return true;
    case QEvent::Close:
      // The window procedure decides (WM_SYSCOMMAND, WM_CLOSE); the widget
      // goes only with its window.
      if (event->spontaneous()) from_qt([&] { qt_close_requested(hwnd); });
      event->ignore();
      return true;
    case QEvent::Move:
    case QEvent::Resize:
      if (isWindow()) from_qt([&] { qt_geometry_changed(hwnd); });
      break;
    case QEvent::ActivationChange:
      if (isWindow()) from_qt([&] { qt_activation_changed(hwnd); });
      break;
    case QEvent::WindowStateChange:
      if (isWindow() && event->spontaneous()) from_qt([&] { qt_window_state_changed(hwnd); });
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

void WindowWidget::forget() {
  hwnd_ = HWND();
  set_widget_window(this, HWND());
}

static const char kWindowProperty[] = "win_hwnd";

void set_widget_window(QWidget* widget, HWND hwnd) {
  widget->setProperty(kWindowProperty, QVariant::fromValue(hwnd.value));
}

HWND window_of_widget(const QWidget* widget) {
  for (; widget; widget = widget->parentWidget()) {
    QVariant v = widget->property(kWindowProperty);
    if (v.isValid()) return HWND(v.value<uint32_t>());
    if (widget->isWindow()) break;
  }
  return HWND();
}

}  // namespace win::detail
