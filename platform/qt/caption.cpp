#include "platform/qt/caption.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWidget>

#include "platform/qt/messages.h"

namespace win::detail {
namespace {

QStyleOptionTitleBar option_of(const QWidget* widget, const QRect& bar, const CaptionLook& look) {
  QStyleOptionTitleBar option;
  option.initFrom(widget);
  option.rect = bar;
  option.text = look.title;
  // No system-menu icon: the program's windows have no icon of their own
  // here, and the style's stand-in would show instead.
  option.subControls = QStyle::SubControls(QStyle::SC_All) & ~QStyle::SubControls(QStyle::SC_TitleBarSysMenu);
  option.titleBarFlags = Qt::SubWindow | Qt::WindowTitleHint;
  if (look.style & WS_SYSMENU) option.titleBarFlags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (look.style & WS_MINIMIZEBOX) option.titleBarFlags |= Qt::WindowMinimizeButtonHint;
  if (look.style & WS_MAXIMIZEBOX) option.titleBarFlags |= Qt::WindowMaximizeButtonHint;
  option.titleBarState = look.minimized ? Qt::WindowMinimized : look.maximized ? Qt::WindowMaximized : Qt::WindowNoState;
  if (look.active)
    option.state |= QStyle::State_Active;
  else
    option.state &= ~QStyle::State_Active;
  option.palette.setCurrentColorGroup(look.active ? QPalette::Active : QPalette::Inactive);
  return option;
}

}  // namespace

void draw_caption(QPainter& painter, const QWidget* widget, const QRect& bar, const CaptionLook& look) {
  QStyleOptionTitleBar option = option_of(widget, bar, look);
  widget->style()->drawComplexControl(QStyle::CC_TitleBar, &option, &painter, widget);
}

WPARAM caption_command_at(const QWidget* widget, const QRect& bar, const CaptionLook& look, QPoint at) {
  if (!bar.contains(at)) return 0;
  QStyleOptionTitleBar option = option_of(widget, bar, look);
  switch (widget->style()->hitTestComplexControl(QStyle::CC_TitleBar, &option, at, widget)) {
    case QStyle::SC_TitleBarMinButton:
      return SC_MINIMIZE;
    case QStyle::SC_TitleBarMaxButton:
      return SC_MAXIMIZE;
    case QStyle::SC_TitleBarNormalButton:
      return look.minimized || look.maximized ? SC_RESTORE : 0;
    case QStyle::SC_TitleBarCloseButton:
      return (look.style & WS_SYSMENU) ? SC_CLOSE : 0;
    default:
      return 0;
  }
}

}  // namespace win::detail
