// The button pictures of the Browsers toolbar: a browser's icon is the
// one named by the desktop entry whose program is the browser's file
// name (the application folders are read; nothing is run), taken from
// the icon theme at 32 x 32 and shrunk into the 16-pixel-high button
// picture by averaging 2 x 2 blocks.
#include "app/windows/builtin_toolbars.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <cstdlib>

#include "platform/qt/bitmaps.h"
#include "platform/qt/device_context.h"
#include "platform/qt/drawing.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/named_bitmaps.h"

namespace {

constexpr int kIconSize = 32;
// The shrunk icon is 16 columns wide, which leaves one column of the blank button free on each
// side.
constexpr int kButtonWidth = 18;
constexpr int kButtonHeight = 16;

// The user's own folder comes first, so its entries are found before the system's. An empty
// variable counts as unset, and with neither home variable set only the system folders remain.
QStringList data_folders() {
  QStringList folders;
  const char* home = std::getenv("XDG_DATA_HOME");
  if (home && *home)
    folders << QString::fromLocal8Bit(home);
  else if (const char* user = std::getenv("HOME"))
    folders << QString::fromLocal8Bit(user) + QStringLiteral("/.local/share");
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  QString list = dirs && *dirs ? QString::fromLocal8Bit(dirs) : QStringLiteral("/usr/local/share:/usr/share");
  folders << list.split(QLatin1Char(':'), Qt::SkipEmptyParts);
  return folders;
}

// The program named first on an Exec line (quotes taken off, field codes
// ignored).
QString exec_program(const QString& exec) {
  // A quoted program may contain spaces: "/opt/my app/run" %u gives /opt/my app/run, while viewer
  // %u gives viewer. If the closing quote is missing, the rest of the line is taken.
  QString line = exec.trimmed();
  if (line.startsWith(QLatin1Char('"'))) {
    int end = line.indexOf(QLatin1Char('"'), 1);
    return end > 0 ? line.mid(1, end - 1) : line.mid(1);
  }
  return line.section(QLatin1Char(' '), 0, 0);
}

// The Icon of the desktop entry whose program has the file name.
QString desktop_icon_for(const QString& fileName) {
  for (const QString& folder : data_folders()) {
    QDirIterator it(folder + QStringLiteral("/applications"), {QStringLiteral("*.desktop")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile file(it.next());
      if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
      QTextStream in(&file);
      // Other groups of an entry, such as its actions, can have Exec and Icon lines of their own.
      // The flag is set anew at each group heading, so those lines do not replace the main ones.
      bool mainGroup = false;
      QString exec;
      QString icon;
      while (!in.atEnd()) {
        QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
          mainGroup = line == QStringLiteral("[Desktop Entry]");
          continue;
        }
        if (!mainGroup) continue;
        if (line.startsWith(QStringLiteral("Exec="))) exec = line.mid(5);
        if (line.startsWith(QStringLiteral("Icon="))) icon = line.mid(5).trimmed();
      }
      // The test waits for the end of the file because the two keys may come in either order. Only
      // file names are compared, so /usr/bin/viewer matches viewer. An entry without an icon does
      // not end the search.
      if (!icon.isEmpty() && QFileInfo(exec_program(exec)).fileName() == fileName) return icon;
    }
  }
  return {};
}

// The icon's picture: a path as it is, else the theme's 32-pixel (or
// largest) PNG of that name, else the pixmaps folder's.
QImage icon_picture(const QString& icon) {
  // A file that cannot be loaded gives a null image, which icon_button_image turns into a null
  // bitmap.
  if (QFileInfo(icon).isAbsolute()) return QImage(icon);
  const QString png = icon + QStringLiteral(".png");
  // All folders are tried for the exact size first, so a 32-pixel icon in a later folder wins over
  // a larger one in an earlier folder.
  for (const QString& folder : data_folders()) {
    QImage exact(folder + QStringLiteral("/icons/hicolor/32x32/apps/") + png);
    if (!exact.isNull()) return exact;
  }
  QImage best;
  for (const QString& folder : data_folders()) {
    QDirIterator it(folder + QStringLiteral("/icons/hicolor"), {png}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QImage candidate(it.next());
      // Only a wider picture replaces the best so far; of two equally wide ones the first found
      // stays. Widths of 48, 16 and 256 end with 256.
      if (!candidate.isNull() && candidate.width() > best.width()) best = candidate;
    }
    QImage pixmap(folder + QStringLiteral("/pixmaps/") + png);
    // The pixmap counts only while no picture has been found, but a later folder can still replace
    // it: a 48-pixel pixmap gives way to a 64-pixel theme icon, not to a 24-pixel one.
    if (best.isNull() && !pixmap.isNull()) best = pixmap;
  }
  return best;
}

std::vector<uint32_t> bitmap_pixels(win::HBITMAP bitmap, int width, int height) {
  // Without a bitmap the result is plain grey, so callers get width times height pixels in either
  // case.
  std::vector<uint32_t> pixels(static_cast<size_t>(width * height), 0xC0C0C0);
  if (!bitmap) return pixels;
  win::HDC dc = win::create_compatible_dc(win::HDC());
  win::HBITMAP old = win::select_object(dc, bitmap);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      win::COLORREF c = win::get_pixel(dc, x, y);
      // A COLORREF has red in its lowest byte, while these pixels have it in the highest of three:
      // pure red 0x0000FF becomes 0xFF0000.
      pixels[static_cast<size_t>(y * width + x)] = (win::get_r_value(c) << 16) | (win::get_g_value(c) << 8) | win::get_b_value(c);
    }
  // The bitmap has to be out of the device context before the context goes, and before the caller
  // deletes the bitmap.
  win::select_object(dc, old);
  win::delete_dc(dc);
  return pixels;
}

}  // namespace

std::vector<uint32_t> shrink_icon_pixels(const std::vector<uint32_t>& icon32, const std::vector<uint32_t>& blank) {
  std::vector<uint32_t> out = blank;
  // A blank of another size is cut or filled up with grey to 18 x 16 pixels. The icon must hold
  // the full 32 x 32, as the loops read up to index 1023.
  out.resize(static_cast<size_t>(kButtonWidth * kButtonHeight), 0xC0C0C0);
  for (int j = 0; j < kButtonHeight; ++j)
    for (int i = 0; i < 16; ++i) {
      uint32_t r = 0, g = 0, b = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          // For row 2 and column 3 of the button the four source pixels are 134, 135, 166 and 167,
          // and their average goes to index 40.
          uint32_t p = icon32[static_cast<size_t>((2 * j + dy) * kIconSize + 2 * i + dx)];
          r += (p >> 16) & 0xFF;
          g += (p >> 8) & 0xFF;
          b += p & 0xFF;
        }
      // The division drops the remainder: channel values of 255, 255, 0 and 0 give 127.
      out[static_cast<size_t>(j * kButtonWidth + 1 + i)] = ((r / 4) << 16) | ((g / 4) << 8) | (b / 4);
    }
  return out;
}

win::HBITMAP icon_button_image(const char* program) {
  // A null bitmap is the answer whenever a stage finds nothing: no program, no matching entry or
  // no loadable picture.
  if (!program || !*program) return win::HBITMAP();
  QString icon = desktop_icon_for(QFileInfo(QString::fromLocal8Bit(program)).fileName());
  if (icon.isEmpty()) return win::HBITMAP();
  QImage picture = icon_picture(icon);
  if (picture.isNull()) return win::HBITMAP();
  // The icon drawn over the blank 32 x 32 picture (its ground shows where
  // the icon is clear).
  win::HBITMAP blank32 = win::load_bitmap(win::kInstance, "blank32x32");
  std::vector<uint32_t> ground = bitmap_pixels(blank32, kIconSize, kIconSize);
  if (blank32) win::delete_object(blank32);
  QImage canvas(kIconSize, kIconSize, QImage::Format_RGB32);
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) canvas.setPixel(x, y, 0xFF000000u | ground[static_cast<size_t>(y * kIconSize + x)]);
  {
    // Drawing into the rectangle scales a picture of any size to 32 x 32. The block ends the
    // painter before the canvas is read.
    QPainter painter(&canvas);
    painter.drawImage(QRect(0, 0, kIconSize, kIconSize), picture);
  }
  std::vector<uint32_t> icon32(static_cast<size_t>(kIconSize * kIconSize));
  // The mask takes off the alpha byte, so the pixels have the same form as those from
  // bitmap_pixels.
  for (int y = 0; y < kIconSize; ++y)
    for (int x = 0; x < kIconSize; ++x) icon32[static_cast<size_t>(y * kIconSize + x)] = canvas.pixel(x, y) & 0xFFFFFF;
  win::HBITMAP blank = win::load_bitmap(win::kInstance, "blank16x18");
  std::vector<uint32_t> base = bitmap_pixels(blank, kButtonWidth, kButtonHeight);
  if (blank) win::delete_object(blank);
  std::vector<uint32_t> shrunk = shrink_icon_pixels(icon32, base);
  return win::create_bitmap(kButtonWidth, kButtonHeight, 1, 32, shrunk.data(), shrunk.size() * sizeof(uint32_t));
}
