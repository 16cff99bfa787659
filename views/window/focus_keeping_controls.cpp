/*
 * Wraps controls in window procedures that give the focus back after a click and note mouse
 * activations. The install function puts two subclassing functions into the shell link; each swaps
 * a control's procedure and keeps the first one it replaced, which receives the messages not
 * answered here. The notes are flags shared by all wrapped controls, and the take functions read
 * and clear them.
 */
#include "views/window/focus_keeping_controls.h"

#include "gui/toolkit/shell_link.h"
#include "platform/qt/combo_box_control.h"
#include "platform/qt/input.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/window.h"
#include "platform/qt/window_state.h"

namespace {

win::WNDPROC button_previous = nullptr;
win::WNDPROC combo_previous = nullptr;
win::HWND focus_before;  // the window that had the focus before a button took it
bool control_keeps_caption = false;
bool combo_keeps_caption = false;
bool combo_dropped = false;

win::HWND top_level_of(win::HWND hwnd) {
  win::HWND top = hwnd;
  for (win::HWND up = win::get_parent(top); up; up = win::get_parent(top)) top = up;
  return top;
}

bool has_popup_parent(win::HWND hwnd) {
  // The search starts at the parent, so a pop-up style on hwnd itself does not count.
  for (win::HWND up = win::get_parent(hwnd); up; up = win::get_parent(up))
    if (win::get_window_long(up, win::GWL_STYLE) & win::WS_POPUP) return true;
  return false;
}

win::LRESULT call_previous(win::WNDPROC previous, win::HWND hwnd, win::UINT message, win::WPARAM wparam,
                           win::LPARAM lparam) {
  return previous ? win::call_window_proc(previous, hwnd, message, wparam, lparam) : 0;
}

}  // namespace

win::LRESULT FocusKeepingControlProc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  switch (message) {
    case win::WM_SETFOCUS:
      // For this message wparam is the window losing the focus, and it may be null.
      focus_before = win::HWND(static_cast<uint32_t>(wparam));
      break;
    case win::WM_MOUSEACTIVATE:
      control_keeps_caption = true;
      break;
    case win::WM_ERASEBKGND:
      // Answering 1 reports the background as erased, so it is not cleared before painting.
      return 1;
    case win::WM_LBUTTONUP: {
      if (win::get_capture() != hwnd) break;
      // The previous procedure runs first because its click handling may move the focus, and the
      // test below must see the result.
      win::LRESULT answer = call_previous(button_previous, hwnd, message, wparam, lparam);
      win::HWND focus = win::get_focus();
      bool programActive = static_cast<bool>(win::get_active_window());
      // The focus goes back only if it is still on this control or nowhere. If the click opened a
      // dialog that took it, it stays there.
      if (programActive && (focus == hwnd || !focus) && focus_before && win::is_window(focus_before))
        win::set_focus(focus_before);
      return answer;
    }
    default:
      break;
  }
  return call_previous(button_previous, hwnd, message, wparam, lparam);
}

win::LRESULT ComboPaneProc(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam) {
  switch (message) {
    case win::WM_MOUSEACTIVATE:
      if (has_popup_parent(hwnd)) {
        // Asked before the previous procedure handles the message, so the flag holds the list's
        // state as the click arrives.
        combo_dropped = win::send_message(hwnd, win::CB_GETDROPPEDSTATE, 0, 0) != 0;
        combo_keeps_caption = true;
      }
      break;
    case kFocusBackMessage:
      // A combo without a parent is its own top level and is left alone.
      if (win::HWND top = top_level_of(hwnd); top != hwnd) win::set_focus(top);
      return 0;
    case win::WM_ERASEBKGND:
      return 1;
    default:
      break;
  }
  return call_previous(combo_previous, hwnd, message, wparam, lparam);
}

void subclass_with_focus_keeping_proc(win::HWND control) {
  // Skipping a wrapped control keeps this procedure from being stored as its own predecessor,
  // which would make call_previous recurse without end.
  if (!control || win::get_window_proc(control) == FocusKeepingControlProc) return;
  win::WNDPROC previous = win::set_window_proc(control, FocusKeepingControlProc);
  // One predecessor serves all controls wrapped here, so they must share the same original
  // procedure.
  if (!button_previous) button_previous = previous;
}

void subclass_with_combo_pane_proc(win::HWND combo) {
  if (!combo || win::get_window_proc(combo) == ComboPaneProc) return;
  win::WNDPROC previous = win::set_window_proc(combo, ComboPaneProc);
  if (!combo_previous) combo_previous = previous;
}

void install_focus_keeping_controls() {
  shell_link().subclassFocusKeepingControl = subclass_with_focus_keeping_proc;
  shell_link().subclassComboPane = subclass_with_combo_pane_proc;
}

// Reading clears the flag: a second call without a new activation answers false.
bool take_control_keeps_caption() {
  bool flag = control_keeps_caption;
  control_keeps_caption = false;
  return flag;
}

bool take_combo_keeps_caption() {
  bool flag = combo_keeps_caption;
  combo_keeps_caption = false;
  return flag;
}

bool take_combo_was_dropped() {
  bool flag = combo_dropped;
  combo_dropped = false;
  return flag;
}
