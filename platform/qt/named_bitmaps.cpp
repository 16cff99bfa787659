/*
 * Turns picture files and built-in arrow shapes into bitmap and icon handles. Bitmaps and icons by
 * name share one lookup, which refuses anything that is not a plain file name and answers a null
 * image on failure, so that callers test only for null. A bitmap is made anew on each call, while
 * icons are kept in a table by name. The system arrows are one triangle, turned as needed.
 */
#include "platform/qt/named_bitmaps.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <map>
#include <string>

#include "platform/qt/gdi_object_data.h"
#include "platform/qt/icons.h"

namespace win {
namespace {

std::string& folder_override() {
  static std::string folder;
  return folder;
}

// RGB32 has no alpha channel, so transparency in the file is lost here; load_named_icon passes its
// picture on unconverted.
HBITMAP from_image(QImage image) {
  detail::BitmapData data;
  data.image = image.convertToFormat(QImage::Format_RGB32);
  return detail::add_object<HBITMAP>(std::move(data));
}

// The picture of the name; null when absent, unreadable or not a name.
QImage named_picture(const char* name) {
  if (!name || !*name) return QImage();
  QString name_text = QString::fromLatin1(name);
  // A name is one file name, never a path.
  if (name_text.contains(QLatin1Char('/')) || name_text.contains(QLatin1Char('\\')) || name_text.startsWith(QLatin1Char('.')))
    return QImage();
  QString folder = folder_override().empty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/data/bitmaps")
                                             : QString::fromStdString(folder_override());
  return QImage(folder + QLatin1Char('/') + name_text + QStringLiteral(".png"));
}

}  // namespace

HBITMAP load_bitmap(uintptr_t, const char* name) {
  QImage image = named_picture(name);
  if (image.isNull()) return HBITMAP();
  return from_image(image);
}

HICON load_named_icon(uintptr_t, const char* name) {
  static std::map<std::string, HICON> made;
  if (!name) return HICON();
  if (auto it = made.find(name); it != made.end()) return it->second;
  QImage image = named_picture(name);
  if (image.isNull()) return HICON();
  HICON icon = detail::add_icon(image);
  // Only successes are remembered, so a name whose picture was missing is looked up again on the
  // next call.
  made[name] = icon;
  return icon;
}

HBITMAP load_system_bitmap(uintptr_t id) {
  // A grey button face with a black triangle pointing the arrow's way.
  QPolygon up({QPoint(8, 5), QPoint(12, 10), QPoint(4, 10)});
  // The turn is applied before the shift that brings the triangle back into the 17 x 17 square:
  // for OBM_RGARROW a point (x, y) becomes (17 - y, x), so the tip (8, 5) lands on (12, 8).
  QTransform turn;
  switch (id) {
    case OBM_UPARROW:
      break;
    case OBM_DNARROW:
      turn.translate(17, 17).rotate(180);
      break;
    case OBM_RGARROW:
      turn.translate(17, 0).rotate(90);
      break;
    case OBM_LFARROW:
      turn.translate(0, 17).rotate(-90);
      break;
    default:
      return HBITMAP();
  }
  QImage image(17, 17, QImage::Format_RGB32);
  image.fill(QColor(192, 192, 192));
  QPainter p(&image);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawPolygon(turn.map(up));
  p.end();
  return from_image(image);
}

namespace test {
void set_bitmap_folder(const std::string& folder) { folder_override() = folder; }
}  // namespace test

}  // namespace win
