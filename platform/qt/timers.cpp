/*
 * Keeps the timers in one list and turns due ones into WM_TIMER messages when the message loop
 * asks. Nothing fires by itself: take_timer_message compares due times with the tick count, and
 * next_timer_due gives the earliest of them. Pointers from find_timer hold only until the list is
 * changed.
 */
#include "platform/qt/timers.h"

#include <vector>

#include "platform/qt/clock.h"
#include "platform/qt/messages.h"
#include "platform/qt/window_record.h"

namespace win {
namespace {

constexpr UINT kMinimumPeriod = 10;

struct Timer {
  HWND hwnd;
  uintptr_t id;
  UINT period;
  TIMERPROC proc;
  DWORD due;
};

std::vector<Timer>& timers() {
  static std::vector<Timer> list;
  return list;
}

Timer* find_timer(HWND hwnd, uintptr_t id) {
  for (Timer& t : timers())
    if (t.hwnd == hwnd && t.id == id) return &t;
  return nullptr;
}

uintptr_t fresh_thread_timer_id() {
  static uintptr_t next = 0x7FFF;  // thread timers count up from here
  do {
    // Zero is skipped when the counter wraps, since it means failure, and so are ids still in use;
    // the first id is 0x8000.
    ++next;
  } while (next == 0 || find_timer(HWND(), next));
  return next;
}

}  // namespace

uintptr_t set_timer(HWND hwnd, uintptr_t id, UINT period_ms, TIMERPROC proc) {
  if (hwnd && !detail::find_window(hwnd)) return 0;
  UINT period = period_ms < kMinimumPeriod ? kMinimumPeriod : period_ms;
  // Without a window only the id of a live timer is kept, which re-arms it; any other is replaced.
  if (!hwnd && (id == 0 || !find_timer(hwnd, id))) id = fresh_thread_timer_id();
  DWORD due = get_tick_count() + period;
  if (Timer* t = find_timer(hwnd, id)) {
    *t = Timer{hwnd, id, period, proc, due};
  } else {
    timers().push_back(Timer{hwnd, id, period, proc, due});
  }
  // A window's timer 0 answers 1, as 0 means failure, but is stored and killed under 0.
  return hwnd ? (id ? id : 1) : id;
}

bool kill_timer(HWND hwnd, uintptr_t id) {
  auto& list = timers();
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->hwnd != hwnd || it->id != id) continue;
    list.erase(it);
    return true;
  }
  return false;
}

namespace detail {

bool take_timer_message(MSG* msg, HWND filter, UINT min, UINT max, bool remove) {
  if ((min || max) && (WM_TIMER < min || WM_TIMER > max)) return false;
  DWORD now = get_tick_count();
  Timer* best = nullptr;
  for (Timer& t : timers()) {
    if (!tick_reached(now, t.due)) continue;
    if (filter && !is_within(t.hwnd, filter)) continue;
    // The signed difference keeps the order right when the tick count wraps: 0x10 counts as 32 ms
    // after 0xFFFFFFF0.
    if (!best || static_cast<int32_t>(t.due - best->due) < 0) best = &t;
  }
  if (!best) return false;
  msg->hwnd = best->hwnd;
  msg->message = WM_TIMER;
  msg->wParam = best->id;
  msg->lParam = reinterpret_cast<LPARAM>(best->proc);
  msg->time = now;
  // Missed periods are not made up: a 100 ms timer due at 100 and taken at 350 is next due at 450.
  if (remove) best->due = now + best->period;
  return true;
}

std::optional<DWORD> next_timer_due() {
  std::optional<DWORD> best;
  for (const Timer& t : timers())
    if (!best || static_cast<int32_t>(t.due - *best) < 0) best = t.due;
  return best;
}

bool timer_has_proc(HWND hwnd, uintptr_t id, TIMERPROC proc) {
  Timer* t = find_timer(hwnd, id);
  return t && proc && t->proc == proc;
}

void forget_window_timers(HWND hwnd) {
  auto& list = timers();
  std::erase_if(list, [&](const Timer& t) { return t.hwnd == hwnd; });
}

}  // namespace detail
}  // namespace win
