/*
 * Gives the standard icon numbers pictures drawn by the application's Qt style. One function-local
 * table owns the images behind the icon handles; a second maps each number already drawn to its
 * handle, so load_icon looks there before it draws. Pictures passed to add_icon join the first
 * table, and icon_image looks up both kinds alike.
 */
#include "platform/qt/icons.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

#include <map>
#include <memory>

#include "platform/qt/handle_table.h"

namespace win {
namespace {

HandleTable<QImage, HICON>& icon_table() {
  static HandleTable<QImage, HICON> table;
  return table;
}

std::map<uintptr_t, HICON>& system_icons() {
  static std::map<uintptr_t, HICON> table;
  return table;
}

}  // namespace

HICON load_icon(uintptr_t, uintptr_t id) {
  if (auto it = system_icons().find(id); it != system_icons().end()) return it->second;
  QStyle::StandardPixmap kind;
  switch (id) {
    case IDI_APPLICATION:
      kind = QStyle::SP_DesktopIcon;
      break;
    case IDI_ERROR:
      kind = QStyle::SP_MessageBoxCritical;
      break;
    case IDI_QUESTION:
      kind = QStyle::SP_MessageBoxQuestion;
      break;
    case IDI_WARNING:
      kind = QStyle::SP_MessageBoxWarning;
      break;
    case IDI_INFORMATION:
      kind = QStyle::SP_MessageBoxInformation;
      break;
    default:
      return HICON();
  }
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  if (QApplication::style()) {
    QImage drawn = QApplication::style()->standardIcon(kind).pixmap(32, 32).toImage();
    // At a device pixel ratio of 2 the pixmap may hold 64 x 64 pixels, so it is scaled back to 32
    // x 32. With no picture from the style, the transparent square stays.
    if (!drawn.isNull()) image = drawn.scaled(32, 32).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  HICON icon = icon_table().add(std::make_unique<QImage>(image));
  system_icons()[id] = icon;
  return icon;
}

namespace detail {
const QImage* icon_image(HICON icon) { return icon_table().get(icon); }
HICON add_icon(const QImage& image) {
  return icon_table().add(std::make_unique<QImage>(image.convertToFormat(QImage::Format_ARGB32_Premultiplied)));
}
}  // namespace detail

}  // namespace win
