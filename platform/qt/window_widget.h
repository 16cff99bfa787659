// The Qt widget of a window.  It only shows the window: its paint event
// copies the window's kept picture (and draws a child window's border),
// and every other event it receives is handed to the layer, which turns
// input into queued messages.  Window procedures never run inside its
// paint event; the other entries run them only through `from_qt`.
//
// A top-level window's widget is a Qt window whose client area starts
// below its menu bar; a child window's widget covers the whole window
// rectangle, frame included, inside its parent's widget.
#pragma once

#include <QWidget>

#include "platform/qt/win_types.h"

class QMouseEvent;

namespace win::detail {

class WindowWidget : public QWidget {
 public:
  WindowWidget(HWND hwnd, QWidget* parent, Qt::WindowFlags flags);

  HWND hwnd() const { return hwnd_; }
  // The window is gone; events from now on are ignored.
  void forget();
  // Where the client area starts in the widget.
  QPoint client_offset() const;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // A child window's own caption bar (caption.h): where it lies, and a
  // press on it, which the layer's input never sees.
  bool caption_bar(QRect* bar) const;
  bool caption_mouse(QMouseEvent* event);

  HWND hwnd_;
  WPARAM pressed_caption_ = 0;  // the command of the caption button held
};

// Marks a widget as showing a window (every window's widget is marked, so
// that a Qt widget found under the pointer names its window).
void set_widget_window(QWidget* widget, HWND hwnd);
// The window a widget (or the nearest marked widget above it within its Qt
// window) shows, or none.
HWND window_of_widget(const QWidget* widget);

}  // namespace win::detail
