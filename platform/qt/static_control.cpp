/*
 * Implements the window procedure of the STATIC class. Each window keeps a heap record in its
 * window long 0, made at WM_NCCREATE and freed at WM_NCDESTROY. Text and icon kinds show through a
 * hosted QLabel that the set messages keep up to date, while the grey rectangle has no label and
 * is painted here.
 */
#include "platform/qt/static_control.h"

#include <QLabel>
#include <QPixmap>

#include "platform/qt/controls.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/drawing.h"
#include "platform/qt/fonts.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/icons.h"
#include "platform/qt/messages.h"
#include "platform/qt/painting.h"
#include "platform/qt/system_values.h"
#include "platform/qt/text_convert.h"
#include "platform/qt/window.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"

namespace win {

// Reads left to right, so a pair is used up before the next mark is looked at: "A&&&B" gives
// "A&B". A lone "&" at the end vanishes.
std::string without_prefix(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') out += '&';
      ++i;
      if (i < text.size() && text[i] != '&') out += text[i];
      continue;
    }
    out += text[i];
  }
  return out;
}

namespace {

struct StaticState {
  HFONT font;
  HICON icon;
  QLabel* qt = nullptr;  // text and icon kinds
};

StaticState* state_of(HWND hwnd) { return reinterpret_cast<StaticState*>(get_window_long(hwnd, 0)); }
DWORD style_of(HWND hwnd) { return static_cast<DWORD>(get_window_long(hwnd, GWL_STYLE)); }

// Without a label (a grey rectangle, or before WM_CREATE) there is nothing to show. The style is
// read at each call, so a changed SS_NOPREFIX counts from the next text on.
void show_text(HWND hwnd, StaticState& s, const char* text) {
  if (!s.qt) return;
  std::string t = text ? text : "";
  s.qt->setText(cp1252_to_qstring((style_of(hwnd) & SS_NOPREFIX) ? t : without_prefix(t)));
}

}  // namespace

LRESULT static_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  StaticState* s = state_of(hwnd);
  // No record exists before WM_NCCREATE or after WM_NCDESTROY. Sending those messages to the
  // default here lets the cases below use `s` unchecked.
  if (!s && message != WM_NCCREATE) return def_window_proc(hwnd, message, wparam, lparam);
  switch (message) {
    case WM_NCCREATE:
      set_window_long(hwnd, 0, reinterpret_cast<intptr_t>(new StaticState));
      return def_window_proc(hwnd, message, wparam, lparam);
    case WM_GETDLGCODE:
      // A label: its access key hands the focus to the control after it.
      return DLGC_STATIC;
    case WM_CREATE: {
      // The kind is a number in the low five bits, not a set of flags, so it is masked out and
      // compared whole. Kinds not matched below leave `qt` null.
      DWORD kind = style_of(hwnd) & SS_TYPEMASK;
      if (kind == SS_LEFT || kind == SS_CENTER || kind == SS_RIGHT) {
        s->qt = new QLabel;
        s->qt->setTextFormat(Qt::PlainText);
        s->qt->setWordWrap(true);
        s->qt->setAlignment((kind == SS_CENTER ? Qt::AlignHCenter : kind == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft) |
                            Qt::AlignTop);
        const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lparam);
        show_text(hwnd, *s, cs->lpszName);
        detail::host_control_widget(hwnd, s->qt);
      } else if (kind == SS_ICON) {
        // The icon shows at the top left over the background (STM_SETICON).
        s->qt = new QLabel;
        s->qt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        detail::host_control_widget(hwnd, s->qt);
      }
      return 0;
    }
    case WM_NCDESTROY:
      // The slot is cleared before the record is freed, so a message that still arrives during the
      // default handling finds null, not a dangling pointer.
      set_window_long(hwnd, 0, 0);
      delete s;
      return def_window_proc(hwnd, message, wparam, lparam);
    case WM_SETTEXT:
      show_text(hwnd, *s, reinterpret_cast<const char*>(lparam));
      return def_window_proc(hwnd, message, wparam, lparam);
    case WM_SETFONT:
      // The handle is kept even when there is no label, so WM_GETFONT answers what was set. The
      // control doesn't own the font and never deletes it.
      s->font = HFONT(static_cast<uint32_t>(wparam));
      if (s->qt && s->font) {
        LOGFONT lf;
        if (get_object(s->font, lf)) {
          QFont f;
          if (lf.lfFaceName[0]) f.setFamily(cp1252_to_qstring(lf.lfFaceName));
          // Either sign of the height becomes a pixel size, so -13 and 13 both give 13 pixels.
          // Height 0 and an empty face name leave Qt's defaults.
          if (lf.lfHeight) f.setPixelSize(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight);
          f.setBold(lf.lfWeight >= FW_BOLD);
          s->qt->setFont(f);
        }
      }
      return 0;
    case WM_GETFONT:
      return static_cast<LRESULT>(s->font.value);
    case WM_ENABLE:
      if (s->qt) s->qt->setEnabled(wparam != 0);
      return 0;
    case STM_SETICON: {
      // The previous handle is the message's answer, and neither icon is freed here, so both stay
      // the caller's to manage.
      HICON old = s->icon;
      s->icon = HICON(static_cast<uint32_t>(wparam));
      // Other kinds only remember the handle. For an icon holder, a handle without an image sets
      // an empty pixmap, which wipes the icon shown before.
      if (s->qt && (style_of(hwnd) & SS_TYPEMASK) == SS_ICON) {
        const QImage* image = detail::icon_image(s->icon);
        s->qt->setPixmap(image ? QPixmap::fromImage(*image) : QPixmap());
      }
      return static_cast<LRESULT>(old.value);
    }
    case STM_GETICON:
      return static_cast<LRESULT>(s->icon.value);
    case WM_PAINT:
      if ((style_of(hwnd) & SS_TYPEMASK) == SS_GRAYRECT) {
        PAINTSTRUCT ps;
        HDC dc = begin_paint(hwnd, &ps);
        RECT r;
        get_client_rect(hwnd, &r);
        // Made anew for each paint, so the rectangle takes the shadow colour of that moment; it
        // must be deleted again below.
        HBRUSH brush = create_solid_brush(get_sys_color(COLOR_BTNSHADOW));
        fill_rect(dc, r, brush);
        delete_object(HGDIOBJ(brush));
        end_paint(hwnd, &ps);
        return 0;
      }
      return def_window_proc(hwnd, message, wparam, lparam);
    default:
      return def_window_proc(hwnd, message, wparam, lparam);
  }
}

}  // namespace win
