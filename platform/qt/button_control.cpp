#include "platform/qt/button_control.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QKeySequence>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>

#include "platform/qt/controls.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/fonts.h"
#include "platform/qt/input.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/painting.h"
#include "platform/qt/text_convert.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window.h"
#include "platform/qt/focus_look.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_record.h"
#include "platform/qt/window_widget.h"
#include "platform/qt/system_values.h"
#include "platform/qt/window_state.h"

namespace win {
namespace {

struct ButtonState {
  WPARAM check = BST_UNCHECKED;
  bool pushed = false;    // drawn pressed
  bool tracking = false;  // the left button went down on it
  bool space = false;     // Space went down on it
  HFONT font;
  QWidget* qt = nullptr;  // none for owner-drawn buttons
};

ButtonState* state_of(HWND hwnd) { return reinterpret_cast<ButtonState*>(get_window_long(hwnd, 0)); }

DWORD kind_of(HWND hwnd) { return static_cast<DWORD>(get_window_long(hwnd, GWL_STYLE)) & BS_TYPEMASK; }

bool is_radio(DWORD kind) { return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON; }
bool is_check(DWORD kind) { return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX; }

// The text a Qt button shows.  Qt would make its "&" letter a shortcut of
// its own, which takes Alt and the letter before any window sees the key;
// the dialog manager finds a button by its letter itself (WM_SYSCHAR), so
// the shown button keeps the underline but no shortcut.
void show_text(QAbstractButton* button, const QString& text) {
  button->setText(text);
  button->setShortcut(QKeySequence());
}

// A group box as the system's own dialogs draw one: an etched frame whose
// top runs through the middle of the title, the title on the dialog's face
// near the left end.  The inside is not filled (Qt's styles shade it), so
// the controls it frames stand on the same face as the rest of the dialog.
class EtchedGroupBox : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QPalette& colours = palette();
    const QFontMetrics metrics(font());
    const QRect frame = rect().adjusted(0, metrics.height() / 2, -1, -1);
    painter.setPen(colours.color(QPalette::Dark));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.setPen(colours.color(QPalette::Light));
    painter.drawRect(frame.adjusted(1, 1, 0, 0));
    if (title().isEmpty()) return;
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextSingleLine;
    const QRect label = metrics.boundingRect(QRect(kTitleIndent, 0, width(), metrics.height()), flags, title());
    painter.fillRect(label.adjusted(-kTitlePad, 0, kTitlePad, 0), colours.color(QPalette::Window));
    painter.setPen(colours.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(label, flags, title());
  }

 private:
  static constexpr int kTitleIndent = 9;
  static constexpr int kTitlePad = 2;
};

// Qt's buttons with the desktop's focus frame while their window has the
// focus (focus_look.h).
template <class Button, class Option>
class FocusFramed : public Button {
 protected:
  void initStyleOption(Option* option) const override {
    Button::initStyleOption(option);
    option->state |= detail::window_focus_state(this);
  }
};
using PushButton = FocusFramed<QPushButton, QStyleOptionButton>;
using CheckBox = FocusFramed<QCheckBox, QStyleOptionButton>;
using RadioButton = FocusFramed<QRadioButton, QStyleOptionButton>;

// The Qt widget that shows a button of that kind (none when owner-drawn).
QWidget* make_widget(DWORD kind, const QString& text) {
  QWidget* widget = nullptr;
  switch (kind) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
      widget = new CheckBox;
      break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
      auto* radio = new RadioButton;
      radio->setAutoExclusive(false);  // the group is the window's business
      widget = radio;
      break;
    }
    case BS_GROUPBOX:
      return new EtchedGroupBox(text);
    case BS_OWNERDRAW:
      return nullptr;
    default: {
      auto* push = new PushButton;
      push->setDefault(kind == BS_DEFPUSHBUTTON);
      widget = push;
      break;
    }
  }
  show_text(static_cast<QAbstractButton*>(widget), text);
  return widget;
}

void show_state(ButtonState& s) {
  if (auto* b = qobject_cast<QAbstractButton*>(s.qt)) {
    b->setDown(s.pushed);
    b->setChecked(s.check == BST_CHECKED);
  }
}

// WM_DRAWITEM to the parent for an owner-drawn button, into `dc`.
void draw_owner(HWND hwnd, HDC dc, UINT action) {
  ButtonState* s = state_of(hwnd);
  if (!s) return;
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = static_cast<UINT>(get_dlg_ctrl_id(hwnd));
  dis.itemAction = action;
  dis.itemState = (s->pushed ? ODS_SELECTED : 0) | (get_focus() == hwnd ? ODS_FOCUS : 0) |
                  (is_window_enabled(hwnd) ? 0 : ODS_DISABLED);
  dis.hwndItem = hwnd;
  dis.hDC = dc;
  get_client_rect(hwnd, &dis.rcItem);
  send_message(get_parent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

void redraw_owner(HWND hwnd, UINT action) {
  if (kind_of(hwnd) != BS_OWNERDRAW) return;
  HDC dc = get_dc(hwnd);
  draw_owner(hwnd, dc, action);
  if (is_window(hwnd)) release_dc(hwnd, dc);
}

void set_pushed(HWND hwnd, bool pushed) {
  ButtonState* s = state_of(hwnd);
  if (!s || s->pushed == pushed) return;
  s->pushed = pushed;
  show_state(*s);
  redraw_owner(hwnd, ODA_SELECT);
}

// The automatic radio buttons of the WS_GROUP group that holds `hwnd`.
void uncheck_group_others(HWND hwnd) {
  HWND first = hwnd;
  while (!(get_window_long(first, GWL_STYLE) & WS_GROUP)) {
    HWND prev = get_window(first, GW_HWNDPREV);
    if (!prev) break;
    first = prev;
  }
  for (HWND h = first; h; h = get_window(h, GW_HWNDNEXT)) {
    if (h != first && (get_window_long(h, GWL_STYLE) & WS_GROUP)) break;
    if (h != hwnd && kind_of(h) == BS_AUTORADIOBUTTON) send_message(h, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

void click(HWND hwnd) {
  DWORD kind = kind_of(hwnd);
  ButtonState* s = state_of(hwnd);
  if (!s) return;
  if (kind == BS_AUTOCHECKBOX) send_message(hwnd, BM_SETCHECK, s->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
  if (kind == BS_AUTORADIOBUTTON) {
    send_message(hwnd, BM_SETCHECK, BST_CHECKED, 0);
    uncheck_group_others(hwnd);
  }
  notify_parent(hwnd, BN_CLICKED);
}

// What the dialog manager asks of a button: a button is clicked by its
// access key; a group box is a label, whose access key hands the focus
// on.  Push buttons keep their own look when the dialog's default changes.
LRESULT dialog_code(DWORD kind) {
  switch (kind) {
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
      return DLGC_STATIC;
    default:
      return DLGC_BUTTON;
  }
}

bool inside(HWND hwnd, LPARAM lparam) {
  RECT r;
  get_client_rect(hwnd, &r);
  int x = static_cast<int16_t>(loword(lparam)), y = static_cast<int16_t>(hiword(lparam));
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

LRESULT button_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  ButtonState* s = state_of(hwnd);
  if (!s && message != WM_NCCREATE) return def_window_proc(hwnd, message, wparam, lparam);
  switch (message) {
    case WM_NCCREATE:
      set_window_long(hwnd, 0, reinterpret_cast<intptr_t>(new ButtonState));
      return def_window_proc(hwnd, message, wparam, lparam);
    case WM_CREATE: {
      char text[256] = {};
      get_window_text(hwnd, text, sizeof text);
      s->qt = make_widget(kind_of(hwnd), cp1252_to_qstring(text));
      if (s->qt) detail::host_control_widget(hwnd, s->qt);
      // A group box only frames: the pointer passes through it to the
      // controls it frames, as its hit test answers transparent.
      if (kind_of(hwnd) == BS_GROUPBOX) {
        set_window_long(hwnd, GWL_EXSTYLE, get_window_long(hwnd, GWL_EXSTYLE) | WS_EX_TRANSPARENT);
        if (detail::Window* w = detail::find_window(hwnd); w && w->widget)
          w->widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        if (s->qt) s->qt->setAttribute(Qt::WA_TransparentForMouseEvents);
      }
      return 0;
    }
    case WM_NCDESTROY:
      set_window_long(hwnd, 0, 0);
      delete s;  // the Qt widget goes with the window's widget
      return def_window_proc(hwnd, message, wparam, lparam);
    case WM_SETTEXT: {
      LRESULT r = def_window_proc(hwnd, message, wparam, lparam);
      const char* text = reinterpret_cast<const char*>(lparam);
      QString q = cp1252_to_qstring(text ? text : "");
      if (auto* b = qobject_cast<QAbstractButton*>(s->qt)) show_text(b, q);
      if (auto* g = qobject_cast<QGroupBox*>(s->qt)) g->setTitle(q);
      redraw_owner(hwnd, ODA_DRAWENTIRE);
      return r;
    }
    case WM_SETFONT:
      s->font = HFONT(static_cast<uint32_t>(wparam));
      if (s->qt && s->font) s->qt->setFont(detail::control_font(s->font));
      if (loword(lparam)) invalidate_rect(hwnd, nullptr, true);
      return 0;
    case WM_GETFONT:
      return static_cast<LRESULT>(s->font.value);
    case WM_ENABLE:
      if (s->qt) s->qt->setEnabled(wparam != 0);
      redraw_owner(hwnd, ODA_DRAWENTIRE);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      if (message == WM_KILLFOCUS && (s->tracking || s->space)) {
        s->tracking = s->space = false;
        if (get_capture() == hwnd) release_capture();
        set_pushed(hwnd, false);
      }
      detail::mark_window_focus(s->qt, message == WM_SETFOCUS);
      redraw_owner(hwnd, ODA_FOCUS);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (kind_of(hwnd) == BS_GROUPBOX) return 0;
      if (get_focus() != hwnd) set_focus(hwnd);
      if (!(s = state_of(hwnd))) return 0;
      s->tracking = true;
      set_capture(hwnd);
      set_pushed(hwnd, true);
      return 0;
    case WM_MOUSEMOVE:
      if (s->tracking) set_pushed(hwnd, inside(hwnd, lparam));
      return 0;
    case WM_LBUTTONUP: {
      if (!s->tracking) return 0;
      s->tracking = false;
      bool in = inside(hwnd, lparam);
      release_capture();
      set_pushed(hwnd, false);
      if (in) click(hwnd);
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (s->tracking) {
        s->tracking = false;
        set_pushed(hwnd, false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wparam == VK_SPACE && kind_of(hwnd) != BS_GROUPBOX) {
        s->space = true;
        set_pushed(hwnd, true);
        return 0;
      }
      return def_window_proc(hwnd, message, wparam, lparam);
    case WM_KEYUP:
      if (wparam == VK_SPACE && s->space) {
        s->space = false;
        set_pushed(hwnd, false);
        click(hwnd);
        return 0;
      }
      return def_window_proc(hwnd, message, wparam, lparam);
    case BM_CLICK:
      click(hwnd);
      return 0;
    case WM_GETDLGCODE:
      return dialog_code(kind_of(hwnd));
    case BM_GETCHECK:
      return static_cast<LRESULT>(s->check);
    case BM_SETCHECK: {
      DWORD kind = kind_of(hwnd);
      if (!is_check(kind) && !is_radio(kind)) return 0;
      s->check = wparam == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
      show_state(*s);
      return 0;
    }
    case BM_GETSTATE:
      return static_cast<LRESULT>(s->check | (s->pushed ? BST_PUSHED : 0) | (get_focus() == hwnd ? BST_FOCUS : 0));
    case BM_SETSTATE:
      set_pushed(hwnd, wparam != 0);
      return 0;
    case BM_SETSTYLE: {
      DWORD style = static_cast<DWORD>(get_window_long(hwnd, GWL_STYLE));
      set_window_long(hwnd, GWL_STYLE, (style & ~BS_TYPEMASK) | (static_cast<DWORD>(wparam) & BS_TYPEMASK));
      if (auto* push = qobject_cast<QPushButton*>(s->qt)) push->setDefault((wparam & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
      if (loword(lparam)) invalidate_rect(hwnd, nullptr, true);
      return 0;
    }
    case WM_PAINT:
      if (kind_of(hwnd) == BS_OWNERDRAW) {
        PAINTSTRUCT ps;
        HDC dc = begin_paint(hwnd, &ps);
        draw_owner(hwnd, dc, ODA_DRAWENTIRE);
        if (is_window(hwnd)) end_paint(hwnd, &ps);
        return 0;
      }
      return def_window_proc(hwnd, message, wparam, lparam);
    default:
      return def_window_proc(hwnd, message, wparam, lparam);
  }
}

}  // namespace win
