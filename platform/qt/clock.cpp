/*
 * Serves tick counts from a real elapsed timer or from a counter moved by hand, and keeps a list
 * of actions to run at given ticks. run_due_actions empties that list as times are reached, and
 * jump_idle_clock moves the manual counter on to the next event. Times are compared by signed
 * difference, so their order holds across the 32-bit wrap while they lie less than 2^31 ms apart.
 */
#include "platform/qt/clock.h"

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace win {
namespace {

struct ClockState {
  bool manual = false;
  DWORD now = 0;
  struct Action {
    DWORD at;
    uint64_t order;
    std::function<void()> run;
  };
  std::vector<Action> actions;
  uint64_t next_order = 0;
};

ClockState& clock() {
  static ClockState state;
  return state;
}

QElapsedTimer& real_timer() {
  static QElapsedTimer timer = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return timer;
}

}  // namespace

DWORD get_tick_count() {
  if (clock().manual) return clock().now;
  return static_cast<DWORD>(real_timer().elapsed());
}

UINT get_caret_blink_time() { return 530; }
UINT get_double_click_time() { return 500; }

namespace detail {

bool clock_is_manual() { return clock().manual; }

void use_manual_clock(DWORD start) {
  clock().manual = true;
  clock().now = start;
  clock().actions.clear();
}

void use_real_clock() {
  clock().manual = false;
  clock().actions.clear();
}

void advance_manual_clock(DWORD ms) { clock().now += ms; }

void schedule_action(DWORD at, std::function<void()> action) {
  clock().actions.push_back({at, clock().next_order++, std::move(action)});
}

bool run_due_actions() {
  bool ran = false;
  // Searches afresh after each action, since running one may add others or move the clock.
  for (;;) {
    auto& list = clock().actions;
    auto due = list.end();
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (!tick_reached(get_tick_count(), it->at)) continue;
      // Earliest first, equal times in the order they were scheduled. 0xFFFFFFF0 comes before
      // 0x10, as their signed difference is -32.
      if (due == list.end() || static_cast<int32_t>(it->at - due->at) < 0 ||
          (it->at == due->at && it->order < due->order))
        due = it;
    }
    if (due == list.end()) return ran;
    std::function<void()> run = std::move(due->run);
    list.erase(due);  // before running: the action may schedule more
    run();
    ran = true;
  }
}

std::optional<DWORD> next_action_time() {
  std::optional<DWORD> best;
  for (const auto& a : clock().actions)
    if (!best || static_cast<int32_t>(a.at - *best) < 0) best = a.at;
  return best;
}

void jump_idle_clock(std::optional<DWORD> next) {
  DWORD now = clock().now;
  std::optional<DWORD> action = next_action_time();
  // Times already reached do not count, so the clock never stands still here. At 100, with a timer
  // at 150 and an action at 120, it goes to 120; with nothing ahead, to 101.
  auto ahead = [&](std::optional<DWORD> t) { return t && static_cast<int32_t>(*t - now) > 0; };
  std::optional<DWORD> target;
  if (ahead(next)) target = next;
  if (ahead(action) && (!target || static_cast<int32_t>(*action - *target) < 0)) target = action;
  clock().now = target ? *target : now + 1;
}

}  // namespace detail
}  // namespace win
