#include "platform/qt/message_loop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QTimer>

#include <memory>
#include <optional>

#include "platform/qt/clock.h"
#include "platform/qt/input.h"
#include "platform/qt/message_queue.h"
#include "platform/qt/messages.h"
#include "platform/qt/qt_entry.h"
#include "platform/qt/socket_watch.h"
#include "platform/qt/timers.h"
#include "platform/qt/update_area.h"
#include "platform/qt/window_record.h"
#include "platform/qt/window_state.h"

namespace win {
namespace detail {
namespace {

struct LoopState {
  DWORD last_time = 0;
  POINT last_pos;
  std::unique_ptr<QTimer> wake;
};

// How long (ms) the screen waits for windows to paint before it shows
// what is drawn so far.
constexpr DWORD kLongestHeldPaint = 50;

LoopState& loop() {
  static LoopState state;
  return state;
}

// A window procedure is inside WM_PAINT while this lives (the loop makes
// no WM_PAINT for it meanwhile).
class PaintScope {
 public:
  explicit PaintScope(HWND hwnd) : hwnd_(hwnd) {
    if (Window* w = find_window(hwnd_)) ++w->in_paint;
  }
  ~PaintScope() {
    if (Window* w = find_window(hwnd_)) --w->in_paint;
  }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;

 private:
  HWND hwnd_;
};

LRESULT call_proc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_PAINT) return proc(hwnd, message, wparam, lparam);
  PaintScope scope(hwnd);
  return proc(hwnd, message, wparam, lparam);
}

void wake_dispatcher() {
  if (QCoreApplication::instance())
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance()) d->wakeUp();
}

QueuedMessage posted(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  QueuedMessage q;
  q.msg.hwnd = hwnd;
  q.msg.message = message;
  q.msg.wParam = wparam;
  q.msg.lParam = lparam;
  q.msg.time = get_tick_count();
  q.msg.pt = cursor_position();
  return q;
}

// Nothing to do: let time pass (manual clock) or wait for Qt, a socket or
// the next timer.
void idle_wait() {
  if (pump_sockets_now()) return;
  // Whatever is drawn is shown before the loop sleeps.
  sync_shown_pictures();
  if (clock_is_manual()) {
    jump_idle_clock(next_timer_due());
    return;
  }
  if (!QCoreApplication::instance()) return;
  // Wake for the next timer or scheduled test action, whichever is first:
  // nothing else would wake a loop (a modal one too) waiting for an action.
  std::optional<DWORD> due = next_timer_due();
  if (std::optional<DWORD> action = next_action_time(); action && (!due || static_cast<int32_t>(*action - *due) < 0))
    due = action;
  if (due) {
    if (!loop().wake) {
      loop().wake = std::make_unique<QTimer>();
      loop().wake->setSingleShot(true);
    }
    int32_t ms = static_cast<int32_t>(*due - get_tick_count());
    loop().wake->start(ms < 0 ? 0 : ms);
  }
  arm_socket_notifiers();
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void note_taken(const MSG& msg) {
  loop().last_time = msg.time;
  loop().last_pos = msg.pt;
}

// The pictures go to the screen once the windows waiting for WM_PAINT have
// painted: a key's echo then reaches the screen in one repaint, after the
// page's paint, and not first with the toolbars it changed.  A paint that
// does not come soon (a loop that takes other windows' messages only) does
// not hold the screen back for long.
void sync_when_painted() {
  static std::optional<DWORD> held_since;
  if (paint_pending()) {
    const DWORD now = get_tick_count();
    if (!held_since) held_since = now;
    if (now - *held_since < kLongestHeldPaint) return;
  }
  held_since.reset();
  sync_shown_pictures();
}

}  // namespace

void process_pending() {
  delete_waiting_widgets();
  sync_when_painted();
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
  run_due_actions();
}

bool look_for_message(MSG* msg, HWND filter, UINT min, UINT max, bool remove) {
  QueuedMessage q;
  while (take_queued(filter, min, max, remove, &q)) {
    if (q.activated) {
      desktop_activated(q.msg.hwnd);
      continue;
    }
    if (q.input && remove && !take_input(q)) continue;
    *msg = q.msg;
    note_taken(*msg);
    return true;
  }
  bool found = take_quit(msg, remove) || take_paint_message(msg, filter, min, max) ||
               take_timer_message(msg, filter, min, max, remove);
  if (!found) return false;
  msg->time = get_tick_count();
  msg->pt = cursor_position();
  note_taken(*msg);
  return true;
}

void shutdown_loop() { loop().wake.reset(); }

}  // namespace detail

using namespace detail;

LRESULT send_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  Window* w = find_window(hwnd);
  if (!w || !w->proc) return 0;
  return call_proc(w->proc, hwnd, message, wparam, lparam);
}

bool post_message(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!hwnd) return post_thread_message(get_current_thread_id(), message, wparam, lparam);
  if (!find_window(hwnd)) return false;
  enqueue(posted(hwnd, message, wparam, lparam));
  wake_dispatcher();
  return true;
}

bool post_thread_message(DWORD thread, UINT message, WPARAM wparam, LPARAM lparam) {
  if (thread != get_current_thread_id()) return false;
  enqueue(posted(HWND(), message, wparam, lparam));
  wake_dispatcher();
  return true;
}

void post_quit_message(int exit_code) {
  request_quit(exit_code);
  wake_dispatcher();
}

DWORD get_current_thread_id() { return 1; }

int get_message(MSG* msg, HWND filter, UINT min, UINT max) {
  if (!msg || (filter && !find_window(filter))) return -1;
  for (;;) {
    process_pending();
    if (look_for_message(msg, filter, min, max, true)) return msg->message == WM_QUIT ? 0 : 1;
    idle_wait();
    if (filter && !find_window(filter)) return -1;
  }
}

bool peek_message(MSG* msg, HWND filter, UINT min, UINT max, UINT remove) {
  if (!msg || (filter && !find_window(filter))) return false;
  process_pending();
  bool take = (remove & PM_REMOVE) != 0;
  if (look_for_message(msg, filter, min, max, take)) return true;
  if (pump_sockets_now() && look_for_message(msg, filter, min, max, take)) return true;
  if (clock_is_manual()) jump_idle_clock(next_timer_due());
  return false;
}

bool wait_message() {
  for (;;) {
    process_pending();
    MSG msg;
    if (look_for_message(&msg, HWND(), 0, 0, false)) return true;
    idle_wait();
  }
}

bool translate_message(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return false;
  int typed = typed_character(*msg);
  if (typed < 0) return false;
  QueuedMessage q;
  q.msg = *msg;
  q.msg.message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  q.msg.wParam = static_cast<WPARAM>(typed);
  enqueue_first(q);
  return true;
}

LRESULT dispatch_message(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    if (timer_has_proc(msg->hwnd, msg->wParam, proc)) proc(msg->hwnd, WM_TIMER, msg->wParam, get_tick_count());
    return 0;
  }
  return send_message(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

DWORD get_message_time() { return loop().last_time; }

DWORD get_message_pos() {
  return makelong(static_cast<WORD>(loop().last_pos.x), static_cast<WORD>(loop().last_pos.y));
}

}  // namespace win
