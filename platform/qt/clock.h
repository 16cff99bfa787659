// The one clock of the layer: tick counts for messages, timers, double
// clicks and every loop that waits on ticks.
//
// Normally it is the time in milliseconds since the layer started (a 32-bit
// count that wraps).  Tests switch to a manual clock: it moves only when a
// test advances it or when a message loop finds nothing to do; the loop
// then jumps to the nearest of the next timer and the next scheduled test
// action, or by 1 ms when nothing lies ahead, so that loops waiting on tick
// counts end, and end alike on every run.  Scheduled actions run from the
// message loop once the clock has reached their time, earliest first.
#pragma once

#include <functional>
#include <optional>

#include "platform/qt/win_types.h"

namespace win {

DWORD get_tick_count();
// The caret blink time and the double-click time and distance (pixels).
UINT get_caret_blink_time();
UINT get_double_click_time();

namespace detail {

bool clock_is_manual();
void use_manual_clock(DWORD start);
void use_real_clock();
void advance_manual_clock(DWORD ms);
void schedule_action(DWORD at, std::function<void()> action);
// Runs the scheduled actions whose time has come; answers whether any ran.
bool run_due_actions();
// The time of the earliest scheduled action.
std::optional<DWORD> next_action_time();
// The manual clock found the loop idle: jump to `next` (the next timer),
// or to the next action when that is nearer, or 1 ms on.
void jump_idle_clock(std::optional<DWORD> next);
// Whether tick `a` lies at or after tick `b` (wrapping counts).
constexpr bool tick_reached(DWORD a, DWORD b) { return static_cast<int32_t>(a - b) >= 0; }

}  // namespace detail
}  // namespace win
