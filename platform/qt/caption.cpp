#include "platform/qt/caption.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <vector>

#include "platform/qt/messages.h"
#include "platform/qt/system_values.h"

namespace win::detail {
namespace {

enum class Glyph { minimize, maximize, restore, close };

struct CaptionButton {
  WPARAM command;
  Glyph glyph;
  QRect rect;
};

// The buttons at the right end of the bar, right to left: close, then a
// gap of two pixels, then maximise (or restore) and minimise (or restore)
// side by side.  A button shows only when the window's style asks for it.
std::vector<CaptionButton> caption_buttons(const QRect& bar, const CaptionLook& look) {
  std::vector<CaptionButton> buttons;
  const int height = bar.height() - 4, width = height + 2;
  if (height < 4) return buttons;
  QRect slot(bar.right() - 1 - width, bar.top() + 2, width, height);
  auto add = [&](WPARAM command, Glyph glyph) {
    buttons.push_back({command, glyph, slot});
    slot.translate(-width, 0);
  };
  if (look.style & WS_SYSMENU) {
    add(SC_CLOSE, Glyph::close);
    slot.translate(-2, 0);
  }
  if (look.style & WS_MAXIMIZEBOX) {
    if (look.maximized)
      add(SC_RESTORE, Glyph::restore);
    else
      add(SC_MAXIMIZE, Glyph::maximize);
  }
  if (look.style & WS_MINIMIZEBOX) {
    if (look.minimized)
      add(SC_RESTORE, Glyph::restore);
    else
      add(SC_MINIMIZE, Glyph::minimize);
  }
  return buttons;
}

// A window outline with a thick top edge, as the maximise and restore
// glyphs draw it.
void draw_window_glyph(QPainter& p, const QRect& r, const QColor& ink) {
  p.fillRect(r.left(), r.top(), r.width(), 2, ink);
  p.fillRect(r.left(), r.bottom(), r.width(), 1, ink);
  p.fillRect(r.left(), r.top(), 1, r.height(), ink);
  p.fillRect(r.right(), r.top(), 1, r.height(), ink);
}

void draw_glyph(QPainter& p, Glyph glyph, const QRect& face, const QColor& ink, const QColor& paper) {
  // The glyphs are drawn on a square centred in the face, so they keep
  // their shape when the caption height changes.
  const int size = std::min(face.width(), face.height()) - 5;
  const QRect box(face.left() + (face.width() - size) / 2, face.top() + (face.height() - size) / 2, size, size);
  switch (glyph) {
    case Glyph::minimize:
      p.fillRect(box.left(), box.bottom() - 1, size, 2, ink);
      return;
    case Glyph::maximize:
      draw_window_glyph(p, box, ink);
      return;
    case Glyph::restore: {
      const int part = std::max(4, size * 2 / 3);
      draw_window_glyph(p, QRect(box.right() - part + 1, box.top(), part, part), ink);
      const QRect front(box.left(), box.bottom() - part + 1, part, part);
      p.fillRect(front, paper);
      draw_window_glyph(p, front, ink);
      return;
    }
    case Glyph::close:
      // Two strokes two pixels wide, pixel by pixel so no smoothing blurs them.
      for (int i = 0; i < size - 1; ++i) {
        p.fillRect(box.left() + i, box.top() + i, 2, 1, ink);
        p.fillRect(box.right() - 1 - i, box.top() + i, 2, 1, ink);
      }
      return;
  }
}

// A raised button face in the 3-D colours, its glyph in button-text ink.
void draw_button(QPainter& p, const CaptionButton& button) {
  const QRect r = button.rect;
  const QColor face = system_colour(COLOR_BTNFACE);
  p.fillRect(r, face);
  p.fillRect(r.left(), r.top(), r.width() - 1, 1, system_colour(COLOR_BTNHIGHLIGHT));
  p.fillRect(r.left(), r.top(), 1, r.height() - 1, system_colour(COLOR_BTNHIGHLIGHT));
  p.fillRect(r.left(), r.bottom(), r.width(), 1, system_colour(COLOR_3DDKSHADOW));
  p.fillRect(r.right(), r.top(), 1, r.height(), system_colour(COLOR_3DDKSHADOW));
  p.fillRect(r.left() + 1, r.bottom() - 1, r.width() - 2, 1, system_colour(COLOR_BTNSHADOW));
  p.fillRect(r.right() - 1, r.top() + 1, 1, r.height() - 2, system_colour(COLOR_BTNSHADOW));
  draw_glyph(p, button.glyph, r.adjusted(1, 1, -2, -2), system_colour(COLOR_BTNTEXT), face);
}

}  // namespace

QColor system_colour(int index) {
  COLORREF c = get_sys_color(index);
  return QColor(get_r_value(c), get_g_value(c), get_b_value(c));
}

void draw_caption(QPainter& painter, const QWidget* widget, const QRect& bar, const CaptionLook& look) {
  painter.save();
  painter.setClipRect(bar);
  painter.fillRect(bar, system_colour(look.active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
  const std::vector<CaptionButton> buttons = caption_buttons(bar, look);
  for (const CaptionButton& button : buttons) draw_button(painter, button);

  // The title, bold, in the caption text colour, cut short before the buttons.
  const int text_right = buttons.empty() ? bar.right() - 2 : buttons.back().rect.left() - 3;
  const QRect text(bar.left() + 3, bar.top(), text_right - bar.left() - 2, bar.height());
  if (text.width() > 0) {
    QFont font = widget->font();
    font.setBold(true);
    font.setPixelSize(std::max(1, bar.height() - 7));
    painter.setFont(font);
    painter.setPen(system_colour(look.active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    const QString shown = QFontMetrics(font).elidedText(look.title, Qt::ElideRight, text.width());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
  }
  painter.restore();
}

WPARAM caption_command_at(const QRect& bar, const CaptionLook& look, QPoint at) {
  if (!bar.contains(at)) return 0;
  for (const CaptionButton& button : caption_buttons(bar, look))
    if (button.rect.contains(at)) return button.command;
  return 0;
}

}  // namespace win::detail
