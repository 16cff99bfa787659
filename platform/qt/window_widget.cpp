#include "platform/qt/window_widget.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include "platform/qt/caption.h"
#include "platform/qt/drag_drop.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/qt_entry.h"
#include "platform/qt/qt_events.h"
#include "platform/qt/system_values.h"
#include "platform/qt/text_convert.h"
#include "platform/qt/window_record.h"
#include "platform/qt/window_state.h"

namespace win::detail {
namespace {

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

// How a child window's caption looks now.
CaptionLook caption_look(const Window& w, const QWidget* widget) {
  CaptionLook look;
  look.title = cp1252_to_qstring(w.text);
  look.style = w.style;
  look.active = widget->isWindow() ? widget->isActiveWindow() : widget->property(kCaptionActiveProperty).toBool();
  look.minimized = w.iconic;
  look.maximized = w.zoomed;
  return look;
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
  return {0, w->menu_height + own_caption_height(*w)};
}

void WindowWidget::paintEvent(QPaintEvent*) {
  const Window* w = find_window(hwnd_);
  QPainter p(this);
  if (!w) return;
  QPoint at = client_offset();
  if (!QRect(at, w->picture.size()).contains(rect())) p.fillRect(rect(), system_colour(COLOR_BTNFACE));
  p.drawImage(at, w->picture);
  if (is_child_style(*w)) draw_frame(p, *w, rect());
  if (QRect bar; caption_bar(&bar)) draw_caption(p, this, bar, caption_look(*w, this));
}

bool WindowWidget::caption_bar(QRect* bar) const {
  const Window* w = find_window(hwnd_);
  if (!w) return false;
  if (const int own = own_caption_height(*w)) {
    *bar = QRect(0, 0, width(), own);
    return true;
  }
  if (!is_child_style(*w) || (w->style & WS_CAPTION) != WS_CAPTION) return false;
  RECT in = frame_insets(*w);
  int height = get_system_metrics(SM_CYCAPTION);
  *bar = QRect(in.left, in.top - height, width() - in.left - in.right, height);
  return true;
}

// Presses and releases on the caption bar: a button's command is posted
// when the button is released over it, as the window manager does for a
// top-level window; a press elsewhere on the bar focuses the window, which
// activates a document window, and starts moving it; a double click there
// maximises or restores it.
bool WindowWidget::caption_mouse(QMouseEvent* event) {
  QRect bar;
  if (event->button() != Qt::LeftButton || !caption_bar(&bar)) return false;
  const Window* w = find_window(hwnd_);
  QPoint at = event->position().toPoint();
  bool press = event->type() != QEvent::MouseButtonRelease;
  if (press && !bar.contains(at)) return false;
  if (!press && !pressed_caption_) return false;
  WPARAM command = caption_command_at(bar, caption_look(*w, this), at);
  HWND hwnd = hwnd_;
  if (press) {
    pressed_caption_ = command;
    if (command) return true;
    QPoint screen = event->globalPosition().toPoint();
    if (event->type() == QEvent::MouseButtonDblClick && (w->style & WS_MAXIMIZEBOX)) {
      drag_.end();
      post_message(hwnd, WM_SYSCOMMAND, w->zoomed ? SC_RESTORE : SC_MAXIMIZE, make_lparam(screen.x(), screen.y()));
      return true;
    }
    from_qt([&] {
      set_focus(hwnd);
      drag_.start(hwnd, 0, screen);
    });
    return true;
  }
  WPARAM pressed = pressed_caption_;
  pressed_caption_ = 0;
  QPoint screen = event->globalPosition().toPoint();
  if (command == pressed) post_message(hwnd, WM_SYSCOMMAND, command, make_lparam(screen.x(), screen.y()));
  return true;
}

bool WindowWidget::frame_mouse(QMouseEvent* event) {
  HWND hwnd = hwnd_;
  QPoint screen = event->globalPosition().toPoint();
  if (drag_.active()) {
    switch (event->type()) {
      case QEvent::MouseMove:
        from_qt([&] { drag_.follow(screen); });
        return true;
      case QEvent::MouseButtonRelease:
        if (event->button() == Qt::LeftButton) {
          from_qt([&] { drag_.follow(screen); });
          drag_.end();
        }
        return true;
      case QEvent::MouseButtonDblClick:
        // The second press of a double click on the caption.
        drag_.end();
        return false;
      default:
        return true;
    }
  }
  int edges = sizing_edges_at(hwnd, event->position().toPoint());
  if (event->type() == QEvent::MouseMove) {
    // Over the frame the pointer shows the way it sizes; the client area's
    // pointer is the program's (WM_SETCURSOR).
    if (edges || sizing_pointer_) setCursor(sizing_shape(edges));
    sizing_pointer_ = edges != 0;
    return false;
  }
  if (!edges || event->button() != Qt::LeftButton || event->type() == QEvent::MouseButtonRelease) return false;
  from_qt([&] {
    set_focus(hwnd);
    drag_.start(hwnd, edges, screen);
  });
  return true;
}

bool WindowWidget::event(QEvent* event) {
  if (!hwnd_) return QWidget::event(event);
  HWND hwnd = hwnd_;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      if (frame_mouse(static_cast<QMouseEvent*>(event)) || caption_mouse(static_cast<QMouseEvent*>(event))) {
        event->accept();
        return true;
      }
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
    case QEvent::Wheel:
      from_qt([&] { qt_wheel_event(static_cast<QWheelEvent*>(event)); });
      event->accept();
      return true;
    case QEvent::ContextMenu:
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
      // A caption of the layer's own shows whether its window is active.
      if (QRect bar; isWindow() && caption_bar(&bar)) update(bar);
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
