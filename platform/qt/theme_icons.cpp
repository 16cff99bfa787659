/*
 * Turns icons of the desktop theme into button bitmaps. Every look-up goes through theme_icon,
 * whose null icon stands for a missing name or picture; load_theme_bitmap then renders, optionally
 * greys, and paints the icon over an opaque face. The fallback set-up changes Qt's process-wide
 * theme settings, which those look-ups depend on.
 */
#include "platform/qt/theme_icons.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QStringList>

#include "platform/qt/gdi_object_data.h"

namespace win {
namespace {

constexpr int kIconSide = 16;
constexpr QRgb kButtonFace = qRgb(192, 192, 192);

QIcon theme_icon(const char* name) {
  if (!name || !*name) return QIcon();
  QString text = QString::fromLatin1(name);
  if (!QIcon::hasThemeIcon(text)) return QIcon();
  return QIcon::fromTheme(text);
}

// Grey of the same lightness, halfway to the face; alpha kept.
QImage greyed(QImage icon) {
  // This format keeps colours unmultiplied by alpha, so they can be averaged on their own, and
  // gives the four bytes per pixel the loop needs.
  icon = icon.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < icon.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(icon.scanLine(y));
    for (int x = 0; x < icon.width(); ++x) {
      // Black becomes 96 and white 223, so the contrast is halved.
      int grey = (qGray(row[x]) + qRed(kButtonFace)) / 2;
      row[x] = qRgba(grey, grey, grey, qAlpha(row[x]));
    }
  }
  return icon;
}

}  // namespace

void use_icon_theme_fallback() {
  QIcon::setFallbackThemeName(QString::fromLatin1(kFallbackIconTheme));
  // The offscreen platform searches no system folder and names no theme.
  QStringList paths = QIcon::themeSearchPaths();
  for (const QString& folder :
       QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory))
    if (!paths.contains(folder)) paths.append(folder);
  QIcon::setThemeSearchPaths(paths);
  if (QIcon::themeName().isEmpty()) QIcon::setThemeName(QStringLiteral("hicolor"));
}

bool has_theme_icon(const char* name) { return !theme_icon(name).isNull(); }

HBITMAP load_theme_bitmap(const char* name, int width, int height, ThemeLook look) {
  QIcon icon = theme_icon(name);
  // A smaller button would give the centred icon a negative offset. In a 24 x 22 button it starts
  // at (4, 3).
  if (icon.isNull() || width < kIconSide || height < kIconSide) return HBITMAP();
  QImage picture = icon.pixmap(kIconSide, kIconSide).toImage();
  if (picture.isNull()) return HBITMAP();
  if (look == ThemeLook::Greyed) picture = greyed(picture);
  detail::BitmapData data;
  data.image = QImage(width, height, QImage::Format_RGB32);
  data.image.fill(QColor(kButtonFace));
  QPainter painter(&data.image);
  painter.drawImage(QRect((width - kIconSide) / 2, (height - kIconSide) / 2, kIconSide, kIconSide), picture);
  // The painter must release the image before its data is moved into the object table.
  painter.end();
  return detail::add_object<HBITMAP>(std::move(data));
}

}  // namespace win
