// Captions the layer draws itself.  A child window with a caption (a
// document window inside an MDI client) has no frame from the window
// manager, so its caption bar and the buttons on it are drawn here, in the
// system's caption and 3-D colours, and a click on a button becomes a
// system command.
#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include "platform/qt/win_types.h"

class QPainter;
class QWidget;

namespace win::detail {

struct CaptionLook {
  QString title;
  DWORD style = 0;  // WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX choose the buttons
  bool active = false;
  bool minimized = false;
  bool maximized = false;
};

// A colour of the system colour table.
QColor system_colour(int index);

// `widget` lends its font; `bar` is the caption's rectangle.
void draw_caption(QPainter& painter, const QWidget* widget, const QRect& bar, const CaptionLook& look);
// The system command (SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE, SC_CLOSE) of
// the button at `at`; 0 elsewhere.
WPARAM caption_command_at(const QRect& bar, const CaptionLook& look, QPoint at);

// The dynamic property of a window's widget that says its caption is drawn
// active (set by whoever manages the activation of child windows).
constexpr const char* kCaptionActiveProperty = "win_caption_active";

}  // namespace win::detail
