// ViewWindow: window messages as input events, their routing, the modal
// mouse loop that drives a drag tracker, the key-map look-up, queued
// application requests and the cursor shapes.
#include <algorithm>
#include <cstdlib>

#include "document/command_context.h"
#include "document/command_request.h"
#include "document/input_event.h"
#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "platform/qt/cursors.h"
#include "platform/qt/device_context.h"
#include "platform/qt/input.h"
#include "platform/qt/keys.h"
#include "platform/qt/message_loop.h"
#include "platform/qt/messages.h"
#include "platform/qt/named_cursors.h"
#include "platform/qt/window_geometry.h"
#include "views/drag_tracker.h"
#include "views/view_input_event.h"
#include "views/view_shell_hooks.h"
#include "views/view_window.h"

namespace {

// One counter for all views: the first click while a macro is recorded
// beeps, the next shows the alert, and so on.
int macro_click_count = 0;

// The key state's high bit means down, which makes the value negative; the low bit is the toggle
// state and must not count.
bool key_down(int vk) { return win::get_key_state(vk) < 0; }

void set_key_modifiers(InputEvent& event) {
  event.setShift(key_down(win::VK_SHIFT));
  event.setControl(key_down(win::VK_CONTROL));
  event.setMeta(key_down(win::VK_MENU));
}

// The point of a mouse message in the drawing window's logical units.
win::POINT mouse_point(win::HWND hwnd, win::LPARAM lparam, ViewWindow* view) {
  // The coordinates are signed: a captured mouse left of or above the window gives negative
  // values.
  win::POINT p{win::get_x_lparam(lparam), win::get_y_lparam(lparam)};
  if (view && view->drawWindow() && hwnd != view->drawWindow()) win::map_window_points(hwnd, view->drawWindow(), &p, 1);
  if (view && view->dc()) win::dp_to_lp(view->dc(), &p, 1);
  return p;
}

// Whether the last left press was a double click (its release is kind 20).
bool left_double_pending = false;

// Answers the event kind, or 0 for a message that makes no event, and fills in press state and
// click count. A double click runs as press 2, release 2, press 2 with count 2, then release 20;
// with Shift held the presses become 12.
int32_t mouse_kind(win::UINT message, win::WPARAM wparam, InputEvent& event) {
  bool shift = (wparam & win::MK_SHIFT) != 0;
  switch (message) {
    case win::WM_LBUTTONDOWN:
    case win::WM_LBUTTONDBLCLK:
      // Each left press rewrites the flag, so a double click whose release never arrived does not
      // mark a later single click.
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
      // A move with a button held makes no event here; during a drag mouseLoop takes such moves
      // from the queue itself.
      return (wparam & (win::MK_LBUTTON | win::MK_RBUTTON | win::MK_MBUTTON)) ? 0 : 21;
    default:
      return 0;
  }
}

// A WM_KEYDOWN key that types no character (the character keys arrive as
// WM_CHAR).
bool key_types_nothing(win::WPARAM vk) {
  // With Ctrl or Alt down even a letter key counts as a command key, so this test must come before
  // the character ranges.
  if (key_down(win::VK_CONTROL) || key_down(win::VK_MENU)) return true;
  if (vk == win::VK_SPACE || (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return false;
  if (vk >= 0x60 && vk <= 0x6F) return false;  // numeric keypad characters
  if (vk >= 0xBA && vk <= 0xE2) return false;  // punctuation keys
  return true;
}

}  // namespace

// Starts from an empty event and answers its kind, with 0 meaning that the message is not an input
// event. For kind 17 the target is a queued record instead of the view, and the caller must delete
// it.
int32_t input_event_from_message(InputEvent& event, win::HWND hwnd, win::UINT message, win::WPARAM wparam,
                                 win::LPARAM lparam, ViewWindow* view) {
  event = InputEvent();
  event.setTarget(view);
  win::DWORD time = win::get_message_time();
  // Milliseconds are split into seconds and the rest: 12345 becomes 12 and 345.
  event.setTime(static_cast<int32_t>(time / 1000), time % 1000);
  int32_t kind = 0;
  if (message >= win::WM_MOUSEFIRST && message <= win::WM_MOUSELAST) {
    kind = mouse_kind(message, wparam, event);
    win::POINT p = mouse_point(hwnd, lparam, view);
    event.setPosition(p.x, p.y);
    // Shift and Ctrl come from the message, as they were when it was made. Mouse messages carry no
    // Alt flag, so that key's state is asked for.
    event.setShift((wparam & win::MK_SHIFT) != 0);
    event.setControl((wparam & win::MK_CONTROL) != 0);
    event.setMeta(key_down(win::VK_MENU));
  } else {
    switch (message) {
      case win::WM_KEYDOWN:
      case win::WM_SYSKEYDOWN:
        if (key_types_nothing(wparam)) {
          kind = event_kind::kKeyPress;
          // The added bit keeps key codes apart from characters with the same number: the Delete
          // key is 0x2E, and so is a typed full stop.
          event.setKey(kVirtualKeyBit | static_cast<int32_t>(wparam & 0xFFFF));
          set_key_modifiers(event);
        }
        break;
      case win::WM_CHAR:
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
        // For a size event the position fields carry the new width and height.
        event.setPosition(win::loword(static_cast<uintptr_t>(lparam)), win::hiword(static_cast<uintptr_t>(lparam)));
        break;
      case win::WM_TIMER:
        if (wparam == kCaretBlinkTimer) kind = 15;
        break;
      case win::WM_CLOSE:
        kind = 18;
        break;
      case kViewApplicationMessage: {
        // lparam counts as a record only if the view still lists it; otherwise the message makes
        // no event.
        QueuedViewRequest* record = view ? view->takeQueuedRequest(lparam) : nullptr;
        if (record) {
          kind = 17;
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

bool view_message_to_event(ViewWindow* view, win::HWND hwnd, win::UINT message, win::WPARAM wparam,
                           win::LPARAM lparam) {
  if (!view || view->paneId() < 100 || view->paneId() > 102) return false;
  bool handled = false;
  // A failure pending from before the message stays pending; one raised
  // while handling it is reported and cleared.
  AppFail* earlier = detach_pending_failure();
  QueuedViewRequest* record = nullptr;
  catch_frame(
      [&] {
        InputEvent event;
        if (!input_event_from_message(event, hwnd, message, wparam, lparam, view)) return;
        // Held outside the guarded block, so that the record can still be freed when a failure
        // cuts handleEvent short.
        if (event.kind() == 17) record = static_cast<QueuedViewRequest*>(event.target());
        // Set before the call, so a message whose handling fails still counts as handled.
        handled = true;
        view->handleEvent(&event);
      },
      [] {
        if (AppFail* failure = current_failure()) failure->report(false);
        set_pending_failure(nullptr);
      });
  // The queued record is freed whatever became of its request.
  delete record;
  restore_pending_failure(earlier);
  return handled;
}

// ---- routing ----

void ViewWindow::handleEvent(InputEvent* event) {
  // A command already set on the event wins over its kind, so such an event skips the routing
  // below.
  if (event->command() != 0) {
    view_run_command(event, event->command());
    return;
  }
  const int32_t kind = event->kind();
  switch (kind) {
    case 2:
    case 3:
    case 12: {
      bool recording = view_macro_recording();
      if (recording) {
        // While recording, all presses and releases of these kinds are swallowed, but only a left
        // press without Shift gets the beep or alert.
        if (kind == 2 && event->buttonDown()) {
          if (macro_click_count++ % 2 == 0) {
            view_beep();
          } else {
            static const char* const lines[] = {"Mouse clicks are disabled while macro recording.",
                                                "Use the cursor keys to change the selection.", nullptr};
            view_show_info_alert(lines);
          }
        }
        return;
      }
      if (event->buttonDown()) {
        // A view that wants simple clicks never starts a drag: it gets left presses without Shift,
        // and its other presses and releases are dropped.
        if (wantsSimpleClicks()) {
          if (kind == 2) click(event);
        } else {
          mouseLoop(event);
        }
        return;
      }
      if (wantsSimpleClicks()) return;
      win::POINT current{event->x() + originX_, event->y() + originY_};
      bool moved = current != dragPrevious_;
      dragCurrent_ = current;
      // mouseLoop clears tracker_ before returning, so this finishes a drag only if a tracker is
      // still set when a release is routed here.
      if (tracker_) {
        tracker_->feedback(event, dragStart_, dragPrevious_, dragCurrent_, 0, moved);
        tracker_->track(DragTracker::kEnd, event, dragStart_, dragPrevious_, dragCurrent_, moved);
        tracker_->feedback(event, dragStart_, dragPrevious_, dragCurrent_, 1, moved);
        delete tracker_;
        tracker_ = nullptr;
      }
      // Updated last, because the tracker calls above need the old point to compare with the new
      // one.
      dragPrevious_ = dragCurrent_;
      return;
    }
    case event_kind::kKeyPress:
      keyPress(event);
      return;
    case event_kind::kActivate:
      activate(event->deactivating());
      return;
    case 13:
      resize(event);
      return;
    case 15:
      blinkCaret();
      return;
    case 17: {
      // The record is only read here; view_message_to_event frees it after this returns.
      auto* record = static_cast<QueuedViewRequest*>(event->target());
      if (!record) return;
      CommandRequest request(record->command, event);
      if (record->argument) request.setPointerArg(record->argument);
      view_offer_request(static_cast<CommandContext*>(record->context), request);
      return;
    }
    case 18:
      closeRequest(true);
      return;
    default:
      return;
  }
}

void ViewWindow::keyPress(InputEvent* event) { view_run_command(event, -2); }

// The size in the event is not used; the scroll position is limited afresh instead.
void ViewWindow::resize(InputEvent*) { reclampScroll(); }

int16_t ViewWindow::commandForEvent(InputEvent* event) {
  if (event->command() != 0) return event->command();
  // The order is the priority: the first map that answers a nonzero command wins, so a key in the
  // macro map hides the same key in the others. Slot 1 is asked before slot 0, the one that
  // setKeyMap fills.
  void* maps[] = {view_macro_key_map(), view_installed_key_maps(), keyMaps_[1], keyMaps_[0], view_default_key_map()};
  for (void* map : maps)
    if (int16_t command = view_lookup_key(map, event)) return command;
  return 0;
}

void* ViewWindow::setKeyMap(void* keyMap) {
  // The old map is handed back rather than freed, so the caller can restore it later.
  void* old = keyMaps_[0];
  keyMaps_[0] = keyMap;
  return old;
}

// ---- the mouse loop ----

namespace {

// Asks for the buttons' present state rather than the state at the last message read, as mouseLoop
// needs when no mouse message is waiting.
bool button_held() {
  return win::get_async_key_state(win::VK_LBUTTON) < 0 || win::get_async_key_state(win::VK_RBUTTON) < 0;
}

// Right and bottom edges lie outside: a rectangle from 0 to 10 holds 9 but not 10. An empty one
// holds no point.
bool contains(const win::RECT& r, int x, int y) {
  return r.left < r.right && r.top < r.bottom && x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

// Runs a whole drag, from press to release, before returning. mouseDown supplies the tracker,
// which the view owns from then on; it gets one kBegin, a kMove for each pass with a button held,
// and kEnd on the pass that finds the buttons up.
void ViewWindow::mouseLoop(InputEvent* event) {
  // Comes before the excluded rectangles are tested, so even a press that starts no drag ends the
  // open typing run.
  view_end_typing();
  if (contains(firstExcludedRect(), event->x(), event->y()) ||
      contains(secondExcludedRect(), event->x(), event->y()))
    return;
  DragTracker* fresh = mouseDown(event);
  // The former tracker goes even when mouseDown answers null, so a stale one never outlives a new
  // press.
  delete tracker_;
  tracker_ = fresh;
  if (!tracker_) return;
  // Drag points have the origin added, while event positions do not: with an origin of 200, an
  // event x of 30 is kept as 230.
  dragStart_ = dragPrevious_ = dragCurrent_ = {event->x() + originX_, event->y() + originY_};
  tracker_->feedback(event, dragStart_, dragPrevious_, dragCurrent_, 0, false);
  tracker_->track(DragTracker::kBegin, event, dragStart_, dragPrevious_, dragCurrent_, false);
  tracker_->feedback(event, dragStart_, dragPrevious_, dragCurrent_, 1, false);
  win::HWND window = drawWindow_;
  // Capture keeps mouse messages coming after the pointer leaves the window, which auto-scroll
  // depends on.
  win::set_capture(window);
  bool held = true;
  // Tracker and window are tested again on each pass because the calls inside the loop may have
  // removed or replaced either.
  while (held && tracker_ && drawWindow_ == window) {
    win::MSG msg;
    win::POINT p;
    if (win::peek_message(&msg, window, win::WM_MOUSEMOVE, win::WM_MBUTTONDBLCLK, win::PM_REMOVE)) {
      p = {win::get_x_lparam(msg.lParam), win::get_y_lparam(msg.lParam)};
      // The message tells the button state at its own time, so moves queued before a quick release
      // are still handled as part of the drag.
      held = (msg.wParam & (win::MK_LBUTTON | win::MK_RBUTTON)) != 0;
    } else {
      // Key messages for any window of this thread are discarded, so typing during the drag has no
      // effect afterwards.
      while (win::peek_message(&msg, win::HWND(), win::WM_KEYDOWN, win::WM_SYSKEYDOWN, win::PM_REMOVE)) {
      }
      // With no message waiting the pointer is polled, so scrolling goes on while the mouse is
      // held still outside the view.
      win::get_cursor_pos(&p);
      win::screen_to_client(window, &p);
      held = button_held();
    }
    if (dc_) win::dp_to_lp(dc_, &p, 1);
    // Auto-scroll while the pointer is outside the visible area.
    win::RECT visible = visibleDocRect();
    // The scroll distance is the overshoot: with a bottom of 400, a pointer at 430 scrolls by 30,
    // and one at -12 scrolls by -12.
    if (p.y > visible.bottom)
      scrollByY(p.y - visible.bottom);
    else if (p.y < 0)
      scrollByY(p.y);
    if (p.x > visible.right)
      scrollByX(p.x - visible.right);
    else if (p.x < 0)
      scrollByX(p.x);
    // The origin is added after scrolling, so a scroll that changes it counts as movement even
    // under a still pointer.
    dragCurrent_ = {p.x + originX_, p.y + originY_};
    bool moved = dragCurrent_ != dragPrevious_;
    // A copy of the press event: kind and modifiers stay those of the press, and only position and
    // button state are renewed.
    InputEvent step(*event);
    step.setPosition(p.x, p.y);
    step.setPressed(held);
    tracker_->feedback(&step, dragStart_, dragPrevious_, dragCurrent_, 0, moved);
    tracker_->track(held ? DragTracker::kMove : DragTracker::kEnd, &step, dragStart_, dragPrevious_, dragCurrent_,
                    moved);
    tracker_->feedback(&step, dragStart_, dragPrevious_, dragCurrent_, 1, moved);
    dragPrevious_ = dragCurrent_;
  }
  // Also reached when the window changed in mid-drag; the tracker is then deleted without having
  // had its kEnd.
  delete tracker_;
  tracker_ = nullptr;
  // Another window may have taken the capture meanwhile, and that one must be left alone.
  if (win::get_capture() == window) win::release_capture();
}

// ---- queued requests ----

bool ViewWindow::postRequest(int16_t command, void* argument, void* context) {
  if (!drawWindow_) return false;
  auto* record = new QueuedViewRequest{command, argument, context};
  // Listed before posting, since takeQueuedRequest accepts listed records only. If posting fails
  // the entry is taken off again and the caller gets false; argument and context are not freed.
  queued_.push_back(record);
  if (win::post_message(drawWindow_, kViewApplicationMessage, 0, reinterpret_cast<win::LPARAM>(record))) return true;
  queued_.pop_back();
  delete record;
  return false;
}

QueuedViewRequest* ViewWindow::takeQueuedRequest(win::LPARAM record) {
  // The value is compared as a bare pointer and not followed until found. Taking a record off the
  // list passes its ownership to the caller.
  auto it = std::find(queued_.begin(), queued_.end(), reinterpret_cast<QueuedViewRequest*>(record));
  if (it == queued_.end()) return nullptr;
  QueuedViewRequest* taken = *it;
  queued_.erase(it);
  return taken;
}

void ViewWindow::forgetQueuedRequests() {
  // Messages already posted are not withdrawn; takeQueuedRequest answers null for a record no
  // longer listed.
  for (QueuedViewRequest* record : queued_) delete record;
  queued_.clear();
}

// ---- cursors ----

namespace {

// Shapes 1 to 7 are system cursors and 8 to 11 are loaded by name from the program's own
// resources; any other number, 0 included, gives the arrow.
win::HCURSOR cursor_for_shape(int shape) {
  switch (shape) {
    case 1:
      return win::load_cursor(0, win::IDC_CROSS);
    case 2:
      return win::load_cursor(0, win::IDC_IBEAM);
    case 3:
      return win::load_cursor(0, win::IDC_SIZENS);
    case 4:
      return win::load_cursor(0, win::IDC_SIZEWE);
    case 5:
      return win::load_cursor(0, win::IDC_SIZEALL);
    case 6:
      return win::load_cursor(0, win::IDC_UPARROW);
    case 7:
      return win::load_cursor(0, win::IDC_WAIT);
    case 8:
      return win::load_named_cursor(win::kInstance, "LeftRightDrag");
    case 9:
      return win::load_named_cursor(win::kInstance, "UpDownDrag");
    case 10:
      return win::load_named_cursor(win::kInstance, "RightArrow");
    case 11:
      return win::load_named_cursor(win::kInstance, "ParaArrow");
    default:
      return win::load_cursor(0, win::IDC_ARROW);
  }
}

}  // namespace

void ViewWindow::setCursorShape(int shape) {
  win::HCURSOR cursor = cursor_for_shape(shape);
  // A named cursor may fail to load; the arrow then stands in, so that the pointer does not
  // vanish.
  if (!cursor) cursor = win::load_cursor(0, win::IDC_ARROW);
  win::set_cursor(cursor);
}

void ViewWindow::showCursor(bool busy) { setCursorShape(busy ? busyShape_ : cursorShape_); }
