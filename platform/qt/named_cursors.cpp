/*
 * Answers cursor handles by name from a table, making a cursor on first use either from a Qt shape
 * or from a picture file with its hot spot. Failures are not stored, so a missing picture is tried
 * again on the next call.
 */
#include "platform/qt/named_cursors.h"

#include <QCoreApplication>
#include <QCursor>
#include <QImage>
#include <QPixmap>

#include <map>

#include "platform/qt/cursors.h"

namespace win {
namespace {

std::string& folder_override() {
  static std::string folder;
  return folder;
}

std::map<std::string, HCURSOR>& loaded() {
  static std::map<std::string, HCURSOR> table;
  return table;
}

HCURSOR make_named(const std::string& name) {
  if (name == "LeftRightDrag") return detail::make_cursor(QCursor(Qt::SplitHCursor));
  if (name == "UpDownDrag") return detail::make_cursor(QCursor(Qt::SplitVCursor));
  // A name is one file name, never a path.
  if (name.empty() || name[0] == '.' || name.find_first_of("/\\") != std::string::npos) return HCURSOR();
  QString folder = folder_override().empty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/data/cursors")
                                             : QString::fromStdString(folder_override());
  QImage image(folder + QLatin1Char('/') + QString::fromLatin1(name.c_str()) + QStringLiteral(".png"));
  if (image.isNull()) return HCURSOR();
  // The centre stands unless the text gives two whole numbers inside the picture. In a 32 x 32
  // picture "3, 4" gives 3, 4, while "32, 4" is out of range and leaves 16, 16.
  int x = image.width() / 2;
  int y = image.height() / 2;
  QStringList hot = image.text(QStringLiteral("HotSpot")).split(QLatin1Char(','));
  if (hot.size() == 2) {
    bool ok_x = false;
    bool ok_y = false;
    int hx = hot[0].trimmed().toInt(&ok_x);
    int hy = hot[1].trimmed().toInt(&ok_y);
    if (ok_x && ok_y && hx >= 0 && hy >= 0 && hx < image.width() && hy < image.height()) {
      x = hx;
      y = hy;
    }
  }
  return detail::make_cursor(QCursor(QPixmap::fromImage(image), x, y));
}

}  // namespace

HCURSOR load_named_cursor(uintptr_t, const char* name) {
  // A null name becomes the empty key, which make_named refuses.
  std::string key = name ? name : "";
  auto it = loaded().find(key);
  // A stored handle counts only while it still has a Qt cursor behind it; otherwise the cursor is
  // made again and replaces the entry.
  if (it != loaded().end() && detail::qt_cursor(it->second)) return it->second;
  HCURSOR cursor = make_named(key);
  if (cursor) loaded()[key] = cursor;
  return cursor;
}

namespace test {
void set_cursor_folder(const std::string& folder) { folder_override() = folder; }
}  // namespace test

}  // namespace win
