#include "platform/qt/dialog_manager.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/qt/def_window_proc.h"
#include "platform/qt/device_context.h"
#include "platform/qt/dialog_template.h"
#include "platform/qt/edit_control.h"
#include "platform/qt/fonts.h"
#include "platform/qt/gdi_objects.h"
#include "platform/qt/input.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/system_menu.h"
#include "platform/qt/system_values.h"
#include "platform/qt/window.h"
#include "platform/qt/window_class.h"
#include "platform/qt/window_geometry.h"
#include "platform/qt/window_state.h"

namespace win {
namespace {

// Button messages the manager sends (the buttons themselves define them).
constexpr UINT kButtonGetCheck = 0x00F0;
constexpr UINT kButtonSetCheck = 0x00F1;
constexpr UINT kButtonSetStyle = 0x00F4;
constexpr UINT kButtonClick = 0x00F5;
constexpr WPARAM kPushButton = 0;
constexpr WPARAM kDefPushButton = 1;

struct Dialog {
  HWND hwnd;
  DLGPROC proc = nullptr;
  HFONT font;
  bool own_font = false;
  int base_x = 1;
  int base_y = 1;
  WORD def_id = 0;
  HWND saved_focus;
  // The owner a modal run disabled: the end enables it again before the
  // dialog hides, so that the owner is the window that takes activation.
  HWND disabled_owner;
  bool ended = false;
  intptr_t result = 0;
};

std::map<uint32_t, std::unique_ptr<Dialog>>& dialogs() {
  static std::map<uint32_t, std::unique_ptr<Dialog>> table;
  return table;
}

// The record of the dialog window being created, until it binds.
std::unique_ptr<Dialog>*& creating() {
  static std::unique_ptr<Dialog>* pending = nullptr;
  return pending;
}

Dialog* find_dialog(HWND hwnd) {
  auto it = dialogs().find(hwnd.value);
  return it == dialogs().end() ? nullptr : it->second.get();
}

// Windows that are no dialogs but take the dialog keys (use_dialog_keys).
std::set<uint32_t>& keyed_windows() {
  static std::set<uint32_t> windows;
  return windows;
}

bool takes_dialog_keys(HWND hwnd) {
  if (find_dialog(hwnd)) return true;
  return keyed_windows().count(hwnd.value) != 0 && is_window(hwnd);
}

// Where a DS_CENTER dialog of that window rectangle goes: centred over
// its owner's window (the screen without one), kept on the screen.  The
// rectangle's offsets (its frame) are added by the caller.
POINT centred_origin(const RECT& frame, HWND owner) {
  RECT o{0, 0, get_system_metrics(SM_CXSCREEN), get_system_metrics(SM_CYSCREEN)};
  if (owner) get_window_rect(owner, &o);
  const int w = frame.right - frame.left, h = frame.bottom - frame.top;
  return POINT{std::max(0, o.left + (o.right - o.left - w) / 2) - frame.left,
               std::max(0, o.top + (o.bottom - o.top - h) / 2) - frame.top};
}

int mul_div(int a, int b, int c) {
  long long p = static_cast<long long>(a) * b;
  long long q = p >= 0 ? (p + c / 2) / c : (p - c / 2) / c;
  return static_cast<int>(q);
}

// The base units of a font: X from the average of the 52 letters, Y the
// character cell height.
void font_base_units(HFONT font, int& x, int& y) {
  HDC dc = create_compatible_dc(HDC());
  HFONT old = select_object(dc, font);
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE extent;
  get_text_extent_point(dc, kLetters, 52, extent);
  TEXTMETRIC tm;
  get_text_metrics(dc, tm);
  select_object(dc, old);
  delete_dc(dc);
  x = (extent.cx + 26) / 52;
  y = tm.tmHeight;
  if (x < 1) x = 1;
  if (y < 1) y = 1;
}

HFONT make_font(const std::string& face, int point_size) {
  LOGFONT lf;
  lf.lfHeight = -mul_div(point_size, 96, 72);
  std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", face.c_str());
  return create_font_indirect(lf);
}

// Messages whose answer is the dialog procedure's own answer rather than
// its DWLP_MSGRESULT word.
bool answers_directly(UINT message) {
  return message == WM_INITDIALOG || message == WM_COMPAREITEM || message == WM_VKEYTOITEM ||
         message == WM_CHARTOITEM || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
}

DWORD style_of(HWND hwnd) { return static_cast<DWORD>(get_window_long(hwnd, GWL_STYLE)); }

// A control that can take the focus by its own state (the dialog itself
// may still be hidden).
bool usable(HWND hwnd) { return (style_of(hwnd) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

HWND first_tab_stop(HWND dialog) {
  for (HWND c = get_window(dialog, GW_CHILD); c; c = get_window(c, GW_HWNDNEXT))
    if ((style_of(c) & WS_TABSTOP) && usable(c)) return c;
  return HWND();
}

// The innermost dialog between `dialog` and `hwnd` (`dialog` itself when
// no dialog lies between).
HWND inner_dialog(HWND dialog, HWND hwnd) {
  for (HWND h = hwnd ? get_parent(hwnd) : HWND(); h && h != dialog; h = get_parent(h))
    if (find_dialog(h)) return h;
  return dialog;
}

// The control of `dialog` that holds `hwnd` (a control's own child, such
// as a combo box's edit, counts as the control).
HWND control_of(HWND dialog, HWND hwnd) {
  while (hwnd && get_parent(hwnd) != dialog) hwnd = get_parent(hwnd);
  return hwnd;
}

void set_default_id(Dialog& d, WORD id) {
  // The buttons follow the default: the old one loses the default look.
  if (HWND old = get_dlg_item(d.hwnd, d.def_id); old && d.def_id != id) {
    if (send_message(old, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON)
      send_message(old, kButtonSetStyle, kPushButton, TRUE);
  }
  d.def_id = id;
  if (HWND now = get_dlg_item(d.hwnd, id)) {
    if (send_message(now, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON)
      send_message(now, kButtonSetStyle, kDefPushButton, TRUE);
  }
}

void send_command(HWND dialog, int id) {
  send_message(dialog, WM_COMMAND, makelong(static_cast<WORD>(id), 0),
               static_cast<LPARAM>(get_dlg_item(dialog, id).value));
}

LRESULT dialog_class_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    // Only the window make_dialog is creating binds its record: a window
    // of this class named by a template's control record stays a plain
    // window, whatever its creation data.
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lparam);
    auto* pending = static_cast<std::unique_ptr<Dialog>*>(cs->lpCreateParams);
    if (!pending || pending != creating() || !*pending) return def_window_proc(hwnd, message, wparam, lparam);
    creating() = nullptr;
    (*pending)->hwnd = hwnd;
    set_window_long(hwnd, DWLP_DLGPROC, reinterpret_cast<intptr_t>((*pending)->proc));
    dialogs()[hwnd.value] = std::move(*pending);
    return def_window_proc(hwnd, message, wparam, lparam);
  }
  Dialog* d = find_dialog(hwnd);
  if (!d) return def_window_proc(hwnd, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    if (d->proc) d->proc(hwnd, message, wparam, lparam);
    if (d->own_font) delete_object(d->font);
    dialogs().erase(hwnd.value);
    detail::forget_system_menu(hwnd);
    return def_window_proc(hwnd, message, wparam, lparam);
  }
  DLGPROC proc = reinterpret_cast<DLGPROC>(get_window_long(hwnd, DWLP_DLGPROC));
  if (proc) {
    set_window_long(hwnd, DWLP_MSGRESULT, 0);
    intptr_t handled = proc(hwnd, message, wparam, lparam);
    if (answers_directly(message)) {
      if (handled || message == WM_INITDIALOG) return handled;
    } else if (handled) {
      return is_window(hwnd) ? get_window_long(hwnd, DWLP_MSGRESULT) : 0;
    }
  }
  return is_window(hwnd) ? def_dlg_proc(hwnd, message, wparam, lparam) : 0;
}

void register_dialog_class() {
  static bool registered = false;
  if (registered && detail::find_class(kDialogClassName)) return;
  WNDCLASS wc;
  wc.lpfnWndProc = dialog_class_proc;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hInstance = kInstance;
  wc.hbrBackground = HBRUSH(static_cast<uint32_t>(COLOR_3DFACE + 1));
  wc.lpszClassName = kDialogClassName;
  register_class(wc);
  registered = true;
}

// The control whose text marks `ch` as its mnemonic ("&x"; "&&" is a
// plain "&").
HWND mnemonic_control(HWND dialog, int ch) {
  ch = std::tolower(ch);
  for (HWND c = get_window(dialog, GW_CHILD); c; c = get_window(c, GW_HWNDNEXT)) {
    if (!usable(c) && !(send_message(c, WM_GETDLGCODE, 0, 0) & DLGC_STATIC)) continue;
    int length = get_window_text_length(c);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    get_window_text(c, text.data(), length + 1);
    for (size_t i = 0; i + 1 < text.size() && text[i]; ++i) {
      if (text[i] != '&') continue;
      if (text[i + 1] == '&') {
        ++i;
        continue;
      }
      if (std::tolower(static_cast<unsigned char>(text[i + 1])) == ch) return c;
      break;
    }
  }
  return HWND();
}

bool take_mnemonic(HWND dialog, int ch) {
  HWND c = mnemonic_control(dialog, ch);
  if (!c) return false;
  LRESULT code = send_message(c, WM_GETDLGCODE, 0, 0);
  if (code & DLGC_STATIC) {
    // A label hands the focus to the next control that takes it.
    for (HWND n = get_window(c, GW_HWNDNEXT); n; n = get_window(n, GW_HWNDNEXT)) {
      if (!(send_message(n, WM_GETDLGCODE, 0, 0) & DLGC_STATIC) && usable(n)) {
        focus_dialog_control(n);
        break;
      }
    }
  } else if (code & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON)) {
    send_message(c, kButtonClick, 0, 0);
  } else {
    focus_dialog_control(c);
  }
  return true;
}

std::unique_ptr<Dialog> pending_dialog(DLGPROC proc) {
  auto d = std::make_unique<Dialog>();
  d->proc = proc;
  return d;
}

// Makes the dialog window and its controls and sends WM_INITDIALOG;
// leaves it hidden.  `focus` tells whether the first tab stop is to get
// the focus once it is shown.
HWND make_dialog(const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param, bool& focus) {
  register_dialog_class();
  auto d = pending_dialog(proc);
  if (t.style & DS_SETFONT) {
    d->font = make_font(t.face, t.point_size);
    d->own_font = true;
  } else {
    d->font = make_font("MS Sans Serif", 8);
    d->own_font = true;
  }
  font_base_units(d->font, d->base_x, d->base_y);
  const int bx = d->base_x;
  const int by = d->base_y;
  RECT r{0, 0, mul_div(t.cx, bx, 4), mul_div(t.cy, by, 8)};
  DWORD style = t.style & ~WS_VISIBLE;
  adjust_window_rect_ex(&r, style, false, t.ex_style);
  POINT origin{mul_div(t.x, bx, 4), mul_div(t.y, by, 8)};
  if (!(t.style & (DS_ABSALIGN | WS_CHILD)) && owner) client_to_screen(owner, &origin);
  if ((t.style & DS_CENTER) && !(t.style & WS_CHILD)) origin = centred_origin(r, owner);
  HFONT font = d->font;
  bool set_font = (t.style & DS_SETFONT) != 0;
  creating() = &d;
  const char* class_name = t.class_name.empty() ? kDialogClassName : t.class_name.c_str();
  HWND hwnd = create_window(t.ex_style, class_name, t.caption.c_str(), style, origin.x + r.left,
                            origin.y + r.top, r.right - r.left, r.bottom - r.top, owner, HMENU(), kInstance, &d);
  creating() = nullptr;
  if (!hwnd) return HWND();
  if (set_font) send_message(hwnd, WM_SETFONT, font.value, FALSE);
  for (const DialogItemTemplate& item : t.items) {
    const void* data = item.creation_data.empty() ? nullptr : item.creation_data.data();
    // The rectangle's edges are mapped, so neighbours that touch in dialog
    // units touch in pixels.
    int left = mul_div(item.x, bx, 4);
    int top = mul_div(item.y, by, 8);
    int right = mul_div(item.x + item.cx, bx, 4);
    int bottom = mul_div(item.y + item.cy, by, 8);
    HWND c = create_window(item.ex_style, item.class_name.c_str(), item.text.c_str(), item.style | WS_CHILD, left,
                           top, right - left, bottom - top, hwnd, HMENU(item.id), kInstance,
                           const_cast<void*>(data));
    if (!is_window(hwnd)) return HWND();
    if (!c) {
      destroy_window(hwnd);
      return HWND();
    }
    if (set_font) send_message(c, WM_SETFONT, font.value, FALSE);
  }
  LRESULT answer = send_message(hwnd, WM_INITDIALOG, first_tab_stop(hwnd).value, param);
  if (!is_window(hwnd)) return HWND();
  focus = answer != 0;
  return hwnd;
}

void show_dialog(HWND hwnd, bool focus) {
  show_window(hwnd, SW_SHOWNORMAL);
  if (focus && is_window(hwnd)) {
    if (HWND first = first_tab_stop(hwnd)) focus_dialog_control(first);
  }
}

}  // namespace

HWND create_dialog_indirect_param(uintptr_t, const void* dialog_template, size_t size, HWND owner, DLGPROC proc,
                                  LPARAM param) {
  auto t = read_dialog_template(dialog_template, size);
  if (!t) return HWND();
  bool focus = false;
  HWND hwnd = make_dialog(*t, owner, proc, param, focus);
  if (hwnd && (t->style & WS_VISIBLE)) show_dialog(hwnd, focus);
  return hwnd;
}

intptr_t dialog_box_indirect_param(uintptr_t, const void* dialog_template, size_t size, HWND owner, DLGPROC proc,
                                   LPARAM param) {
  auto t = read_dialog_template(dialog_template, size);
  if (!t) return -1;
  while (owner && (style_of(owner) & WS_CHILD)) owner = get_parent(owner);
  bool focus = false;
  HWND hwnd = make_dialog(*t, owner, proc, param, focus);
  if (!hwnd) return -1;
  detail::cancel_mode();
  bool reenable = owner && is_window_enabled(owner);
  if (reenable) enable_window(owner, false);
  Dialog* d = find_dialog(hwnd);
  if (reenable) d->disabled_owner = owner;
  if (!d->ended) show_dialog(hwnd, focus);
  MSG msg;
  while ((d = find_dialog(hwnd)) && !d->ended) {
    if (!get_message(&msg, HWND(), 0, 0)) {
      post_quit_message(static_cast<int>(msg.wParam));
      break;
    }
    if (!is_dialog_message(hwnd, &msg)) {
      translate_message(&msg);
      dispatch_message(&msg);
    }
  }
  intptr_t result = d ? d->result : -1;
  // The owner comes back before the dialog goes, so it is the window that
  // takes the activation.
  if (reenable) enable_window(owner, true);
  if (is_window(hwnd)) destroy_window(hwnd);
  return result;
}

bool end_dialog(HWND dialog, intptr_t result) {
  Dialog* d = find_dialog(dialog);
  if (!d) return false;
  d->ended = true;
  d->result = result;
  // Hiding the active dialog hands activation to its owner only when the
  // owner can take it; a disabled owner would leave no window active and
  // the keys of the next moments going nowhere.
  if (HWND owner = std::exchange(d->disabled_owner, HWND()); is_window(owner)) enable_window(owner, true);
  show_window(dialog, SW_HIDE);
  // A modal loop waiting for its next message looks at the end only when
  // one comes: called from outside a message (a timer procedure, a
  // scheduled test action), the end would otherwise wait for unrelated
  // input.
  post_message(dialog, WM_NULL, 0, 0);
  return true;
}

LRESULT dialog_window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return dialog_class_proc(hwnd, message, wparam, lparam);
}

LRESULT def_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  Dialog* d = find_dialog(dialog);
  if (!d) return def_window_proc(dialog, message, wparam, lparam);
  switch (message) {
    case WM_CLOSE:
      send_command(dialog, IDCANCEL);
      return 0;
    case DM_GETDEFID:
      return d->def_id ? static_cast<LRESULT>(makelong(d->def_id, DC_HASDEFID)) : 0;
    case DM_SETDEFID:
      set_default_id(*d, static_cast<WORD>(wparam));
      return TRUE;
    case WM_GETFONT:
      return d->font.value;
    case WM_CONTEXTMENU:
      // A right click on the dialog's own background (not on a control).
      if (HWND(static_cast<uint32_t>(wparam)) == dialog) {
        POINT at{get_x_lparam(lparam), get_y_lparam(lparam)};
        if (at.x == -1 && at.y == -1) {
          at = POINT{0, 0};
          client_to_screen(dialog, &at);
        }
        detail::track_system_menu(dialog, at);
      }
      return 0;
    case WM_ACTIVATE:
      if (loword(wparam) == 0) {
        HWND focus = get_focus();
        if (focus && is_child(dialog, focus)) d->saved_focus = focus;
        return 0;
      }
      if (HWND focus = get_focus(); focus && is_child(dialog, focus)) return 0;
      if (d->saved_focus && is_child(dialog, d->saved_focus) && usable(d->saved_focus)) {
        set_focus(d->saved_focus);
      } else if (HWND first = first_tab_stop(dialog)) {
        focus_dialog_control(first);
      } else {
        set_focus(dialog);
      }
      return 0;
    default:
      return def_window_proc(dialog, message, wparam, lparam);
  }
}

bool is_dialog_message(HWND dialog, MSG* msg) {
  if (!msg || !takes_dialog_keys(dialog) || !(msg->hwnd == dialog || is_child(dialog, msg->hwnd))) return false;
  if (msg->message == WM_KEYDOWN) {
    LRESULT code = send_message(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    bool wants_all = (code & DLGC_WANTALLKEYS) != 0;
    bool shift = get_key_state(VK_SHIFT) < 0;
    // Tab and the arrows move among the controls of the innermost dialog
    // holding the focus (a property sheet's page inside the sheet).
    HWND within = inner_dialog(dialog, get_focus());
    HWND focus = control_of(within, get_focus());
    switch (msg->wParam) {
      case VK_TAB:
        if (wants_all || (code & DLGC_WANTTAB)) break;
        if (HWND next = get_next_dlg_tab_item(within, focus, shift)) focus_dialog_control(next);
        return true;
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN:
        if (wants_all || (code & DLGC_WANTARROWS)) break;
        if (HWND next = get_next_dlg_group_item(within, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP))
          set_focus(next);
        return true;
      case VK_RETURN: {
        if (wants_all) break;
        Dialog* d = find_dialog(dialog);
        send_command(dialog, d && d->def_id ? d->def_id : IDOK);
        return true;
      }
      case VK_ESCAPE:
        if (wants_all) break;
        send_command(dialog, IDCANCEL);
        return true;
      default:
        break;
    }
  } else if (msg->message == WM_SYSCHAR) {
    if (msg->wParam == ' ') {
      // Alt+Space: the system menu, at the client area's corner.
      POINT at{0, 0};
      client_to_screen(dialog, &at);
      detail::track_system_menu(dialog, at);
      return true;
    }
    if (take_mnemonic(dialog, static_cast<int>(msg->wParam & 0xFF))) return true;
  }
  translate_message(msg);
  dispatch_message(msg);
  return true;
}

void focus_dialog_control(HWND control) {
  set_focus(control);
  if (send_message(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) send_message(control, EM_SETSEL, 0, -1);
}

void use_dialog_keys(HWND window, bool on) {
  if (on)
    keyed_windows().insert(window.value);
  else
    keyed_windows().erase(window.value);
}

bool map_dialog_rect(HWND dialog, RECT* rect) {
  Dialog* d = find_dialog(dialog);
  if (!d || !rect) return false;
  rect->left = mul_div(rect->left, d->base_x, 4);
  rect->right = mul_div(rect->right, d->base_x, 4);
  rect->top = mul_div(rect->top, d->base_y, 8);
  rect->bottom = mul_div(rect->bottom, d->base_y, 8);
  return true;
}

long get_dialog_base_units() {
  static int x = 0;
  static int y = 0;
  if (x == 0) {
    HFONT font = make_font("MS Sans Serif", 8);
    font_base_units(font, x, y);
    delete_object(font);
  }
  return static_cast<long>(makelong(static_cast<WORD>(x), static_cast<WORD>(y)));
}

HWND get_next_dlg_tab_item(HWND dialog, HWND control, bool previous) {
  std::vector<HWND> stops;
  for (HWND c = get_window(dialog, GW_CHILD); c; c = get_window(c, GW_HWNDNEXT))
    if (c == control || ((style_of(c) & WS_TABSTOP) && usable(c))) stops.push_back(c);
  if (stops.empty()) return HWND();
  size_t n = stops.size();
  size_t at = n;
  for (size_t i = 0; i < n; ++i)
    if (stops[i] == control) at = i;
  if (at == n) return previous ? stops.back() : stops.front();
  for (size_t step = 1; step <= n; ++step) {
    HWND c = stops[previous ? (at + n - step) % n : (at + step) % n];
    if ((style_of(c) & WS_TABSTOP) && usable(c)) return c;
  }
  return HWND();
}

HWND get_next_dlg_group_item(HWND dialog, HWND control, bool previous) {
  std::vector<HWND> all;
  for (HWND c = get_window(dialog, GW_CHILD); c; c = get_window(c, GW_HWNDNEXT)) all.push_back(c);
  size_t at = all.size();
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == control) at = i;
  if (at == all.size()) return HWND();
  // The group runs from the WS_GROUP control at or before `control` to the
  // control before the next WS_GROUP one.
  size_t first = at;
  while (first > 0 && !(style_of(all[first]) & WS_GROUP)) --first;
  size_t end = at + 1;
  while (end < all.size() && !(style_of(all[end]) & WS_GROUP)) ++end;
  size_t n = end - first;
  for (size_t step = 1; step < n; ++step) {
    size_t i = first + (previous ? (at - first + n - step) % n : (at - first + step) % n);
    if (usable(all[i])) return all[i];
  }
  return control;
}

bool set_dlg_item_text(HWND dialog, int id, const char* text) {
  HWND c = get_dlg_item(dialog, id);
  return c && set_window_text(c, text);
}

int get_dlg_item_text(HWND dialog, int id, char* buffer, int size) {
  HWND c = get_dlg_item(dialog, id);
  if (!c) {
    if (buffer && size > 0) buffer[0] = '\0';
    return 0;
  }
  return get_window_text(c, buffer, size);
}

bool set_dlg_item_int(HWND dialog, int id, UINT value, bool is_signed) {
  char text[16];
  if (is_signed)
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  else
    std::snprintf(text, sizeof text, "%u", value);
  return set_dlg_item_text(dialog, id, text);
}

UINT get_dlg_item_int(HWND dialog, int id, bool* translated, bool is_signed) {
  if (translated) *translated = false;
  HWND c = get_dlg_item(dialog, id);
  if (!c) return 0;
  int length = get_window_text_length(c);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  get_window_text(c, text.data(), length + 1);
  const char* p = text.c_str();
  while (*p == ' ') ++p;
  bool negative = false;
  if (is_signed && *p == '-') {
    negative = true;
    ++p;
  }
  if (*p < '0' || *p > '9') return 0;
  unsigned long long value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + static_cast<unsigned>(*p - '0');
    if (value > (is_signed ? 0x80000000ull : 0xFFFFFFFFull)) return 0;
    ++p;
  }
  while (*p == ' ') ++p;
  if (*p != '\0') return 0;
  if (is_signed && !negative && value > 0x7FFFFFFFull) return 0;
  if (translated) *translated = true;
  return negative ? static_cast<UINT>(-static_cast<long long>(value)) : static_cast<UINT>(value);
}

bool check_dlg_button(HWND dialog, int id, UINT check) {
  HWND c = get_dlg_item(dialog, id);
  if (!c) return false;
  send_message(c, kButtonSetCheck, check, 0);
  return true;
}

UINT is_dlg_button_checked(HWND dialog, int id) {
  HWND c = get_dlg_item(dialog, id);
  return c ? static_cast<UINT>(send_message(c, kButtonGetCheck, 0, 0)) : 0;
}

LRESULT send_dlg_item_message(HWND dialog, int id, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND c = get_dlg_item(dialog, id);
  return c ? send_message(c, message, wparam, lparam) : 0;
}

}  // namespace win
