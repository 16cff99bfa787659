/*
 * Implements a column header as a window procedure over a QHeaderView. The HeaderState kept in
 * window long 0 holds the columns: messages change them there, and show copies them to the Qt
 * model and view. Hit testing is done here with divider_at and column_at: a press chooses between
 * a divider drag and a click, moves resize the column, and the release tells the parent through
 * notify. The state lives from WM_NCCREATE to WM_NCDESTROY, and show needs the widgets that
 * WM_CREATE makes.
 */
#include "platform/qt/header_control.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/qt/controls.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/input.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/system_values.h"
#include "platform/qt/text_convert.h"
#include "platform/qt/window.h"
#include "platform/qt/window_class.h"

namespace win {
namespace {

struct Column {
  std::string text;  // code page 1252
  int width = 0;
  int fmt = HDF_LEFT | HDF_STRING;
  LPARAM data = 0;
};

// How near a divider (in pixels, either side) a press takes it.
constexpr int kDividerReach = 3;

struct HeaderState {
  std::vector<Column> columns;
  int dragging = -1;  // the column whose right divider is dragged
  int pressed = -1;   // the column pressed for a click
  QHeaderView* qt = nullptr;
  QStandardItemModel* model = nullptr;
  HFONT font;
};

HeaderState* state_of(HWND hwnd) { return reinterpret_cast<HeaderState*>(get_window_long(hwnd, 0)); }

void show(HeaderState& s) {
  QSignalBlocker quiet(s.qt);
  // The count comes first, since titles and widths can be set only for sections that exist.
  s.model->setColumnCount(static_cast<int>(s.columns.size()));
  for (int i = 0; i < static_cast<int>(s.columns.size()); ++i) {
    const Column& c = s.columns[i];
    s.model->setHeaderData(i, Qt::Horizontal, cp1252_to_qstring(c.text));
    int align = (c.fmt & HDF_CENTER) ? Qt::AlignHCenter : (c.fmt & HDF_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
    s.model->setHeaderData(i, Qt::Horizontal, align | Qt::AlignVCenter, Qt::TextAlignmentRole);
    s.qt->resizeSection(i, c.width);
  }
}

void take_item(Column& c, const HDITEM& item) {
  if (item.mask & HDI_WIDTH) c.width = std::max(item.cxy, 0);
  if (item.mask & HDI_TEXT) c.text = item.pszText ? item.pszText : "";
  if (item.mask & HDI_FORMAT) c.fmt = item.fmt;
  if (item.mask & HDI_LPARAM) c.data = item.lParam;
}

void give_item(const Column& c, HDITEM& item) {
  if (item.mask & HDI_WIDTH) item.cxy = c.width;
  if ((item.mask & HDI_TEXT) && item.pszText && item.cchTextMax > 0) {
    // cchTextMax counts the closing zero: with room for 3, "Name" is given as "Na".
    size_t n = std::min(c.text.size(), static_cast<size_t>(item.cchTextMax - 1));
    std::memcpy(item.pszText, c.text.data(), n);
    item.pszText[n] = 0;
  }
  if (item.mask & HDI_FORMAT) item.fmt = c.fmt;
  if (item.mask & HDI_LPARAM) item.lParam = c.data;
}

int left_of(const HeaderState& s, int index) {
  int x = 0;
  for (int i = 0; i < index; ++i) x += s.columns[i].width;
  return x;
}

// The column whose right divider lies within reach of x (the last such
// one, so a column dragged to no width can be pulled open again), or -1.
int divider_at(const HeaderState& s, int x) {
  int found = -1, right = 0;
  for (int i = 0; i < static_cast<int>(s.columns.size()); ++i) {
    right += s.columns[i].width;
    // The loop goes on after a match: widths 50, 0 and 30 put dividers at 50, 50 and 80, so a
    // press at 52 takes column 1.
    if (std::abs(x - right) <= kDividerReach) found = i;
  }
  return found;
}

int column_at(const HeaderState& s, int x) {
  int left = 0;
  for (int i = 0; i < static_cast<int>(s.columns.size()); ++i) {
    // The right bound is left out, so a column of no width is never found; with widths 50, 0 and
    // 30, x = 50 is column 2.
    if (x >= left && x < left + s.columns[i].width) return i;
    left += s.columns[i].width;
  }
  return -1;
}

void notify(HWND hwnd, UINT code, int index, HDITEM* item) {
  // The record lives on the stack, so the parent may use it only during the call.
  NMHEADER nm;
  nm.hdr.hwndFrom = hwnd;
  nm.hdr.idFrom = static_cast<uintptr_t>(get_dlg_ctrl_id(hwnd));
  nm.hdr.code = code;
  nm.iItem = index;
  nm.pitem = item;
  send_message(get_parent(hwnd), WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}

}  // namespace

LRESULT header_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  HeaderState* s = state_of(hwnd);
  if (!s && message != WM_NCCREATE) return def_window_proc(hwnd, message, wparam, lparam);
  // Signed, because with the capture held the pointer may be left of the window: 0xFFFB is -5.
  int x = static_cast<int16_t>(loword(lparam));
  intptr_t index = static_cast<int>(static_cast<uint32_t>(wparam));
  bool valid = index >= 0 && index < static_cast<intptr_t>(s ? s->columns.size() : 0);
  switch (message) {
    case WM_NCCREATE:
      set_window_long(hwnd, 0, reinterpret_cast<intptr_t>(new HeaderState));
      return def_window_proc(hwnd, message, wparam, lparam);
    case WM_CREATE:
      s->qt = new QHeaderView(Qt::Horizontal);
      // The view is the model's parent, so the model is deleted with it.
      s->model = new QStandardItemModel(0, 0, s->qt);
      s->qt->setModel(s->model);
      s->qt->setStretchLastSection(false);
      s->qt->setSectionResizeMode(QHeaderView::Fixed);
      s->qt->setMinimumSectionSize(0);
      detail::host_control_widget(hwnd, s->qt);
      return 0;
    case WM_NCDESTROY:
      // Cleared before the delete so that a later message finds no state and goes to
      // def_window_proc.
      set_window_long(hwnd, 0, 0);
      delete s;
      return def_window_proc(hwnd, message, wparam, lparam);
    case WM_SETFONT:
      s->font = HFONT(static_cast<uint32_t>(wparam));
      if (s->font) s->qt->setFont(detail::control_font(s->font));
      return 0;
    case WM_GETFONT:
      return static_cast<LRESULT>(s->font.value);
    case HDM_GETITEMCOUNT:
      return static_cast<LRESULT>(s->columns.size());
    case HDM_INSERTITEM: {
      const auto* item = reinterpret_cast<const HDITEM*>(lparam);
      if (!item || index < 0) return -1;
      Column c;
      take_item(c, *item);
      // An index past the end appends: 9 with three columns inserts at 3, and 3 is the answer.
      int at = static_cast<int>(std::min<intptr_t>(index, static_cast<intptr_t>(s->columns.size())));
      s->columns.insert(s->columns.begin() + at, c);
      show(*s);
      return at;
    }
    case HDM_DELETEITEM:
      if (!valid) return 0;
      s->columns.erase(s->columns.begin() + index);
      show(*s);
      return 1;
    case HDM_GETITEM:
      if (!valid || !lparam) return 0;
      give_item(s->columns[index], *reinterpret_cast<HDITEM*>(lparam));
      return 1;
    case HDM_SETITEM:
      if (!valid || !lparam) return 0;
      take_item(s->columns[index], *reinterpret_cast<const HDITEM*>(lparam));
      show(*s);
      return 1;
    case WM_LBUTTONDOWN:
      // A divider is tried before a column, as its reach overlaps the columns beside it.
      s->dragging = divider_at(*s, x);
      s->pressed = s->dragging < 0 ? column_at(*s, x) : -1;
      if (s->dragging >= 0 || s->pressed >= 0) set_capture(hwnd);
      return 0;
    case WM_MOUSEMOVE:
      if (s->dragging >= 0) {
        // With the column starting at 50, x = 120 makes it 70 wide, and an x of 50 or less makes
        // it 0.
        s->columns[s->dragging].width = std::max(x - left_of(*s, s->dragging), 0);
        show(*s);
      }
      return 0;
    case WM_LBUTTONUP: {
      int dragged = s->dragging, pressed = s->pressed;
      // Copied and reset first, because releasing the capture can bring WM_CAPTURECHANGED, which
      // clears both.
      s->dragging = s->pressed = -1;
      if (get_capture() == hwnd) release_capture();
      // Other code may have run during the release, so the state is fetched again, and the dragged
      // index is checked against the columns below.
      if (!(s = state_of(hwnd))) return 0;
      if (dragged >= 0 && dragged < static_cast<int>(s->columns.size())) {
        HDITEM item;
        item.mask = HDI_WIDTH;
        item.cxy = s->columns[dragged].width;
        notify(hwnd, HDN_ITEMCHANGED, dragged, &item);
      } else if (pressed >= 0 && column_at(*s, x) == pressed) {
        notify(hwnd, HDN_ITEMCLICK, pressed, nullptr);
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      // Losing the capture cancels the press without a notification; a width already dragged
      // stays.
      s->dragging = s->pressed = -1;
      return 0;
    default:
      return def_window_proc(hwnd, message, wparam, lparam);
  }
}

}  // namespace win
