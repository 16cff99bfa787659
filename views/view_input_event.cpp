/*
 * Turns one window message into an InputEvent. The event is reset, given its target and time, then
 * filled either by the mouse path, which takes the kind from mouse_kind and the position from
 * mouse_point, or by a switch over the other messages. The kind found is both stored in the event
 * and returned. One flag outlives the call: it ties a double-click press to its release, so
 * left-button messages must be passed in the order they arrive.
 */
#include "views/view_input_event.h"

#include "document/input_event.h"
#include "platform/qt/device_context.h"
#include "platform/qt/input.h"
#include "platform/qt/keys.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/window_geometry.h"
#include "views/view_window.h"

namespace {

// The high bit of the key state marks a held key and makes the value negative; the low toggle bit
// does not change the sign.
bool key_down(int vk) { return win::get_key_state(vk) < 0; }

void set_key_modifiers(InputEvent& event) {
  event.setShift(key_down(win::VK_SHIFT));
  event.setControl(key_down(win::VK_CONTROL));
  event.setMeta(key_down(win::VK_MENU));
}

// The point of a mouse message in the drawing window's logical units.
win::POINT mouse_point(win::HWND hwnd, win::LPARAM lparam, ViewWindow* view) {
  win::POINT p{win::get_x_lparam(lparam), win::get_y_lparam(lparam)};
  // Mapping to the drawing window has to come before dp_to_lp, which expects device points of that
  // window.
  if (view && view->drawWindow() && hwnd != view->drawWindow()) win::map_window_points(hwnd, view->drawWindow(), &p, 1);
  if (view && view->dc()) win::dp_to_lp(view->dc(), &p, 1);
  return p;
}

// Whether the last left press was a double click (its release is kind 20).
bool left_double_pending = false;

int32_t mouse_kind(win::UINT message, win::WPARAM wparam, InputEvent& event) {
  bool shift = (wparam & win::MK_SHIFT) != 0;
  switch (message) {
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONDBLCLK:
      // Every left press rewrites the flag, so a double click whose release never arrived is
      // forgotten at the next single press. The flag is shared by all windows.
      left_double_pending = message == win::WM_LBUTTONDBLCLK;
      event.setPressed(true);
      event.setClickCount(left_double_pending ? 2 : 1);
      return shift ? 12 : 2;
    case win::WM_LBUTTONUP:
      if (left_double_pending) {
        left_double_pending = false;
        event.setClickCount(2);
        return event_kind::kMouseUp;
      }
      event.setClickCount(1);
      return 2;
    case win::WM_RBUTTONDOWN:
    case win::WM_RBUTTONDBLCLK:
      event.setPressed(true);
      event.setClickCount(message == win::WM_RBUTTONDBLCLK ? 2 : 1);
      return 3;
    case win::WM_RBUTTONUP:
      return 8;
    case win::WM_MBUTTONDOWN:
    case win::WM_MBUTTONDBLCLK:
      event.setPressed(true);
      event.setClickCount(1);
      return 16;
    case win::WM_MOUSEMOVE:
      // A move with a button held answers 0: MK_LBUTTON with MK_SHIFT gives 0, MK_SHIFT alone
      // gives 21.
      return (wparam & (win::MK_LBUTTON | win::MK_RBUTTON | win::MK_MBUTTON)) ? 0 : 21;
    default:
      return 0;
  }
}

// A WM_KEYDOWN key that types no character (the character keys arrive as
// WM_CHAR).
bool key_types_nothing(win::WPARAM vk) {
  // With Control or Alt down even a letter counts as typing nothing, so Ctrl+B is delivered from
  // its key-down message.
  if (key_down(win::VK_CONTROL) || key_down(win::VK_MENU)) return true;
  if (vk == win::VK_SPACE || (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return false;
  if (vk >= 0x60 && vk <= 0x6F) return false;  // numeric keypad characters
  if (vk >= 0xBA && vk <= 0xE2) return false;  // punctuation keys
  return true;
}

}  // namespace

int32_t input_event_from_message(InputEvent& event, win::HWND hwnd, win::UINT message, win::WPARAM wparam,
                                 win::LPARAM lparam, ViewWindow* view) {
  event = InputEvent();
  event.setTarget(view);
  win::DWORD time = win::get_message_time();
  // The message time is in milliseconds: 12345 becomes 12 seconds and 345 milliseconds.
  event.setTime(static_cast<int32_t>(time / 1000), time % 1000);
  int32_t kind = 0;
  if (message >= win::WM_MOUSEFIRST && message <= win::WM_MOUSELAST) {
    kind = mouse_kind(message, wparam, event);
    win::POINT p = mouse_point(hwnd, lparam, view);
    event.setPosition(p.x, p.y);
    event.setShift((wparam & win::MK_SHIFT) != 0);
    event.setControl((wparam & win::MK_CONTROL) != 0);
    // Mouse messages carry no flag for Alt, so it is read from the key state.
    event.setMeta(key_down(win::VK_MENU));
  } else {
    switch (message) {
      case win::WM_KEYDOWN:
      case win::WM_SYSKEYDOWN:
        if (key_types_nothing(wparam)) {
          kind = event_kind::kKeyPress;
          // Delete, 0x2E, becomes 0x1002E, which cannot equal a typed character because those end
          // at 0xFF.
          event.setKey(kVirtualKeyBit | static_cast<int32_t>(wparam & 0xFFFF));
          set_key_modifiers(event);
        }
        break;
      case win::WM_CHAR:
        // Control characters other than return, tab and backspace are dropped: Ctrl+B comes here
        // as 0x02, after its key-down already gave 0x10042.
        if ((wparam & 0xFF) >= 0x20 || wparam == '\r' || wparam == '\t' || wparam == '\b') {
          kind = event_kind::kKeyPress;
          event.setKey(static_cast<int32_t>(wparam & 0xFF));
          event.setCharacterData(static_cast<uint16_t>(wparam & 0xFF));
          set_key_modifiers(event);
        }
        break;
      case win::WM_SETFOCUS:
        kind = event_kind::kActivate;
        break;
      case win::WM_KILLFOCUS:
        kind = event_kind::kActivate;
        event.setDeactivating(true);
        break;
      case win::WM_SIZE:
        kind = 13;
        event.setPosition(win::loword(static_cast<uintptr_t>(lparam)), win::hiword(static_cast<uintptr_t>(lparam)));
        break;
      case win::WM_TIMER:
        // Other timers leave the kind at 0.
        if (wparam == kCaretBlinkTimer) kind = 15;
        break;
      case win::WM_CLOSE:
        kind = 18;
        break;
      case kViewApplicationMessage: {
        QueuedViewRequest* record = view ? view->takeQueuedRequest(lparam) : nullptr;
        if (record) {
          kind = 17;
          // The record replaces the view as target; when no record is found the view stays the
          // target and the kind stays 0.
          event.setTarget(record);
        }
        break;
      }
      default:
        break;
    }
  }
  event.setKind(kind);
  return kind;
}

