/*
 * Runs the list box as a window procedure over its own record of items; the Qt widget draws,
 * scrolls and finds the item under a point. Each window's ListState is made at WM_NCCREATE, kept
 * in window long 0 and deleted at WM_NCDESTROY, while the widget comes at WM_CREATE. Changes to
 * texts or selection go into the record first, and show_items then copies them to the widget, so
 * the procedure does not read the selection back from Qt. Mouse and keyboard choices pass through
 * user_choice, the one place that sends LBN_SELCHANGE.
 */
#include "platform/qt/list_box_control.h"

#include <strings.h>

#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QPen>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "platform/qt/controls.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/dialog_manager.h"
#include "platform/qt/focus_look.h"
#include "platform/qt/input.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/system_values.h"
#include "platform/qt/text_convert.h"
#include "platform/qt/window.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_state.h"

namespace win {
namespace {

struct Item {
  std::string text;  // code page 1252
  intptr_t data = 0;
  bool selected = false;
};

// Draws an item's tab-separated parts each at the next tab stop.
class TabStopDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  std::vector<int> stops;  // pixels from the item's left edge; the last one repeats

  // The style first draws the item without its text, which gives the usual background and
  // selection; the parts then go on top. x counts from the left of the text rectangle: with stops
  // at 40 and 80 and a first part 50 wide, the second part starts at 80.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    QString text = item.text;
    item.text.clear();
    item.widget->style()->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
    QRect r = item.widget->style()->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
    painter->save();
    painter->setFont(item.font);
    painter->setPen(item.palette.color((item.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    QFontMetrics metrics(item.font);
    int x = 0;
    const QStringList parts = text.split(QChar('\t'));
    for (int i = 0; i < parts.size(); ++i) {
      // Two tabs in a row leave an empty part between them, which still moves x on by one stop.
      if (i > 0) x = next_stop(x);
      painter->drawText(QRect(r.left() + x, r.top(), r.width() - x, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                        parts[i]);
      x += metrics.horizontalAdvance(parts[i]);
    }
    painter->restore();
  }

 private:
  // Past the last stop the gap between the last two repeats, or the single stop's own value. With
  // stops 40 and 100 and x at 170 the step is 60, giving 100 + (70 / 60 + 1) * 60 = 220.
  int next_stop(int x) const {
    for (int stop : stops)
      if (stop > x) return stop;
    int step = stops.size() > 1 ? stops.back() - stops[stops.size() - 2] : stops.empty() ? 1 : stops.back();
    // Stops that are equal or fall at the end give no usable step; x stays, and the division by
    // zero is avoided.
    if (step <= 0) return x;
    int last = stops.empty() ? 0 : stops.back();
    return last + ((x - last) / step + 1) * step;
  }
};

// The list with a focus frame (focus_look.h) around its current item, or
// around the list when it has none, while its window has the focus: a
// dotted outline in the item's text colour, as list boxes draw it, which
// leaves the item's own colours as they are.
class ListWidget : public QListWidget {
 protected:
  void paintEvent(QPaintEvent* event) override {
    QListWidget::paintEvent(event);
    if (!detail::has_window_focus(this)) return;
    QListWidgetItem* current = currentItem();
    const QRect frame = current ? visualItemRect(current) : viewport()->rect();
    const bool selected = current && current->isSelected();
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text), 1, Qt::DotLine));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, so it is shrunk
    // to stay within the item.
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
  }
};

// caret and anchor are indices into items, or -1 for none, so each insertion or removal has to
// shift them too.
struct ListState {
  std::vector<Item> items;
  int caret = -1;   // the current item (the selected one without LBS_EXTENDEDSEL)
  int anchor = -1;  // where Shift extends from
  bool extended = false;
  HFONT font;
  // Handed to host_control_widget at WM_CREATE; deleting the state does not delete it.
  QListWidget* qt = nullptr;
  TabStopDelegate* tabs = nullptr;  // with LBS_USETABSTOPS
};

// Tab stops in dialog units (a quarter of the font's average character
// width) as pixels; none given: every 32 units; one: every that many.
std::vector<int> stop_pixels(const ListState& s, int count, const int* stops) {
  QFontMetrics metrics(s.qt->font());
  // Adding half of 52 rounds the average to the nearest pixel: a width of 390 gives 416 / 52 = 8.
  int base_x = (metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) + 26) / 52;
  std::vector<int> out;
  // With base_x at 8 this is a single stop at 64 pixels, which next_stop repeats.
  if (count <= 0 || !stops) return {32 * base_x / 4};
  for (int i = 0; i < count; ++i) out.push_back(stops[i] * base_x / 4);
  return out;
}

ListState* state_of(HWND hwnd) { return reinterpret_cast<ListState*>(get_window_long(hwnd, 0)); }
DWORD style_of(HWND hwnd) { return static_cast<DWORD>(get_window_long(hwnd, GWL_STYLE)); }

// Takes the wide type so that a message's whole index is checked before it is narrowed to int.
bool valid(const ListState& s, intptr_t i) { return i >= 0 && i < static_cast<intptr_t>(s.items.size()); }

// The widget shows the items and their selection as the record has them.
void show_items(ListState& s) {
  // Filling and selecting would otherwise emit the widget's own change signals.
  QSignalBlocker quiet(s.qt);
  // With an unchanged count the rows stay and only their texts are rewritten; a different count
  // rebuilds them.
  if (s.qt->count() != static_cast<int>(s.items.size())) {
    s.qt->clear();
    for (const Item& item : s.items) s.qt->addItem(cp1252_to_qstring(item.text));
  } else {
    for (int i = 0; i < s.qt->count(); ++i) s.qt->item(i)->setText(cp1252_to_qstring(s.items[i].text));
  }
  for (int i = 0; i < s.qt->count(); ++i) s.qt->item(i)->setSelected(s.items[i].selected);
  // NoUpdate moves the current row without disturbing the selection just set.
  if (valid(s, s.caret)) s.qt->setCurrentRow(s.caret, QItemSelectionModel::NoUpdate);
}

// An index of -1 matches no item and so clears both selection and caret. The anchor is untouched,
// and the caller must call show_items.
void select_only(ListState& s, int index) {
  for (size_t i = 0; i < s.items.size(); ++i) s.items[i].selected = static_cast<int>(i) == index;
  s.caret = index;
}

int insert_at(ListState& s, int index, const char* text) {
  Item item;
  item.text = text ? text : "";
  // A negative index, such as the -1 of an unsorted LB_ADDSTRING, or one past the end appends.
  if (index < 0 || index > static_cast<int>(s.items.size())) index = static_cast<int>(s.items.size());
  s.items.insert(s.items.begin() + index, item);
  // Both stay on the item they were on: a caret at 3 becomes 4 after an insertion at 3. A caret of
  // -1 is below every index and stays.
  if (s.caret >= index) ++s.caret;
  if (s.anchor >= index) ++s.anchor;
  show_items(s);
  return index;
}

// Stops at the first greater text, so an equal one goes in after those already there. The place is
// right only while the items before it are in order, which LB_INSERTSTRING does not ensure.
int sorted_place(const ListState& s, const char* text) {
  int i = 0;
  for (; i < static_cast<int>(s.items.size()); ++i)
    if (strcasecmp(s.items[i].text.c_str(), text ? text : "") > 0) break;
  return i;
}

// The item under a client point, -1 below the last one.
int item_at(const ListState& s, LPARAM lparam) {
  // The halves are signed: a point left of the window has a negative x, so 0xFFFB must read as -5.
  QPoint at(static_cast<int16_t>(loword(lparam)), static_cast<int16_t>(hiword(lparam)));
  QListWidgetItem* item = s.qt->itemAt(s.qt->viewport()->mapFrom(s.qt, at));
  return item ? s.qt->row(item) : -1;
}

// Whether a client point is on the list's scroll bar rather than its items.
bool on_scroll_bar(const ListState& s, LPARAM lparam) {
  QPoint at(static_cast<int16_t>(loword(lparam)), static_cast<int16_t>(hiword(lparam)));
  return !s.qt->viewport()->geometry().contains(at) && s.qt->rect().contains(at);
}

constexpr int kNoMove = -2;

// The item a key moves the caret to (clamped to the items), kNoMove for a
// key that does not move it.  A page is the rows the list shows, less one.
int key_target(const ListState& s, WPARAM vk) {
  int n = static_cast<int>(s.items.size());
  // Qt gives -1 as the row height of an empty list; the minimum of 1 keeps the division valid. A
  // view of 200 pixels with rows of 16 makes a page of 12 - 1 = 11.
  int row = std::max(1, s.qt->sizeHintForRow(0));
  int page = std::max(1, s.qt->viewport()->height() / row - 1);
  int to = kNoMove;
  switch (vk) {
    case VK_UP: to = s.caret - 1; break;
    case VK_DOWN: to = s.caret + 1; break;
    case VK_PRIOR: to = s.caret - page; break;
    case VK_NEXT: to = s.caret + page; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    default: return kNoMove;
  }
  // Up without a caret gives -1 - 1 = -2, the value of kNoMove; the clamp turns it into 0, so it
  // still counts as a move. An empty list also gives 0, which user_choice rejects.
  return std::clamp(to, 0, std::max(0, n - 1));
}

// The next item after the caret (round to the top) whose text starts
// with the typed character, in either case; -1 when none does.
int item_starting_with(const ListState& s, unsigned char typed) {
  const int n = static_cast<int>(s.items.size());
  // Without a caret the search starts at n - 1, so its first step lands on item 0. The last step
  // comes back to the starting item, which is found again if it is the only match.
  const int from = s.caret < 0 ? n - 1 : s.caret;
  for (int step = 1; step <= n; ++step) {
    const int at = (from + step) % n;
    const std::string& text = s.items[static_cast<size_t>(at)].text;
    // The casts keep code page 1252 bytes above 0x7F from reaching tolower as negative values, for
    // which it is not defined.
    if (!text.empty() && std::tolower(static_cast<unsigned char>(text[0])) == std::tolower(typed)) return at;
  }
  return -1;
}

void notify(HWND hwnd, WORD code) {
  if (style_of(hwnd) & LBS_NOTIFY) notify_parent(hwnd, code);
}

// A choice by the user: the selection changes as the keys held say, and
// the parent hears of it.
void user_choice(HWND hwnd, ListState& s, int index, bool shift, bool ctrl) {
  // A click below the last item (-1) and a key in an empty list end here, with nothing changed or
  // sent.
  if (!valid(s, index)) return;
  std::vector<bool> before;
  for (const Item& item : s.items) before.push_back(item.selected);
  int old_caret = s.caret;
  if (!s.extended || (!shift && !ctrl)) {
    select_only(s, index);
    s.anchor = index;
  } else if (shift) {
    // Shift leaves the anchor alone, so later choices extend from the same item: from anchor 2,
    // choosing 5 selects 2 to 5, and then choosing 3 selects 2 to 3. With Ctrl held as well, the
    // range adds to what was selected.
    int a = valid(s, s.anchor) ? s.anchor : index;
    if (!ctrl)
      for (Item& item : s.items) item.selected = false;
    for (int i = std::min(a, index); i <= std::max(a, index); ++i) s.items[i].selected = true;
    s.caret = index;
  } else {
    s.items[index].selected = !s.items[index].selected;
    s.caret = s.anchor = index;
  }
  show_items(s);
  // The chosen item comes into view (a key may move past the last shown).
  s.qt->scrollToItem(s.qt->item(index));
  bool changed = old_caret != s.caret;
  for (size_t i = 0; i < s.items.size(); ++i) changed = changed || before[i] != s.items[i].selected;
  // Sent last, as the parent may alter or destroy the list in answer; the state is not used after
  // it.
  if (changed) notify(hwnd, LBN_SELCHANGE);
}

}  // namespace

LRESULT list_box_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  ListState* s = state_of(hwnd);
  // Covers messages that arrive before the state is made or after it is gone.
  if (!s && message != WM_NCCREATE) return def_window_proc(hwnd, message, wparam, lparam);
  const char* text = reinterpret_cast<const char*>(lparam);
  intptr_t index = static_cast<intptr_t>(wparam);
  if (message == LB_FINDSTRING || message == LB_FINDSTRINGEXACT || message == LB_SELECTSTRING ||
      message == LB_SETCURSEL || message == LB_INSERTSTRING)
    index = static_cast<int>(static_cast<uint32_t>(wparam));  // a 32-bit -1 means none
  switch (message) {
    case WM_NCCREATE:
      set_window_long(hwnd, 0, reinterpret_cast<intptr_t>(new ListState));
      return def_window_proc(hwnd, message, wparam, lparam);
    case WM_CREATE:
      // Read once here, whereas LBS_NOTIFY and LBS_SORT are looked up in the style at each use.
      s->extended = (style_of(hwnd) & LBS_EXTENDEDSEL) != 0;
      s->qt = new ListWidget;
      s->qt->setSelectionMode(QAbstractItemView::MultiSelection);  // chosen by the procedure only
      s->qt->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      s->qt->setFrameShape(QFrame::NoFrame);
      if (style_of(hwnd) & LBS_USETABSTOPS) {
        // setItemDelegate takes no ownership; as the widget's child the delegate is deleted along
        // with it.
        s->tabs = new TabStopDelegate(s->qt);
        s->tabs->stops = stop_pixels(*s, 0, nullptr);
        s->qt->setItemDelegate(s->tabs);
      }
      detail::host_control_widget(hwnd, s->qt);
      return 0;
    case WM_NCDESTROY:
      // Cleared before the delete, so that a message sent during the default handling finds no
      // state instead of a dead one.
      set_window_long(hwnd, 0, 0);
      delete s;
      return def_window_proc(hwnd, message, wparam, lparam);
    case WM_SETFONT:
      s->font = HFONT(static_cast<uint32_t>(wparam));
      return 0;
    case WM_GETFONT:
      return static_cast<LRESULT>(s->font.value);
    case WM_ENABLE:
      s->qt->setEnabled(wparam != 0);
      return 0;
    case WM_SETFOCUS:
      detail::mark_window_focus(s->qt, true);
      notify(hwnd, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      detail::mark_window_focus(s->qt, false);
      notify(hwnd, LBN_KILLFOCUS);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: {
      if (get_focus() != hwnd) set_focus(hwnd);
      // Moving the focus runs other handlers, which may destroy this window, so the state is
      // fetched again.
      if (!(s = state_of(hwnd))) return 0;
      if (on_scroll_bar(*s, lparam)) {
        detail::forward_press(hwnd, s->qt, message, lparam);
        return 0;
      }
      user_choice(hwnd, *s, item_at(*s, lparam), (wparam & MK_SHIFT) != 0, (wparam & MK_CONTROL) != 0);
      return 0;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      detail::forward_captured(hwnd, s->qt, message, lparam);
      return 0;
    case WM_LBUTTONDBLCLK:
      // The second press of a quick pair on the scroll bar is handled as an ordinary press, so
      // fast clicks keep scrolling.
      if (on_scroll_bar(*s, lparam)) return list_box_proc(hwnd, WM_LBUTTONDOWN, wparam, lparam);
      // The first press of the pair has already made the choice; only the notification is left.
      if (valid(*s, item_at(*s, lparam))) notify(hwnd, LBN_DBLCLK);
      return 0;
    case WM_KEYDOWN: {
      int to = key_target(*s, wparam);
      if (to == kNoMove) return def_window_proc(hwnd, message, wparam, lparam);
      // Ctrl is passed as not held, so an unshifted key selects just the item it reaches.
      user_choice(hwnd, *s, to, get_key_state(VK_SHIFT) < 0, false);
      return 0;
    }
    case WM_CHAR:
      // A typed letter goes to the next item that starts with it, as in
      // every desktop's lists: a long list is not paged through.
      if (wparam > ' ') {
        int to = item_starting_with(*s, static_cast<unsigned char>(wparam));
        if (to >= 0) user_choice(hwnd, *s, to, false, false);
      }
      return 0;
    case LB_ADDSTRING:
      return insert_at(*s, (style_of(hwnd) & LBS_SORT) ? sorted_place(*s, text) : -1, text);
    case LB_INSERTSTRING:
      return insert_at(*s, static_cast<int>(index), text);
    case LB_DELETESTRING:
      if (!valid(*s, index)) return LB_ERR;
      s->items.erase(s->items.begin() + index);
      if (s->caret == index) s->caret = -1; else if (s->caret > index) --s->caret;
      // An anchor on the removed item moves to the one before it, or to -1 from item 0, whereas
      // the caret is dropped.
      if (s->anchor >= index) --s->anchor;
      show_items(*s);
      return static_cast<LRESULT>(s->items.size());
    case LB_RESETCONTENT:
      s->items.clear();
      s->caret = s->anchor = -1;
      show_items(*s);
      return 0;
    case LB_GETCOUNT:
      return static_cast<LRESULT>(s->items.size());
    case LB_GETTEXT:
      if (!valid(*s, index)) return LB_ERR;
      return detail::copy_entry_text(s->items[index].text, lparam);
    case LB_GETTEXTLEN:
      return valid(*s, index) ? static_cast<LRESULT>(s->items[index].text.size()) : LB_ERR;
    case LB_SETITEMDATA:
      if (!valid(*s, index)) return LB_ERR;
      s->items[index].data = lparam;
      return 0;
    case LB_GETITEMDATA:
      return valid(*s, index) ? s->items[index].data : LB_ERR;
    case LB_SETCURSEL:
      if (s->extended) return LB_ERR;
      // An index outside the list clears the selection and still answers LB_ERR, so -1 is the way
      // to select nothing.
      select_only(*s, valid(*s, index) ? static_cast<int>(index) : -1);
      show_items(*s);
      return valid(*s, index) ? index : LB_ERR;
    case LB_GETCURSEL:
      // With an extended selection the answer is the caret, whether or not that item is selected.
      if (s->extended) return valid(*s, s->caret) ? s->caret : LB_ERR;
      return valid(*s, s->caret) && s->items[s->caret].selected ? s->caret : LB_ERR;
    case LB_SETSEL: {  // lparam -1: every item
      if (!s->extended) return LB_ERR;
      int i = static_cast<int>(lparam);
      for (int k = 0; k < static_cast<int>(s->items.size()); ++k)
        if (i == -1 || k == i) s->items[k].selected = wparam != 0;
      // The -1 for every item is not a valid index, so caret and anchor stay where they were.
      if (valid(*s, i)) s->caret = s->anchor = i;
      show_items(*s);
      return 0;
    }
    case LB_GETSEL:
      return valid(*s, index) ? (s->items[index].selected ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT: {
      if (!s->extended) return LB_ERR;
      LRESULT n = 0;
      for (const Item& item : s->items) n += item.selected;
      return n;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      return detail::find_entry_text(s->items, index, text, message == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      int at = detail::find_entry_text(s->items, index, text, false);
      // An extended list only reports the item found and leaves its selection as it is.
      if (at < 0 || s->extended) return at < 0 ? LB_ERR : at;
      select_only(*s, at);
      show_items(*s);
      return at;
    }
    case LB_SETTABSTOPS:
      if (!s->tabs) return 0;
      s->tabs->stops = stop_pixels(*s, static_cast<int>(wparam), reinterpret_cast<const int*>(lparam));
      // The items themselves have not changed, so the repaint has to be asked for.
      s->qt->viewport()->update();
      return 1;
    case LB_SETTOPINDEX:
      if (!valid(*s, index)) return LB_ERR;
      s->qt->scrollToItem(s->qt->item(static_cast<int>(index)), QAbstractItemView::PositionAtTop);
      return 0;
    case LB_GETTOPINDEX: {
      // Looks one pixel inside the top left corner; an empty list has no item there and answers 0.
      QListWidgetItem* top = s->qt->itemAt(QPoint(1, 1));
      return top ? s->qt->row(top) : 0;
    }
    default:
      return def_window_proc(hwnd, message, wparam, lparam);
  }
}

}  // namespace win
