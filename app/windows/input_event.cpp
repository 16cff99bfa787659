/*
 * Turns a window message into the InputEvent that the command code consumes.
 * input_event_from_message first fills in what messages share (target, modifiers, time, position),
 * then a switch on the message picks the kind and the fields particular to it. Key-down messages
 * go on to lookup_event_key_command, which asks the view owning the caret, or else the
 * application's key maps, for a command. Key states, time and position are read from the message
 * loop rather than from the arguments, so an event has to be built while its message is being
 * handled.
 */
#include "app/windows/input_event.h"

#include "app/windows/key_map.h"
#include "platform/qt/device_context.h"
#include "platform/qt/input.h"
#include "platform/qt/keys.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/painting.h"
#include "platform/qt/window.h"
#include "platform/qt/window_geometry.h"
#include "views/view_window.h"

namespace {

// The high bit of the key state means "down", which makes the value negative; the low toggle bit
// does not affect the sign test.
bool key_down(int vk) { return win::get_key_state(vk) < 0; }

// The message's screen position in the window's logical units.
win::POINT logical_position(win::HWND hwnd) {
  win::DWORD pos = win::get_message_pos();
  // x sits in the low and y in the high 16 bits. Both are extracted signed, so a point left of or
  // above the primary screen stays negative.
  win::POINT p{win::get_x_lparam(static_cast<win::LPARAM>(pos)), win::get_y_lparam(static_cast<win::LPARAM>(pos))};
  if (!hwnd) return p;
  win::screen_to_client(hwnd, &p);
  if (win::HDC dc = win::get_dc(hwnd)) {
    // The device context carries the window's mapping; if none can be had, the point stays in
    // client pixels.
    win::dp_to_lp(dc, &p, 1);
    win::release_dc(hwnd, dc);
  }
  return p;
}

bool is_mouse_message(win::UINT message) {
  switch (message) {
    case win::WM_MOUSEMOVE:
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONUP:
    case win::WM_LBUTTONDBLCLK:
    case win::WM_RBUTTONDOWN:
    case win::WM_RBUTTONUP:
    case win::WM_RBUTTONDBLCLK:
      return true;
    default:
      return false;
  }
}

}  // namespace

InputEvent input_event_from_message(win::HWND hwnd, win::UINT message, win::WPARAM wparam, win::LPARAM lparam,
                                    void* target) {
  InputEvent event;
  event.setTarget(target);
  event.setShift(key_down(win::VK_SHIFT));
  event.setControl(key_down(win::VK_CONTROL));
  event.setMeta(key_down(win::VK_MENU));
  win::DWORD time = win::get_message_time();
  // Milliseconds are split into seconds and a remainder: 12345 becomes 12 and 345.
  event.setTime(static_cast<int32_t>(time / 1000), time % 1000);
  win::POINT p = logical_position(hwnd);
  event.setPosition(p.x, p.y);
  if (is_mouse_message(message)) {
    // wparam has no bit for Alt, so meta keeps the key state read above.
    event.setShift((wparam & win::MK_SHIFT) != 0);
    event.setControl((wparam & win::MK_CONTROL) != 0);
  }
  switch (message) {
    case win::WM_SIZE:
      event.setKind(13);
      break;
    case win::WM_SETFOCUS:
    case win::WM_KILLFOCUS:
      event.setKind(event_kind::kActivate);
      event.setDeactivating(message == win::WM_KILLFOCUS);
      break;
    case win::WM_KEYDOWN:
      event.setPressed(true);
      // The look-up leaves an unbound key with command -2 or as idle; both are reset to idle with
      // command 0 here, so typing comes from the character message instead.
      if (!lookup_event_key_command(event, static_cast<int32_t>(wparam))) {
        event.setKind(event_kind::kIdle);
        event.setBoundCommand(0);
      }
      break;
    case win::WM_CHAR:
      event.setPressed(true);
      event.setClickCount(0);
      if (wparam == 27) {
        event.setKind(event_kind::kIdle);
        event.setBoundCommand(0);
      } else {
        event.setKind(event_kind::kKeyPress);
        event.setKey(static_cast<int32_t>(wparam));
        event.setBoundCommand(-2);
      }
      // The cast keeps the low 16 bits, which hold the repeat count of a character message.
      event.setCharacterData(static_cast<uint16_t>(lparam));
      break;
    case win::WM_TIMER:
      event.setKind(15);
      break;
    case win::WM_MOUSEMOVE:
      if ((wparam & (win::MK_LBUTTON | win::MK_RBUTTON | win::MK_MBUTTON)) == 0) event.setKind(21);
      break;
    case win::WM_LBUTTONDOWN:
      event.setPressed(true);
      event.setClickCount(1);
      event.setKind(event.shiftDown() && !event.controlDown() ? 12 : event_kind::kMouseButton1);
      break;
    case win::WM_LBUTTONUP:
      event.setKind(event_kind::kMouseButton1);
      break;
    case win::WM_LBUTTONDBLCLK:
      event.setPressed(true);
      event.setClickCount(2);
      event.setKind(event_kind::kMouseButton1);
      break;
    case win::WM_RBUTTONDOWN:
    case win::WM_RBUTTONDBLCLK:
      event.setPressed(true);
      event.setClickCount(1);
      event.setKind(event_kind::kMouseButton3);
      break;
    case win::WM_RBUTTONUP:
      event.setClickCount(1);
      event.setKind(8);
      break;
    case win::WM_MDIACTIVATE: {
      event.setKind(event_kind::kActivate);
      win::HWND frame = win::get_parent(hwnd);
      // lparam names the child gaining activation and wparam the one losing it. Both are compared
      // with the parent of hwnd, not with hwnd itself; when neither matches, the deactivating flag
      // is left as it was.
      if (frame && win::HWND(static_cast<uint32_t>(lparam)) == frame) event.setDeactivating(false);
      if (frame && win::HWND(static_cast<uint32_t>(wparam)) == frame) event.setDeactivating(true);
      break;
    }
    case kApplicationEventMessage:
      event.setKind(17);
      event.setApplicationData(static_cast<int32_t>(lparam));
      break;
    default:
      break;
  }
  return event;
}

bool lookup_event_key_command(InputEvent& event, int32_t key) {
  event.setKind(event_kind::kKeyPress);
  event.setKey(key);
  // Cleared before the look-up so that the resolver sees the event as unbound.
  event.setBoundCommand(0);
  ViewWindow* view = ViewWindow::blinkOwner();
  int16_t command = view ? view->commandForEvent(&event) : lookup_key_command(event);
  event.setClickCount(0);
  if (command != 0) {
    event.setBoundCommand(command);
    return true;
  }
  if (event.metaDown() && (event.controlDown() || event.commandDown())) {
    event.setKind(event_kind::kIdle);
    return false;
  }
  event.setBoundCommand(-2);
  return false;
}
