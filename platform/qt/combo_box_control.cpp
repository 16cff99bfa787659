#include "platform/qt/combo_box_control.h"

#include <strings.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/qt/controls.h"
#include "platform/qt/dc_target.h"
#include "platform/qt/focus_look.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/edit_control.h"
#include "platform/qt/input.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/painting.h"
#include "platform/qt/qt_entry.h"
#include "platform/qt/system_values.h"
#include "platform/qt/text_convert.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"

namespace win {
namespace {

// The pictures of an owner-drawn entry, as the parent drew them.
constexpr int kPlainPicture = Qt::UserRole + 1;
constexpr int kSelectedPicture = Qt::UserRole + 2;

// The Qt combo box; it tells when its list closes, and an owner-drawn one
// shows the picture of its closed part that the parent drew.
class ComboWidget : public QComboBox {
 public:
  std::function<void()> closed;
  QImage closed_picture;  // owner-drawn only

  void hidePopup() override {
    bool was = view()->isVisible();
    QComboBox::hidePopup();
    if (was && closed) closed();
  }

 protected:
  void initStyleOption(QStyleOptionComboBox* option) const override {
    QComboBox::initStyleOption(option);
    option->state |= detail::window_focus_state(this);
  }

  void paintEvent(QPaintEvent* event) override {
    QComboBox::paintEvent(event);
    if (closed_picture.isNull()) return;
    QStyleOptionComboBox option;
    initStyleOption(&option);
    QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    QPainter p(this);
    p.drawImage(field.topLeft(), closed_picture, QRect(QPoint(0, 0), field.size()));
  }
};

// Shows each entry of an owner-drawn list as the parent drew it.
class PictureDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    bool selected = option.state & QStyle::State_Selected;
    QVariant v = index.data(selected ? kSelectedPicture : kPlainPicture);
    if (!v.canConvert<QImage>()) return QStyledItemDelegate::paint(p, option, index);
    p->drawImage(option.rect.topLeft(), v.value<QImage>());
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QVariant v = index.data(kPlainPicture);
    if (v.canConvert<QImage>()) return v.value<QImage>().size();
    return QStyledItemDelegate::sizeHint(option, index);
  }
};

struct Entry {
  std::string text;  // code page 1252
  intptr_t data = 0;
};

// An entry's height unless its owner draws it (WM_MEASUREITEM says then).
constexpr int kEntryHeight = 16;

struct ComboState {
  std::vector<Entry> entries;
  int current = -1;
  int entry_height = kEntryHeight;
  int limit = 0x7FFFFFFE;  // CB_LIMITTEXT; the edit part's typing only
  // A drop-down combo box's window is only its closed part; the height it
  // was given is kept as its window height with the list dropped.
  int dropped_height = 0;
  int closed_window = 0;  // the window height the combo box gave itself
  bool closing = false;    // the list closed; CBN_CLOSEUP not yet sent
  HFONT font;
  ComboWidget* qt = nullptr;
};

ComboState* state_of(HWND hwnd) { return reinterpret_cast<ComboState*>(get_window_long(hwnd, 0)); }
DWORD style_of(HWND hwnd) { return static_cast<DWORD>(get_window_long(hwnd, GWL_STYLE)); }
bool valid(const ComboState& s, intptr_t i) { return i >= 0 && i < static_cast<intptr_t>(s.entries.size()); }
bool owner_drawn(HWND hwnd) { return (style_of(hwnd) & CBS_OWNERDRAWFIXED) != 0; }
QLineEdit* edit_part(const ComboState& s) { return s.qt->lineEdit(); }

// The window text follows what the closed part shows: the edit part's
// text, or the chosen entry's.
void sync_text(HWND hwnd, const ComboState& s) {
  std::string text;
  if (QLineEdit* e = edit_part(s))
    text = qstring_to_cp1252(e->text());
  else if (valid(s, s.current))
    text = s.entries[static_cast<size_t>(s.current)].text;
  detail::default_text_message(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// An entry drawn by the parent (WM_DRAWITEM) on a picture of `size`.
QImage draw_entry(HWND hwnd, int index, UINT state, QSize size) {
  QImage picture(size, QImage::Format_RGB32);
  COLORREF bg = get_sys_color(COLOR_WINDOW);
  picture.fill(QColor(get_r_value(bg), get_g_value(bg), get_b_value(bg)));
  ComboState* s = state_of(hwnd);
  HDC dc = detail::create_image_dc(&picture);
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_COMBOBOX;
  dis.CtlID = static_cast<UINT>(get_dlg_ctrl_id(hwnd));
  dis.itemID = static_cast<UINT>(index);
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = state | (is_window_enabled(hwnd) ? 0 : ODS_DISABLED);
  dis.hwndItem = hwnd;
  dis.hDC = dc;
  dis.rcItem = RECT{0, 0, size.width(), size.height()};
  dis.itemData = s && valid(*s, index) ? static_cast<uintptr_t>(s->entries[static_cast<size_t>(index)].data) : 0;
  send_message(get_parent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  detail::release_image_dc(dc);
  return picture;
}

// The parent draws every entry of the list, plain and selected, before it
// drops: Qt shows the pictures, and no window procedure runs inside Qt's
// painting.
void draw_list(HWND hwnd) {
  ComboState* s = state_of(hwnd);
  if (!s || !owner_drawn(hwnd)) return;
  QSize size(std::max(1, s->qt->width()), std::max(1, s->entry_height));
  for (int i = 0; i < static_cast<int>(s->entries.size()); ++i) {
    QImage plain = draw_entry(hwnd, i, 0, size);
    QImage selected = draw_entry(hwnd, i, ODS_SELECTED | ODS_FOCUS, size);
    if (!(s = state_of(hwnd)) || i >= s->qt->count()) return;
    s->qt->setItemData(i, plain, kPlainPicture);
    s->qt->setItemData(i, selected, kSelectedPicture);
  }
}

// The closed part of an owner-drawn combo box (ODS_COMBOBOXEDIT; selected
// and focused while it has the focus).
void draw_closed(HWND hwnd) {
  ComboState* s = state_of(hwnd);
  if (!s || !owner_drawn(hwnd)) return;
  QStyleOptionComboBox option;
  option.initFrom(s->qt);
  QRect field = s->qt->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, s->qt);
  UINT state = ODS_COMBOBOXEDIT | (get_focus() == hwnd ? ODS_SELECTED | ODS_FOCUS : 0);
  QImage picture = draw_entry(hwnd, s->current, state, field.size().expandedTo(QSize(1, 1)));
  if (!(s = state_of(hwnd))) return;
  s->qt->closed_picture = picture;
  s->qt->update();
}

void show(HWND hwnd, ComboState& s) {
  {
    QSignalBlocker quiet(s.qt);
    // Choosing an entry shows its text in the edit part; an edit part
    // without a choice keeps its text.
    QString typed = edit_part(s) ? edit_part(s)->text() : QString();
    s.qt->clear();
    for (const Entry& e : s.entries) s.qt->addItem(cp1252_to_qstring(e.text));
    if (QLineEdit* e = edit_part(s)) {
      s.qt->setCurrentIndex(s.current);
      if (s.current < 0) e->setText(typed);
    } else {
      s.qt->setCurrentIndex(s.current);
    }
  }
  sync_text(hwnd, s);
  if (owner_drawn(hwnd)) {
    invalidate_rect(hwnd, nullptr, false);
    if (s.qt->view()->isVisible()) draw_list(hwnd);
  }
}

bool drops_down(HWND hwnd) {
  DWORD kind = style_of(hwnd) & 3;
  return kind == CBS_DROPDOWN || kind == CBS_DROPDOWNLIST;
}

// The closed part is one entry high (or as high as the Qt combo box needs
// for its font).  A drop-down combo box takes any other height it is given
// as the extent of its dropped list, closed part included, and shrinks its
// window to the closed part: a window of the whole height would frame and
// cover what lies under the closed part.  The list shows as many entries
// as fit below the closed part.
int closed_height(int entryHeight, const QComboBox& combo) {
  return std::max(entryHeight + 6, combo.sizeHint().height());
}

void fit_list(HWND hwnd, ComboState& s) {
  RECT window, client;
  get_window_rect(hwnd, &window);
  get_client_rect(hwnd, &client);
  int height = window.bottom - window.top;
  int frame = height - client.bottom;
  int closed = closed_height(s.entry_height, *s.qt);
  s.qt->setMaximumHeight(closed);
  if (!drops_down(hwnd)) {
    s.qt->setMaxVisibleItems(std::max(1, (client.bottom - closed) / std::max(s.entry_height, 1)));
    return;
  }
  // Only a height from outside is a new list extent; the combo box's own
  // shrinking (or its closed part growing with a new font) keeps it.
  if (height != s.closed_window) s.dropped_height = height;
  s.closed_window = closed + frame;
  s.qt->setMaxVisibleItems(std::max(1, (s.dropped_height - s.closed_window) / std::max(s.entry_height, 1)));
  if (height != s.closed_window)
    set_window_pos(hwnd, HWND(), 0, 0, window.right - window.left, s.closed_window,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void drop(HWND hwnd) {
  notify_parent(hwnd, CBN_DROPDOWN);
  draw_list(hwnd);
  if (ComboState* s = state_of(hwnd)) s->qt->showPopup();
}

void send_close_up(HWND hwnd) {
  ComboState* s = state_of(hwnd);
  if (!s || !s->closing) return;
  s->closing = false;
  notify_parent(hwnd, CBN_CLOSEUP);
}

// The user chose an entry (in the list or with an arrow key).
void choose(HWND hwnd, int chosen) {
  ComboState* s = state_of(hwnd);
  if (!s || !valid(*s, chosen)) return;
  if (chosen != s->current) {
    s->current = chosen;
    show(hwnd, *s);
    notify_parent(hwnd, CBN_SELCHANGE);
  }
}

// The edit part never takes Qt's focus; it is told of the window's, which
// shows its caret.
void show_caret(const ComboState& s, bool shown) {
  if (!edit_part(s)) return;
  QFocusEvent event(shown ? QEvent::FocusIn : QEvent::FocusOut, Qt::OtherFocusReason);
  detail::forward_to_control(edit_part(s), event);
}

bool on_edit_part(const ComboState& s, LPARAM lparam) {
  QPoint at(static_cast<int16_t>(loword(lparam)), static_cast<int16_t>(hiword(lparam)));
  return edit_part(s) && edit_part(s)->geometry().contains(at);
}

void forward_key(ComboState& s, int key, Qt::KeyboardModifiers mods, const QString& text = {}) {
  QKeyEvent event(QEvent::KeyPress, key, mods, text);
  detail::forward_to_control(edit_part(s), event);
}

int caret_key(WPARAM vk) {
  switch (vk) {
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_HOME: return Qt::Key_Home;
    case VK_END: return Qt::Key_End;
    case VK_DELETE: return Qt::Key_Delete;
    default: return 0;
  }
}

Qt::KeyboardModifiers held_modifiers() {
  Qt::KeyboardModifiers mods;
  if (get_key_state(VK_SHIFT) < 0) mods |= Qt::ShiftModifier;
  if (get_key_state(VK_CONTROL) < 0) mods |= Qt::ControlModifier;
  return mods;
}

// Whether `added` characters fit in the edit part in place of its selection.
bool fits(const ComboState& s, int added) {
  QLineEdit* e = edit_part(s);
  if (static_cast<long long>(e->text().size()) - e->selectedText().size() + added <= s.limit) return true;
  message_beep(MB_OK);
  return false;
}

void typed(ComboState& s, WPARAM ch) {
  QLineEdit* e = edit_part(s);
  switch (ch) {
    case 3:  // Ctrl+C
      e->copy();
      return;
    case 24:  // Ctrl+X
      e->cut();
      return;
    case 22:  // Ctrl+V
      e->paste();
      if (e->text().size() > s.limit) e->setText(e->text().left(s.limit));
      return;
    case 8:
      forward_key(s, Qt::Key_Backspace, Qt::NoModifier);
      return;
    default: {
      if (ch < 32 || !fits(s, 1)) return;
      char c[2] = {static_cast<char>(ch), 0};
      forward_key(s, 0, Qt::NoModifier, cp1252_to_qstring(c));
      return;
    }
  }
}

void make_widget(HWND hwnd, ComboState& s) {
  s.qt = new ComboWidget;
  s.qt->setEditable((style_of(hwnd) & 3) == CBS_DROPDOWN);
  // The edit part takes the characters typed as they are: Qt's inline
  // completion from the entries would add text nobody typed ("1" of "18"
  // completed to "10", then "8" inserted before the completed "0").
  if (s.qt->isEditable()) s.qt->setCompleter(nullptr);
  if (owner_drawn(hwnd)) s.qt->setItemDelegate(new PictureDelegate(s.qt));
  QObject::connect(s.qt, qOverload<int>(&QComboBox::activated), s.qt, [hwnd](int chosen) {
    choose(hwnd, chosen);
    if (state_of(hwnd)) notify_parent(hwnd, CBN_SELENDOK);
    // The list closed before Qt reported the choice; the close-up follows
    // the choice.
    send_close_up(hwnd);
  });
  s.qt->closed = [hwnd] {
    ComboState* st = state_of(hwnd);
    if (!st) return;
    st->closing = true;
    // Qt reports a choice right after closing the list (the handler above
    // sends the close-up then); a list closed without a choice reports it
    // once Qt is done.
    QTimer::singleShot(0, st->qt, [hwnd] { detail::from_qt([hwnd] { send_close_up(hwnd); }); });
  };
  if (QLineEdit* e = edit_part(s)) {
    e->setFrame(false);
    e->setFocusPolicy(Qt::NoFocus);
    // Only the user's typing: before the text shows and after.
    QObject::connect(e, &QLineEdit::textEdited, e, [hwnd] {
      if (ComboState* st = state_of(hwnd)) sync_text(hwnd, *st);
      notify_parent(hwnd, CBN_EDITUPDATE);
      notify_parent(hwnd, CBN_EDITCHANGE);
    });
  }
}

}  // namespace

int closed_combo_box_height(HFONT font) {
  // The closed part of an editable one (an edit field inside) is the
  // higher of the two kinds.
  ComboWidget probe;
  probe.setEditable(true);
  if (font) probe.setFont(detail::control_font(font));
  return closed_height(kEntryHeight, probe);
}

LRESULT combo_box_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  ComboState* s = state_of(hwnd);
  if (!s && message != WM_NCCREATE) return def_window_proc(hwnd, message, wparam, lparam);
  const char* text = reinterpret_cast<const char*>(lparam);
  intptr_t index = static_cast<int>(static_cast<uint32_t>(wparam));  // a 32-bit -1 means none
  switch (message) {
    case WM_NCCREATE:
      set_window_long(hwnd, 0, reinterpret_cast<intptr_t>(new ComboState));
      return def_window_proc(hwnd, message, wparam, lparam);
    case WM_CREATE: {
      if (owner_drawn(hwnd)) {
        MEASUREITEMSTRUCT mis;
        mis.CtlType = ODT_COMBOBOX;
        mis.CtlID = static_cast<UINT>(get_dlg_ctrl_id(hwnd));
        mis.itemHeight = static_cast<UINT>(s->entry_height);
        send_message(get_parent(hwnd), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        if (!(s = state_of(hwnd))) return -1;
        s->entry_height = static_cast<int>(mis.itemHeight);
      }
      make_widget(hwnd, *s);
      fit_list(hwnd, *s);
      detail::host_control_widget(hwnd, s->qt);
      if (QLineEdit* e = edit_part(*s)) {
        QSignalBlocker quiet(e);
        e->setText(cp1252_to_qstring(reinterpret_cast<const CREATESTRUCT*>(lparam)->lpszName
                                         ? reinterpret_cast<const CREATESTRUCT*>(lparam)->lpszName
                                         : ""));
      }
      return 0;
    }
    case WM_NCDESTROY:
      set_window_long(hwnd, 0, 0);
      delete s;
      return def_window_proc(hwnd, message, wparam, lparam);
    case WM_SIZE:
      fit_list(hwnd, *s);
      return 0;
    case WM_ENABLE:
      s->qt->setEnabled(wparam != 0);
      if (owner_drawn(hwnd)) invalidate_rect(hwnd, nullptr, false);
      return 0;
    case WM_SETFONT:
      s->font = HFONT(static_cast<uint32_t>(wparam));
      if (s->font) s->qt->setFont(detail::control_font(s->font));
      fit_list(hwnd, *s);
      return 0;
    case WM_GETFONT:
      return static_cast<LRESULT>(s->font.value);
    case WM_SETTEXT: {
      // Sets the edit part's text (no notification); a list without an
      // edit part takes only the text of one of its entries.
      if (QLineEdit* e = edit_part(*s)) {
        QSignalBlocker quiet(e);
        e->setText(cp1252_to_qstring(text ? text : ""));
        sync_text(hwnd, *s);
        return 1;
      }
      int at = detail::find_entry_text(s->entries, -1, text ? text : "", true);
      if (at < 0) return CB_ERR;
      s->current = at;
      show(hwnd, *s);
      return 1;
    }
    case WM_SETFOCUS:
      detail::mark_window_focus(s->qt, true);
      show_caret(*s, true);
      if (owner_drawn(hwnd)) invalidate_rect(hwnd, nullptr, false);
      notify_parent(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (s->qt->view()->isVisible()) s->qt->hidePopup();
      if (!(s = state_of(hwnd))) return 0;
      detail::mark_window_focus(s->qt, false);
      show_caret(*s, false);
      if (owner_drawn(hwnd)) invalidate_rect(hwnd, nullptr, false);
      notify_parent(hwnd, CBN_KILLFOCUS);
      return 0;
    case WM_PAINT:
      if (owner_drawn(hwnd)) {
        PAINTSTRUCT ps;
        begin_paint(hwnd, &ps);
        if (is_window(hwnd)) end_paint(hwnd, &ps);
        draw_closed(hwnd);
        return 0;
      }
      return def_window_proc(hwnd, message, wparam, lparam);
    case WM_GETDLGCODE:
      // The arrows choose an entry and the characters go to the edit part,
      // not to the dialog's navigation and mnemonics.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (get_focus() != hwnd) set_focus(hwnd);
      if (!(s = state_of(hwnd))) return 0;
      // A press in the edit part places its caret (a drag selects); only
      // the button drops the list, which would take the keys typed next.
      if (on_edit_part(*s, lparam)) {
        detail::forward_press(hwnd, s->qt, message, lparam);
        return 0;
      }
      if (message == WM_LBUTTONDOWN) drop(hwnd);
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      detail::forward_captured(hwnd, s->qt, message, lparam);
      return 0;
    case WM_SYSKEYDOWN:
      // With Alt held the arrows come as system keys: Alt+Down and Alt+Up
      // open and close the list as F4 does; other Alt keys are the
      // dialog's mnemonics and the menu's.
      if (wparam != VK_DOWN && wparam != VK_UP) return def_window_proc(hwnd, message, wparam, lparam);
      [[fallthrough]];
    case WM_KEYDOWN:
      if (wparam == VK_F4 || ((wparam == VK_DOWN || wparam == VK_UP) && get_key_state(VK_MENU) < 0)) {
        if (s->qt->view()->isVisible()) s->qt->hidePopup(); else drop(hwnd);
        return 0;
      }
      if (wparam == VK_DOWN || wparam == VK_UP) {
        int n = static_cast<int>(s->entries.size());
        if (n == 0) return 0;
        int at = s->current < 0 ? 0 : std::clamp(s->current + (wparam == VK_DOWN ? 1 : -1), 0, n - 1);
        choose(hwnd, at);
        return 0;
      }
      if (int key = caret_key(wparam); key && edit_part(*s)) {
        forward_key(*s, key, held_modifiers());
        return 0;
      }
      return def_window_proc(hwnd, message, wparam, lparam);
    case WM_CHAR:
      if (edit_part(*s)) typed(*s, wparam);
      return 0;
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
      int at = static_cast<int>(s->entries.size());
      if (message == CB_INSERTSTRING && index >= 0 && index <= at) at = static_cast<int>(index);
      if (message == CB_ADDSTRING && (style_of(hwnd) & CBS_SORT)) {
        at = 0;
        while (at < static_cast<int>(s->entries.size()) && strcasecmp(s->entries[at].text.c_str(), text ? text : "") <= 0)
          ++at;
      }
      s->entries.insert(s->entries.begin() + at, Entry{text ? text : "", 0});
      if (s->current >= at) ++s->current;
      show(hwnd, *s);
      return at;
    }
    case CB_DELETESTRING:
      if (!valid(*s, index)) return CB_ERR;
      s->entries.erase(s->entries.begin() + index);
      if (s->current == index) s->current = -1; else if (s->current > index) --s->current;
      show(hwnd, *s);
      return static_cast<LRESULT>(s->entries.size());
    case CB_RESETCONTENT:
      s->entries.clear();
      s->current = -1;
      show(hwnd, *s);
      return 0;
    case CB_GETCOUNT:
      return static_cast<LRESULT>(s->entries.size());
    case CB_GETLBTEXT:
      if (!valid(*s, index)) return CB_ERR;
      return detail::copy_entry_text(s->entries[index].text, lparam);
    case CB_GETLBTEXTLEN:
      return valid(*s, index) ? static_cast<LRESULT>(s->entries[index].text.size()) : CB_ERR;
    case CB_SETITEMDATA:
      if (!valid(*s, index)) return CB_ERR;
      s->entries[index].data = lparam;
      return 0;
    case CB_GETITEMDATA:
      return valid(*s, index) ? s->entries[index].data : CB_ERR;
    case CB_SETCURSEL:
      s->current = valid(*s, index) ? static_cast<int>(index) : -1;
      show(hwnd, *s);
      return valid(*s, index) ? index : CB_ERR;
    case CB_GETCURSEL:
      return valid(*s, s->current) ? s->current : CB_ERR;
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
      return detail::find_entry_text(s->entries, index, text, message == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
      int at = detail::find_entry_text(s->entries, index, text, false);
      if (at < 0) return CB_ERR;
      s->current = at;
      show(hwnd, *s);
      return at;
    }
    case CB_SHOWDROPDOWN:
      if (wparam && !s->qt->view()->isVisible()) {
        drop(hwnd);
      } else if (!wparam && s->qt->view()->isVisible()) {
        s->qt->hidePopup();
        send_close_up(hwnd);  // the program closed it: at once
      }
      return 1;
    case CB_GETDROPPEDCONTROLRECT: {
      // The window's screen rectangle with the list dropped.
      auto* r = reinterpret_cast<RECT*>(lparam);
      if (!r) return 0;
      get_window_rect(hwnd, r);
      if (drops_down(hwnd)) r->bottom = r->top + s->dropped_height;
      return 1;
    }
    case CB_GETDROPPEDSTATE:
      return s->qt->view()->isVisible() ? 1 : 0;
    case CB_LIMITTEXT:
      if (!edit_part(*s)) return CB_ERR;
      s->limit = wparam == 0 || wparam > 0x7FFFFFFEu ? 0x7FFFFFFE : static_cast<int>(wparam);
      return 1;
    case CB_SETEDITSEL: {
      QLineEdit* e = edit_part(*s);
      if (!e) return CB_ERR;
      // Low word the start, high word the end; a start of -1 removes the
      // selection, an end of -1 selects to the end.
      int start = static_cast<int16_t>(loword(lparam)), end = static_cast<int16_t>(hiword(lparam));
      int length = static_cast<int>(e->text().size());
      if (start < 0) {
        e->deselect();
        return 1;
      }
      if (end < 0 || end > length) end = length;
      start = std::min(start, length);
      if (start > end) std::swap(start, end);
      e->setSelection(start, end - start);
      return 1;
    }
    case CB_GETEDITSEL: {
      QLineEdit* e = edit_part(*s);
      if (!e) return CB_ERR;
      int start = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
      int end = e->hasSelectedText() ? e->selectionEnd() : start;
      if (wparam) *reinterpret_cast<DWORD*>(wparam) = static_cast<DWORD>(start);
      if (lparam) *reinterpret_cast<DWORD*>(lparam) = static_cast<DWORD>(end);
      return static_cast<LRESULT>(makelong(static_cast<WORD>(start), static_cast<WORD>(end)));
    }
    default:
      return def_window_proc(hwnd, message, wparam, lparam);
  }
}

}  // namespace win
