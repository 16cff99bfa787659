// ViewWindow: window messages as input events, their routing, the modal
// mouse loop that drives a drag tracker, the key-map look-up, queued
// application requests and the cursor shapes.
#include <algorithm>
#include <cstdlib>

#include "document/command/command_context.h"
#include "document/command/command_request.h"
#include "document/command/input_event.h"
#include "gui/toolkit/message_input_event.h"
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
#include "views/window/drag_tracker.h"
#include "views/window/view_input_event.h"
#include "views/window/view_shell_hooks.h"
#include "views/window/view_window.h"

namespace {

// One counter for all views: the first click while a macro is recorded
// beeps, the next shows the alert, and so on.
int macro_click_count = 0;

}  // namespace

namespace {

// The event of a message to one of the view's windows; kind 0 when the
// message is none for the view.  Only the caret-blink timer blinks, a
// WM_CLOSE to a view's window is its close request (kind 18), and an
// application event carries the view's queued record (gone from the
// view's queue once taken) as its target.
InputEvent view_event(ViewWindow* view, win::HWND hwnd, win::UINT message, win::WPARAM wparam,
                      win::LPARAM lparam) {
  // Timers other than the caret's come back as a default event, which view_message_to_event reads
  // as idle, so the message counts as not handled.
  if (message == win::WM_TIMER && wparam != kCaretBlinkTimer) return InputEvent();
  if (message == win::WM_CLOSE) {
    InputEvent close(event_kind::kCloseWindow);
    close.setTarget(view);
    return close;
  }
  InputEvent event = input_event_from_message(hwnd, message, wparam, lparam, view);
  if (event.kind() != event_kind::kApplicationEvent) return event;
  // The long parameter is only compared with the records still queued. One that was already taken
  // or forgotten gives no record, and the message then counts as idle instead of reaching freed
  // memory.
  QueuedViewRequest* record = view->takeQueuedRequest(lparam);
  if (!record) return InputEvent();
  event.setTarget(record);
  return event;
}

}  // namespace

// Turns a window message into an event, has the view handle it, and answers whether the message
// was consumed. Only views with pane ids 100 to 102 take part; for the others, or no view, the
// caller must handle the message itself.
bool view_message_to_event(ViewWindow* view, win::HWND hwnd, win::UINT message, win::WPARAM wparam,
                           win::LPARAM lparam) {
  if (!view || view->paneId() < 100 || view->paneId() > 102) return false;
  bool handled = false;
  // A failure pending from before the message stays pending; one raised
  // while handling it is reported and cleared.
  AppFail* earlier = detach_pending_failure();
  // Declared outside the guarded block because taking the record from the queue passes its
  // ownership here: the delete below must reach it even when handling breaks off half way.
  QueuedViewRequest* record = nullptr;
  catch_frame(
      [&] {
        InputEvent event = view_event(view, hwnd, message, wparam, lparam);
        if (event.kind() == event_kind::kIdle) return;
        if (event.kind() == event_kind::kApplicationEvent) record = static_cast<QueuedViewRequest*>(event.target());
        // Set before the dispatch, so a message whose handling fails still counts as consumed.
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
  // An event that already carries a command number runs it whatever its kind is; the routing by
  // kind below is for the rest.
  if (event->command() != 0) {
    view_run_command(event, event->command());
    return;
  }
  const int32_t kind = event->kind();
  switch (kind) {
    case event_kind::kMouseButton1:
    case event_kind::kMouseButton2:
    case event_kind::kAdjustSelection: {
      bool recording = view_macro_recording();
      if (recording) {
        if (kind == event_kind::kMouseButton1 && event->buttonDown()) {
          if (macro_click_count++ % 2 == 0) {
            view_beep();
          } else {
            static const char* const lines[] = {"Mouse clicks are disabled while macro recording.",
                                                "Use the cursor keys to change the selection.", nullptr};
            view_show_info_alert(lines);
          }
        }
        // While recording, releases and the other mouse events are swallowed here too; only a
        // first-button press beeps or alerts.
        return;
      }
      if (event->buttonDown()) {
        if (wantsSimpleClicks()) {
          if (kind == event_kind::kMouseButton1) click(event);
        } else {
          mouseLoop(event);
        }
        return;
      }
      if (wantsSimpleClicks()) return;
      // Event positions are relative to the window, drag points to the document: x 30 with
      // originX_ at 200 is document x 230.
      win::POINT current{event->x() + originX_, event->y() + originY_};
      bool moved = current != dragPrevious_;
      dragCurrent_ = current;
      if (tracker_) {
        // Ends a tracker that is still set when a release arrives as an ordinary event. The steps
        // match those of mouseLoop: feedback 0, track, feedback 1, with dragPrevious_ moved on
        // only afterwards so that the tracker can compare the two points.
        tracker_->feedback(event, dragStart_, dragPrevious_, dragCurrent_, 0, moved);
        tracker_->track(DragTracker::kEnd, event, dragStart_, dragPrevious_, dragCurrent_, moved);
        tracker_->feedback(event, dragStart_, dragPrevious_, dragCurrent_, 1, moved);
        delete tracker_;
        tracker_ = nullptr;
      }
      dragPrevious_ = dragCurrent_;
      return;
    }
    case event_kind::kKeyPress:
      keyPress(event);
      return;
    case event_kind::kPrimaryPaste:
      primaryPaste(event);
      return;
    case event_kind::kActivate:
      activate(event->deactivating());
      return;
    case event_kind::kResize:
      resize(event);
      return;
    case event_kind::kBlinkCaret:
      blinkCaret();
      return;
    case event_kind::kApplicationEvent: {
      // The record still belongs to view_message_to_event, which deletes it after this returns, so
      // it must not be freed or kept here.
      auto* record = static_cast<QueuedViewRequest*>(event->target());
      if (!record) return;
      CommandRequest request(record->command, event);
      if (record->argument) request.setPointerArg(record->argument);
      // The context travelled as an untyped pointer and is cast straight back, so whoever posts it
      // must convert it to CommandContext* first; a derived class pointer may hold a different
      // address.
      view_offer_request(static_cast<CommandContext*>(record->context), request);
      return;
    }
    case event_kind::kCloseWindow:
      closeRequest(true);
      return;
    default:
      return;
  }
}

// The number -2 stands for typing, so the key event itself goes along for the runner to work on.
void ViewWindow::keyPress(InputEvent* event) { view_run_command(event, -2); }

// A new window size changes the largest allowed origin, which can leave the present one beyond it.
void ViewWindow::resize(InputEvent*) { reclampScroll(); }

// The application's maps are fetched anew for each event, so a change to them counts from the next
// key on.
int16_t ViewWindow::commandForEvent(InputEvent* event) {
  return resolve_key_command(*event, view_key_maps(), keyMaps_);
}

// Only the pointer is stored, so the map must outlive its use here. The old one is returned so
// that the caller can put it back.
const KeyBindings* ViewWindow::setKeyMap(const KeyBindings* keyMap) {
  const KeyBindings* old = keyMaps_.first;
  keyMaps_.first = keyMap;
  return old;
}

// ---- the mouse loop ----

namespace {

// The sign bit of the key state means that the button is down now, hence the test for a negative
// value.
bool button_held() {
  return win::get_async_key_state(win::VK_LBUTTON) < 0 || win::get_async_key_state(win::VK_RBUTTON) < 0;
}

// The right and bottom edges lie outside: a rectangle from 0 to 10 holds x 9 but not 10. An empty
// one holds no point.
bool contains(const win::RECT& r, int x, int y) {
  return r.left < r.right && r.top < r.bottom && x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

// Runs a drag from press to release before it returns. mouseDown supplies the tracker; each pass
// then reads the pointer, scrolls if it is outside, and gives the tracker one step. The pass that
// finds the buttons up sends kEnd, and mouseReleased follows once the tracker is gone.
void ViewWindow::mouseLoop(InputEvent* event) {
  view_end_typing();
  if (contains(firstExcludedRect(), event->x(), event->y()) ||
      contains(secondExcludedRect(), event->x(), event->y()))
    return;
  // The old tracker is deleted only after mouseDown has returned. A null result means that this
  // press starts no drag, so the mouse is not captured.
  DragTracker* fresh = mouseDown(event);
  delete tracker_;
  tracker_ = fresh;
  if (!tracker_) return;
  dragStart_ = dragPrevious_ = dragCurrent_ = {event->x() + originX_, event->y() + originY_};
  tracker_->feedback(event, dragStart_, dragPrevious_, dragCurrent_, 0, false);
  tracker_->track(DragTracker::kBegin, event, dragStart_, dragPrevious_, dragCurrent_, false);
  tracker_->feedback(event, dragStart_, dragPrevious_, dragCurrent_, 1, false);
  // Remembered because a tracker step may close or replace the drawing window; the loop then
  // stops, and the end of the drag is skipped.
  win::HWND window = drawWindow_;
  win::set_capture(window);
  bool held = true;
  while (held && tracker_ && drawWindow_ == window) {
    win::MSG msg;
    win::POINT p;
    // The peek does not wait. With no mouse message queued, the pointer is polled below, so
    // auto-scroll goes on while the mouse rests outside the view.
    if (win::peek_message(&msg, window, win::WM_MOUSEMOVE, win::WM_MBUTTONDBLCLK, win::PM_REMOVE)) {
      p = {win::get_x_lparam(msg.lParam), win::get_y_lparam(msg.lParam)};
      held = (msg.wParam & (win::MK_LBUTTON | win::MK_RBUTTON)) != 0;
    } else {
      // Key messages for any window of the thread are thrown away, so that keys hit during the
      // drag do not act after it.
      while (win::peek_message(&msg, win::HWND(), win::WM_KEYDOWN, win::WM_SYSKEYDOWN, win::PM_REMOVE)) {
      }
      win::get_cursor_pos(&p);
      win::screen_to_client(window, &p);
      held = button_held();
    }
    if (dc_) win::dp_to_lp(dc_, &p, 1);
    // Auto-scroll while the pointer is outside the visible area.
    win::RECT visible = visibleDocRect();
    // The step is the distance outside, so a pointer farther away scrolls faster: with the bottom
    // at 400 and the pointer at 430, each pass asks for 30.
    if (p.y > visible.bottom)
      scrollByY(p.y - visible.bottom);
    else if (p.y < 0)
      scrollByY(p.y);
    if (p.x > visible.right)
      scrollByX(p.x - visible.right);
    else if (p.x < 0)
      scrollByX(p.x);
    // Taken after the scrolling so that it holds the new origin. A pointer resting at y 430 goes
    // from document y 530 to 560 when the origin moves from 100 to 130, and so counts as moved.
    dragCurrent_ = {p.x + originX_, p.y + originY_};
    bool moved = dragCurrent_ != dragPrevious_;
    // A copy of the press, so the tracker sees its other data unchanged; only position and button
    // state are this step's.
    InputEvent step(*event);
    step.setPosition(p.x, p.y);
    step.setPressed(held);
    tracker_->feedback(&step, dragStart_, dragPrevious_, dragCurrent_, 0, moved);
    tracker_->track(held ? DragTracker::kMove : DragTracker::kEnd, &step, dragStart_, dragPrevious_, dragCurrent_,
                    moved);
    tracker_->feedback(&step, dragStart_, dragPrevious_, dragCurrent_, 1, moved);
    dragPrevious_ = dragCurrent_;
  }
  delete tracker_;
  tracker_ = nullptr;
  if (win::get_capture() == window) win::release_capture();
  // A button still held means that the loop was broken off, not ended by a release, so no release
  // is reported.
  if (held || drawWindow_ != window) return;
  InputEvent up(*event);
  // Back from document to window coordinates, which is what an event carries.
  up.setPosition(dragCurrent_.x - originX_, dragCurrent_.y - originY_);
  up.setPressed(false);
  mouseReleased(&up);
}

// ---- queued requests ----

bool ViewWindow::postRequest(int16_t command, void* argument, void* context) {
  if (!drawWindow_) return false;
  auto* record = new QueuedViewRequest{command, argument, context};
  // Queued before the message is posted, so the record can be found however soon the message
  // arrives.
  queued_.push_back(record);
  if (win::post_message(drawWindow_, kViewApplicationMessage, 0, reinterpret_cast<win::LPARAM>(record))) return true;
  // Nothing was posted, so no message will ever claim the record; it is the last one in the queue.
  queued_.pop_back();
  delete record;
  return false;
}

// The caller owns the record from here on; the view no longer frees it.
QueuedViewRequest* ViewWindow::takeQueuedRequest(win::LPARAM record) {
  auto it = std::find(queued_.begin(), queued_.end(), reinterpret_cast<QueuedViewRequest*>(record));
  if (it == queued_.end()) return nullptr;
  QueuedViewRequest* taken = *it;
  queued_.erase(it);
  return taken;
}

// Messages still under way for these records find no match in takeQueuedRequest afterwards and are
// dropped.
void ViewWindow::forgetQueuedRequests() {
  for (QueuedViewRequest* record : queued_) delete record;
  queued_.clear();
}

// ---- cursors ----

namespace {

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
  // A cursor that cannot be loaded, such as a missing named one, gives way to the arrow.
  if (!cursor) cursor = win::load_cursor(0, win::IDC_ARROW);
  win::set_cursor(cursor);
}

void ViewWindow::showCursor(bool busy) { setCursorShape(busy ? busyShape_ : cursorShape_); }
