#include "platform/qt/combo_box_control.h"

#include <strings.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/qt/controls.h"
#include "platform/qt/def_window_proc.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/system_values.h"
#include "platform/qt/text_convert.h"
#include "platform/qt/window.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"

namespace win {
namespace {

struct Entry {
  std::string text;  // code page 1252
  intptr_t data = 0;
};

struct ComboState {
  std::vector<Entry> entries;
  int current = -1;
  int entry_height = 16;
  QComboBox* qt = nullptr;
};

ComboState* state_of(HWND hwnd) { return reinterpret_cast<ComboState*>(get_window_long(hwnd, 0)); }
DWORD style_of(HWND hwnd) { return static_cast<DWORD>(get_window_long(hwnd, GWL_STYLE)); }
bool valid(const ComboState& s, intptr_t i) { return i >= 0 && i < static_cast<intptr_t>(s.entries.size()); }

void show(ComboState& s) {
  QSignalBlocker quiet(s.qt);
  s.qt->clear();
  for (const Entry& e : s.entries) s.qt->addItem(cp1252_to_qstring(e.text));
  s.qt->setCurrentIndex(s.current);
}

// The closed part is one entry high; the rest of the window's height is
// the dropped list.
void fit_list(HWND hwnd, ComboState& s) {
  RECT r;
  get_client_rect(hwnd, &r);
  int closed = std::max(s.entry_height + 6, s.qt->sizeHint().height());
  s.qt->setMaximumHeight(closed);
  s.qt->setMaxVisibleItems(std::max(1, (r.bottom - closed) / std::max(s.entry_height, 1)));
}

}  // namespace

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
      DWORD style = style_of(hwnd);
      if (style & CBS_OWNERDRAWFIXED) {
        MEASUREITEMSTRUCT mis;
        mis.CtlType = ODT_COMBOBOX;
        mis.CtlID = static_cast<UINT>(get_dlg_ctrl_id(hwnd));
        mis.itemHeight = static_cast<UINT>(s->entry_height);
        send_message(get_parent(hwnd), WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
        if (!(s = state_of(hwnd))) return -1;
        s->entry_height = static_cast<int>(mis.itemHeight);
      }
      s->qt = new QComboBox;
      s->qt->setEditable((style & 3) == CBS_DROPDOWN);
      QObject::connect(s->qt, qOverload<int>(&QComboBox::activated), s->qt, [hwnd](int chosen) {
        ComboState* st = state_of(hwnd);
        if (!st || !valid(*st, chosen) || chosen == st->current) return;
        st->current = chosen;
        notify_parent(hwnd, CBN_SELCHANGE);
      });
      fit_list(hwnd, *s);
      detail::host_control_widget(hwnd, s->qt);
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
      return 0;
    case WM_SETFOCUS:
      notify_parent(hwnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      notify_parent(hwnd, CBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN:
      if (get_focus() != hwnd) set_focus(hwnd);
      if (!(s = state_of(hwnd))) return 0;
      notify_parent(hwnd, CBN_DROPDOWN);
      if ((s = state_of(hwnd))) s->qt->showPopup();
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
      show(*s);
      return at;
    }
    case CB_DELETESTRING:
      if (!valid(*s, index)) return CB_ERR;
      s->entries.erase(s->entries.begin() + index);
      if (s->current == index) s->current = -1; else if (s->current > index) --s->current;
      show(*s);
      return static_cast<LRESULT>(s->entries.size());
    case CB_RESETCONTENT:
      s->entries.clear();
      s->current = -1;
      show(*s);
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
      show(*s);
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
      show(*s);
      return at;
    }
    case CB_SHOWDROPDOWN:
      if (wparam) s->qt->showPopup(); else s->qt->hidePopup();
      return 1;
    case CB_GETDROPPEDSTATE:
      return s->qt->view()->isVisible() ? 1 : 0;
    default:
      return def_window_proc(hwnd, message, wparam, lparam);
  }
}

}  // namespace win
