/*
 * Builds an input event from a window message in two stages: modifiers, time and position are
 * filled in whatever the message, then a switch picks the kind and its details. A message the
 * switch does not handle keeps the kind of a fresh event. One file-wide note links the message
 * loop to the conversion: note_unbound_key_down stores a key-down, and the WM_KEYDOWN case
 * compares its own message with it before looking up the key's command.
 */
#include "gui/toolkit/message_input_event.h"

#include "h/command_numbers.h"
#include "platform/qt/device_context.h"
#include "platform/qt/input.h"
#include "platform/qt/keys.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/painting.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"

namespace {

// The high bit of a key state means down and makes the value negative; the low bit is only the
// toggle state, so a test for nonzero would be wrong.
bool key_down(int vk) { return win::get_key_state(vk) < 0; }

// The message's screen position in the window's logical units.
win::POINT logical_position(win::HWND hwnd) {
  win::DWORD pos = win::get_message_pos();
  // The two halves are signed: a monitor left of or above the primary one gives negative screen
  // coordinates. Without a window these are returned unconverted.
  win::POINT p{win::get_x_lparam(static_cast<win::LPARAM>(pos)), win::get_y_lparam(static_cast<win::LPARAM>(pos))};
  if (!hwnd) return p;
  win::screen_to_client(hwnd, &p);
  if (win::HDC dc = win::get_dc(hwnd)) {
    win::dp_to_lp(dc, &p, 1);
    win::release_dc(hwnd, dc);
  }
  return p;
}

bool is_mouse_message(win::UINT message) {
  return message >= win::WM_MOUSEFIRST && message <= win::WM_MOUSELAST;
}

bool any_button(win::WPARAM wparam) { return (wparam & (win::MK_LBUTTON | win::MK_RBUTTON | win::MK_MBUTTON)) != 0; }

// The key-down the message loop found unbound, until the next key-down is
// converted.
struct UnboundKeyDown {
  bool noted = false;
  win::MSG msg;
};
UnboundKeyDown unbound_key_down;

// Whether the key-down is the one noted as unbound; forgets the note.
bool take_unbound_note(win::HWND hwnd, win::WPARAM wparam, win::LPARAM lparam) {
  const UnboundKeyDown note = unbound_key_down;
  unbound_key_down.noted = true;
  // Auto-repeat can send key-downs equal in window, key and long parameter, so the message time
  // must agree too.
  return note.noted && note.msg.hwnd == hwnd && note.msg.wParam == wparam && note.msg.lParam == lparam &&
         note.msg.time == win::get_message_time();
}

// The handle an MDI activation names in one of its parameters.
win::HWND named_window(uintptr_t parameter) { return win::HWND(static_cast<uint32_t>(parameter)); }

}  // namespace

InputEvent input_event_from_message(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam,
                                    void* target) {
  InputEvent event;
  event.setTarget(target);
  event.setShift(key_down(win::VK_SHIFT));
  event.setControl(key_down(win::VK_CONTROL));
  event.setMeta(key_down(win::VK_MENU));
  win::DWORD time = win::get_message_time();
  // Whole seconds and the remaining milliseconds: 12345 gives 12 and 345.
  event.setTime(static_cast<int32_t>(time / 1000), time % 1000);
  win::POINT p = logical_position(hwnd);
  event.setPosition(p.x, p.y);
  if (is_mouse_message(message)) {
    // Mouse messages carry Shift and Control in wparam, and these bits replace the key states; Alt
    // has no bit there. This must come before the switch, whose left-button case tests both.
    event.setShift((wparam & win::MK_SHIFT) != 0);
    event.setControl((wparam & win::MK_CONTROL) != 0);
  }
  switch (message) {
    case win::WM_SIZE:
      event.setKind(event_kind::kResize);
      break;
    case win::WM_SETFOCUS:
    case win::WM_KILLFOCUS:
      event.setKind(event_kind::kActivate);
      event.setDeactivating(message == win::WM_KILLFOCUS);
      break;
    case win::WM_KEYDOWN:
      event.setPressed(true);
      if (take_unbound_note(hwnd, wparam, lparam)) {
        event.setKey(static_cast<int32_t>(wparam));
        break;
      }
      if (!event.lookupKeyCommand(static_cast<int32_t>(wparam))) {
        event.setKind(event_kind::kIdle);
        event.setBoundCommand(0);
      }
      break;
    case win::WM_CHAR:
      event.setPressed(true);
      event.setCharacterData(static_cast<uint16_t>(lparam));
      if (wparam == 27) break;  // Escape types nothing
      event.setKind(event_kind::kKeyPress);
      event.setKey(static_cast<int32_t>(wparam));
      event.setBoundCommand(kTypingCommand);
      break;
    case win::WM_TIMER:
      event.setKind(event_kind::kBlinkCaret);
      break;
    case win::WM_MOUSEMOVE:
      if (!any_button(wparam)) event.setKind(event_kind::kMouseMove);
      break;
    case win::WM_LBUTTONDOWN:
      event.setPressed(true);
      event.setClickCount(1);
      // Control held with Shift gives kMouseButton1, not an adjustment.
      event.setKind(event.shiftDown() && !event.controlDown() ? event_kind::kAdjustSelection
                                                              : event_kind::kMouseButton1);
      break;
    case win::WM_LBUTTONUP:
      event.setKind(event_kind::kMouseButton1);
      break;
    case win::WM_LBUTTONDBLCLK:
      event.setPressed(true);
      event.setClickCount(2);
      event.setKind(event_kind::kMouseButton1);
      break;
    case win::WM_MBUTTONDOWN:
      // The middle button pastes X's primary selection where it is pressed.
      event.setPressed(true);
      event.setClickCount(1);
      event.setKind(event_kind::kPrimaryPaste);
      break;
    case win::WM_RBUTTONDOWN:
    // The second press of a quick pair arrives as a double-click message; it counts as another
    // single press.
    case win::WM_RBUTTONDBLCLK:
      event.setPressed(true);
      event.setClickCount(1);
      event.setKind(event_kind::kMouseButton3);
      break;
    case win::WM_RBUTTONUP:
      event.setClickCount(1);
      event.setKind(event_kind::kRightButtonUp);
      break;
    case win::WM_MDIACTIVATE: {
      event.setKind(event_kind::kActivate);
      // The activation is matched against the parent of hwnd, not hwnd itself: lparam names the
      // window activated, wparam the one deactivated. If neither is the parent, the flag keeps its
      // initial value.
      win::HWND frame = hwnd ? win::get_parent(hwnd) : win::HWND();
      if (frame && named_window(static_cast<uintptr_t>(lparam)) == frame) event.setDeactivating(false);
      if (frame && named_window(wparam) == frame) event.setDeactivating(true);
      break;
    }
    case kApplicationEventMessage:
      event.setKind(event_kind::kApplicationEvent);
      event.setApplicationData(static_cast<int32_t>(lparam));
      break;
    default:
      break;
  }
  return event;
}

void note_unbound_key_down(const win::MSG& msg) {
  if (msg.message != win::WM_KEYDOWN) return;
  unbound_key_down.noted = true;
  // The whole message is copied, so the note outlives the caller's record; a later one overwrites
  // it.
  unbound_key_down.msg = msg;
}
