// The standard controls: the window classes "BUTTON" (and later the other
// standard classes) that the layer registers itself, the records their
// owner-draw messages carry, and the hosting of a Qt control widget inside
// a window.
//
// A control is an ordinary window of its class: its procedure is a real
// window procedure (a subclass wraps it with set_window_proc), and it acts
// only on the messages that reach it.  The Qt widget that shows it takes
// no input of its own: its mouse events become the layer's queued messages
// like those of any window, and the control's procedure drives the widget.
// Notifications go to the parent at once (send_message): WM_COMMAND with
// the control id in the low word, the code in the high word and the
// control's handle in the long parameter.
#pragma once

#include <strings.h>

#include <QFont>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/qt/win_types.h"

class QEvent;
class QWidget;

namespace win {

// Owner-draw control kinds, actions and states.
constexpr UINT ODT_MENU = 1;
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_COMBOBOX = 3;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;
constexpr UINT ODS_COMBOBOXEDIT = 0x1000;

struct DRAWITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemAction = 0;
  UINT itemState = 0;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  uintptr_t itemData = 0;
};

struct MEASUREITEMSTRUCT {
  UINT CtlType = 0;
  UINT CtlID = 0;
  UINT itemID = 0;
  UINT itemWidth = 0;
  UINT itemHeight = 0;
  uintptr_t itemData = 0;
};

// WM_COMMAND to the control's parent with the control's id and `code`.
void notify_parent(HWND control, WORD code);

namespace detail {

// Registers the standard control classes once (create_window asks before
// it looks a class up).
void ensure_standard_controls();

// The Qt font a control shows for a font handle (WM_SETFONT); Qt's default
// font for a stale handle.
QFont control_font(HFONT font);

// Copies an entry's text with its NUL to the caller's buffer `out` (an
// address in a long parameter, as LB_GETTEXT and CB_GETLBTEXT pass it) and
// answers its length; -1 (LB_ERR, CB_ERR) for no buffer.
inline intptr_t copy_entry_text(const std::string& text, intptr_t out) {
  if (!out) return -1;
  std::memcpy(reinterpret_cast<char*>(out), text.c_str(), text.size() + 1);
  return static_cast<intptr_t>(text.size());
}

// The index of the first entry after `start` (wrapping round; from the
// first when `start` names no entry) whose text starts with, or with
// `exact` is, `text` without regard to case; -1 when none is (LB_ERR and
// CB_ERR).  Entries have a `text` string.
template <class Entries>
int find_entry_text(const Entries& entries, intptr_t start, const char* text, bool exact) {
  int n = static_cast<int>(entries.size());
  if (!text || n == 0) return -1;
  size_t len = std::strlen(text);
  int first = start >= 0 && start < n ? static_cast<int>(start) + 1 : 0;
  for (int k = 0; k < n; ++k) {
    const std::string& t = entries[static_cast<size_t>((first + k) % n)].text;
    bool hit = exact ? strcasecmp(t.c_str(), text) == 0
                     : t.size() >= len && strncasecmp(t.c_str(), text, len) == 0;
    if (hit) return (first + k) % n;
  }
  return -1;
}

// Shows `widget` inside the control's window, over its whole client area,
// with its mouse events turned into the layer's messages and no Qt focus.
void host_control_widget(HWND control, QWidget* widget);
// Hands an event to a hosted widget (or one of its parts) past the layer.
void forward_to_control(QWidget* target, QEvent& event);
// A left-button message (or a move) of the control, at its client point,
// handed to the part of the hosted widget there.
void forward_mouse(QWidget* control, UINT message, LPARAM lparam);
// A press that a part of the hosted widget takes (a scroll bar, an edit
// part): the control captures the mouse, so that the moves and the release
// (forward_captured; false without the capture) reach that part too.
void forward_press(HWND control, QWidget* widget, UINT message, LPARAM lparam);
bool forward_captured(HWND control, QWidget* widget, UINT message, LPARAM lparam);

}  // namespace detail
}  // namespace win
