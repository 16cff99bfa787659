// make-bitmaps GLYPHS FOLDER: draws each picture the glyph list names into
// FOLDER/<name>.png (see data/bitmaps/glyphs.txt for the lines' form).
// Texts are drawn black in DejaVu Sans Bold, as large as fits, on a clear
// ground (toolbar cells and picture-button faces on the button face);
// icons come from the Tango icon theme, scaled to the size; "draw" lines
// paint shapes (drawn_picture.h) on the button face, and a strip's cells
// are pictures drawn earlier in the list.  Answers 0, or 1 after naming
// the first line it could not draw.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

#include "drawn_picture.h"

namespace {

constexpr const char* kIconTheme = "/usr/share/icons/Tango";

// The largest bold font whose text fits the box.
QFont fitting_font(const QString& text, const QSize& box) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  font.setKerning(false);
  for (int px = box.height(); px > 1; --px) {
    font.setPixelSize(px);
    QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) <= box.width() && metrics.height() <= box.height() + px / 3) return font;
  }
  font.setPixelSize(1);
  return font;
}

void draw_text(QPainter& painter, const QString& text, const QRect& box) {
  painter.setFont(fitting_font(text, box.size()));
  painter.drawText(box, Qt::AlignCenter, text);
}

// The part of its picture a dialog's picture button shows: the button is
// as large as the picture, and its frame takes 5 pixels of the width and
// 6 of the height.
QRect shown_part(const QRect& picture) { return picture.adjusted(0, 0, -5, -6); }

// The largest PNG of the theme with that name.
QString icon_file(const QString& name) {
  QString best;
  qint64 bestSize = -1;
  QDirIterator it(QString::fromLatin1(kIconTheme), {name + QStringLiteral(".png")}, QDir::Files,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    QString path = it.next();
    QImage probe(path);
    if (probe.isNull() || probe.width() <= bestSize) continue;
    bestSize = probe.width();
    best = path;
  }
  return best;
}

// A toolbar's strip: the named pictures side by side, one cell of the
// width divided by their count each, on the button face.
bool draw_strip(int width, int height, const QStringList& names, const QString& folder, const QString& file) {
  QImage strip(width, height, QImage::Format_ARGB32);
  strip.fill(QColor(192, 192, 192));
  const int cell = width / static_cast<int>(names.size());
  QPainter painter(&strip);
  for (int i = 0; i < names.size(); ++i) {
    QImage picture(folder + QLatin1Char('/') + names[i] + QStringLiteral(".png"));
    if (picture.isNull() || picture.width() > cell || picture.height() > height) return false;
    painter.drawImage(i * cell, 0, picture);
  }
  painter.end();
  return strip.save(file);
}

bool draw_line(const QStringList& words, const QString& folder) {
  if (words.size() < 5) return false;
  bool okW = false, okH = false;
  int width = words[1].toInt(&okW);
  int height = words[2].toInt(&okH);
  if (!okW || !okH || width <= 0 || height <= 0) return false;
  const QString& kind = words[3];
  const QString file = folder + QLatin1Char('/') + words[0] + QStringLiteral(".png");
  if (kind == QLatin1String("same")) {
    QImage earlier(folder + QLatin1Char('/') + words[4] + QStringLiteral(".png"));
    return !earlier.isNull() && earlier.size() == QSize(width, height) && earlier.save(file);
  }
  if (kind == QLatin1String("strip")) return draw_strip(width, height, words.mid(4), folder, file);
  QStringList texts = words.mid(4);
  for (QString& text : texts) text.replace(QLatin1Char('_'), QLatin1Char(' '));
  QImage image(width, height, QImage::Format_ARGB32);
  // Toolbar cells and button faces sit on the button face; the others on
  // nothing.
  const bool onFace =
      kind == QLatin1String("cells") || kind == QLatin1String("face") || kind == QLatin1String("draw");
  image.fill(onFace ? QColor(192, 192, 192) : QColor(Qt::transparent));
  QPainter painter(&image);
  painter.setPen(Qt::black);
  if (kind == QLatin1String("text")) {
    draw_text(painter, texts.join(QLatin1Char(' ')), image.rect());
  } else if (kind == QLatin1String("cells")) {
    int cell = width / static_cast<int>(texts.size());
    for (int i = 0; i < texts.size(); ++i) draw_text(painter, texts[i], QRect(i * cell, 0, cell, height));
  } else if (kind == QLatin1String("face")) {
    draw_text(painter, texts.join(QLatin1Char(' ')), shown_part(image.rect()));
  } else if (kind == QLatin1String("draw")) {
    painter.end();
    if (!draw_shapes(image, words.mid(4))) return false;
  } else if (kind == QLatin1String("icon")) {
    QString iconPath = icon_file(texts[0]);
    if (iconPath.isEmpty()) return false;
    painter.drawImage(image.rect(), QImage(iconPath));
  } else {
    return false;
  }
  if (painter.isActive()) painter.end();
  return image.save(file);
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  if (argc != 3) {
    std::fputs("usage: make-bitmaps GLYPHS FOLDER\n", stderr);
    return 1;
  }
  QFile list(QString::fromLocal8Bit(argv[1]));
  if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
    std::fprintf(stderr, "make-bitmaps: cannot read %s\n", argv[1]);
    return 1;
  }
  QString folder = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(folder);
  QTextStream in(&list);
  int number = 0;
  while (!in.atEnd()) {
    QString line = in.readLine();
    ++number;
    QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) continue;
    if (!draw_line(trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts), folder)) {
      std::fprintf(stderr, "make-bitmaps: %s:%d: cannot draw \"%s\"\n", argv[1], number, line.toLocal8Bit().constData());
      return 1;
    }
  }
  return 0;
}
