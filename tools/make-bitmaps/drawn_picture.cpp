/*
 * Draws a list of shapes, each written as a word like "line:0,0,9,0,red", onto an image. A word is
 * split into its kind and its comma-separated arguments, and draw_shape hands these to the
 * function for that kind, which checks them before it paints. All shapes share one painter: each
 * sets the pen and brush it needs, and those that turn antialiasing on turn it off again, so that
 * plain lines and boxes stay sharp. Later shapes paint over earlier ones.
 */
#include "drawn_picture.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QVector>

#include <cmath>

namespace {

struct Shape {
  QString kind;
  QStringList args;
};

// The first colon splits the word, so a text shape may hold more of them. A word without a colon
// becomes a kind with no arguments, which the drawing functions refuse.
Shape split_shape(const QString& word) {
  int colon = word.indexOf(QLatin1Char(':'));
  if (colon < 0) return {word, {}};
  return {word.left(colon), word.mid(colon + 1).split(QLatin1Char(','))};
}

// Appends count numbers starting at args[first]. The size test comes first so that a short list is
// refused before it is indexed.
bool to_ints(const QStringList& args, int first, int count, QVector<int>& out) {
  if (args.size() < first + count) return false;
  for (int i = first; i < first + count; ++i) {
    bool ok = false;
    out.append(args[i].toInt(&ok));
    if (!ok) return false;
  }
  return true;
}

// "none" is no colour at all; an unknown name fails the line.
bool to_colour(const QString& text, QColor& colour) {
  if (text == QLatin1String("none")) {
    // An invalid QColor stands for none from here on; box and set_colours leave out the part it
    // would have painted.
    colour = QColor();
    return true;
  }
  colour = QColor::fromString(text);
  return colour.isValid();
}

void set_colours(QPainter& painter, const QColor& fill, const QColor& line) {
  painter.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
  painter.setPen(line.isValid() ? QPen(line, 1) : QPen(Qt::NoPen));
}

// A W x H box whose outline lies on its outer pixels.
void box(QPainter& painter, int x, int y, int w, int h, const QColor& fill, const QColor& line) {
  if (fill.isValid()) painter.fillRect(x, y, w, h, fill);
  if (!line.isValid()) return;
  painter.setPen(QPen(line, 1));
  painter.setBrush(Qt::NoBrush);
  // A pen one pixel wide makes drawRect cover one pixel more than the size it is given. For a box
  // of 10 x 5 at 0,0 it gets 9 x 4 and paints columns 0 to 9 and rows 0 to 4.
  painter.drawRect(x, y, w - 1, h - 1);
}

// The arguments are x, y, width, height, fill and an optional outline. Without the sixth, line
// stays invalid and no outline is drawn.
bool draw_box(QPainter& painter, const QStringList& args, bool round) {
  QVector<int> v;
  QColor fill, line;
  if (!to_ints(args, 0, 4, v) || args.size() < 5 || !to_colour(args[4], fill)) return false;
  if (args.size() > 5 && !to_colour(args[5], line)) return false;
  if (!round) {
    box(painter, v[0], v[1], v[2], v[3], fill, line);
    return true;
  }
  painter.setRenderHint(QPainter::Antialiasing, true);
  set_colours(painter, fill, line);
  // The half pixel in and the size less one keep the outline inside the box: for 10 x 10 at 0,0
  // the curve runs from 0.5 to 9.5, and the pen reaches 0 and 10.
  painter.drawEllipse(QRectF(v[0] + 0.5, v[1] + 0.5, v[2] - 1, v[3] - 1));
  painter.setRenderHint(QPainter::Antialiasing, false);
  return true;
}

bool draw_line(QPainter& painter, const QStringList& args, bool dashed) {
  QVector<int> v;
  QColor colour;
  if (!to_ints(args, 0, 4, v) || args.size() < 5 || !to_colour(args[4], colour)) return false;
  if (!dashed) {
    painter.setPen(QPen(colour, 1));
    painter.drawLine(v[0], v[1], v[2], v[3]);
    return true;
  }
  // Steps count pixels along the longer axis, and every second one is painted. From 0,0 to 6,3
  // there are 6 steps, with dots at 0,0, 2,1, 4,2 and 6,3. With an odd number of steps the second
  // end stays unpainted; with none, a single dot is drawn and the division is avoided.
  int steps = std::max(std::abs(v[2] - v[0]), std::abs(v[3] - v[1]));
  for (int i = 0; i <= steps; i += 2) {
    int x = steps ? v[0] + (v[2] - v[0]) * i / steps : v[0];
    int y = steps ? v[1] + (v[3] - v[1]) * i / steps : v[1];
    painter.fillRect(x, y, 1, 1, colour);
  }
  return true;
}

// The head is a filled triangle three pixels deep at the second end.
bool draw_arrow(QPainter& painter, const QStringList& args) {
  QVector<int> v;
  QColor colour;
  if (!to_ints(args, 0, 4, v) || args.size() < 5 || !to_colour(args[4], colour)) return false;
  const double dx = v[2] - v[0], dy = v[3] - v[1];
  const double length = std::hypot(dx, dy);
  // The ends are whole numbers, so this refuses just the case where they coincide and there is no
  // direction to divide by.
  if (length < 1) return false;
  const double ux = dx / length, uy = dy / length;
  const QPointF tip(v[2] + 0.5, v[3] + 0.5);
  // The head reaches 4 back from the tip and 3.5 to either side. An arrow from 0,5 to 10,5 has its
  // tip at 10.5,5.5, its base at 6.5,5.5 and its corners at 6.5,9 and 6.5,2. The shaft ends at the
  // base, so it does not blunt the tip.
  const QPointF base = tip - QPointF(ux * 4, uy * 4);
  const QPointF side(-uy * 3.5, ux * 3.5);
  painter.setPen(QPen(colour, 1));
  painter.drawLine(QPointF(v[0] + 0.5, v[1] + 0.5), base);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  painter.setBrush(colour);
  painter.drawPolygon(QPolygonF({tip, base + side, base - side}));
  painter.setRenderHint(QPainter::Antialiasing, false);
  return true;
}

// The colours come first here because the number of points varies. Eight arguments are the least,
// two colours and three points, and an odd count would leave a point without its y.
bool draw_polygon(QPainter& painter, const QStringList& args) {
  QColor fill, line;
  if (args.size() < 8 || args.size() % 2 != 0 || !to_colour(args[0], fill) || !to_colour(args[1], line)) return false;
  QVector<int> v;
  if (!to_ints(args, 2, static_cast<int>(args.size()) - 2, v)) return false;
  QPolygonF points;
  // Half a pixel moves each corner from the edge of its pixel to the centre.
  for (int i = 0; i + 1 < v.size(); i += 2) points << QPointF(v[i] + 0.5, v[i + 1] + 0.5);
  painter.setRenderHint(QPainter::Antialiasing, true);
  set_colours(painter, fill, line);
  painter.drawPolygon(points);
  painter.setRenderHint(QPainter::Antialiasing, false);
  return true;
}

// The arguments are x, y, columns, rows, the inner width and height of a cell, then the line
// colour before the fill, the reverse of a box.
bool draw_grid(QPainter& painter, const QStringList& args) {
  QVector<int> v;
  QColor line, fill;
  if (!to_ints(args, 0, 6, v) || args.size() < 8 || !to_colour(args[6], line) || !to_colour(args[7], fill)) return false;
  const int x = v[0], y = v[1], cols = v[2], rows = v[3], cw = v[4], ch = v[5];
  if (cols < 1 || rows < 1) return false;
  // Each cell takes its inner size plus one line, and one more line closes the grid. Three columns
  // of 4 give 3 * 5 + 1 = 16 pixels, with lines at 0, 5, 10 and 15.
  const int w = cols * (cw + 1) + 1, h = rows * (ch + 1) + 1;
  box(painter, x, y, w, h, fill, line);
  painter.setPen(QPen(line, 1));
  // The loops leave out the outer edges, which box has drawn.
  for (int c = 1; c < cols; ++c) painter.drawLine(x + c * (cw + 1), y, x + c * (cw + 1), y + h - 1);
  for (int r = 1; r < rows; ++r) painter.drawLine(x, y + r * (ch + 1), x + w - 1, y + r * (ch + 1));
  return true;
}

// The largest font of the style whose text fits the box.
QFont styled_font(const QString& style, const QString& text, const QSize& room) {
  // "m" wins over "s" when a style has both; letters not asked for here have no effect.
  QFont font(style.contains(QLatin1Char('m')) ? QStringLiteral("DejaVu Sans Mono")
             : style.contains(QLatin1Char('s')) ? QStringLiteral("DejaVu Serif")
                                                : QStringLiteral("DejaVu Sans"));
  font.setBold(style.contains(QLatin1Char('b')));
  font.setItalic(style.contains(QLatin1Char('i')));
  font.setUnderline(style.contains(QLatin1Char('u')));
  font.setKerning(false);
  // Sizes are tried downwards from two above the room's height, so the first that fits is the
  // largest. The ascent may exceed the height by one pixel. If nothing down to 2 fits, size 1 is
  // returned untested.
  for (int px = room.height() + 2; px > 1; --px) {
    font.setPixelSize(px);
    QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(text) <= room.width() && metrics.ascent() <= room.height() + 1) return font;
  }
  font.setPixelSize(1);
  return font;
}

bool draw_text(QPainter& painter, const QStringList& args) {
  QVector<int> v;
  QColor colour;
  if (!to_ints(args, 0, 4, v) || args.size() < 7 || !to_colour(args[4], colour)) return false;
  // The text may hold commas of its own.
  QString text = args.mid(6).join(QLatin1Char(','));
  // An underscore stands for a space, so it cannot be drawn itself. "text:0,0,40,10,black,b,a_b,c"
  // draws "a b,c" in bold.
  text.replace(QLatin1Char('_'), QLatin1Char(' '));
  const QRect room(v[0], v[1], v[2], v[3]);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.setFont(styled_font(args[5], text, room.size()));
  painter.setPen(colour);
  painter.drawText(room, Qt::AlignCenter, text);
  return true;
}

bool draw_shape(QPainter& painter, const Shape& shape) {
  if (shape.kind == QLatin1String("rect")) return draw_box(painter, shape.args, false);
  if (shape.kind == QLatin1String("ellipse")) return draw_box(painter, shape.args, true);
  if (shape.kind == QLatin1String("line")) return draw_line(painter, shape.args, false);
  if (shape.kind == QLatin1String("dash")) return draw_line(painter, shape.args, true);
  if (shape.kind == QLatin1String("arrow")) return draw_arrow(painter, shape.args);
  if (shape.kind == QLatin1String("poly")) return draw_polygon(painter, shape.args);
  if (shape.kind == QLatin1String("grid")) return draw_grid(painter, shape.args);
  if (shape.kind == QLatin1String("text")) return draw_text(painter, shape.args);
  return false;
}

}  // namespace

// Stops at the first shape that cannot be read or drawn and returns false; the shapes before it
// remain on the image.
bool draw_shapes(QImage& image, const QStringList& shapes) {
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const QString& word : shapes)
    if (!draw_shape(painter, split_shape(word))) return false;
  return true;
}
