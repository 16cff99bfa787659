// Timers: WM_TIMER messages made by the message loop.
//
// A timer is named by its window and id; setting the same pair again
// re-arms the one timer with the new period and procedure.  A timer
// without a window gets a fresh id (the answer of set_timer).  Periods
// below 10 ms count as 10 ms.
//
// A due timer makes its WM_TIMER only when the queue holds nothing else
// for the loop that asks; at most one is waiting per timer, and taking it
// out re-arms the timer one period after that moment.  Its long parameter
// is the timer procedure; dispatch_message calls the procedure only when
// a live timer of that window and id has it, so a posted WM_TIMER never
// calls an arbitrary address.
#pragma once

#include <optional>

#include "platform/qt/win_types.h"

namespace win {

uintptr_t set_timer(HWND hwnd, uintptr_t id, UINT period_ms, TIMERPROC proc);
bool kill_timer(HWND hwnd, uintptr_t id);

namespace detail {

// The WM_TIMER of a due timer of a window within `filter` (any window when
// null), when the message range allows it; `remove` re-arms the timer.
bool take_timer_message(MSG* msg, HWND filter, UINT min, UINT max, bool remove);
// The due time of the earliest timer.
std::optional<DWORD> next_timer_due();
// The procedure of a live timer, when it is `proc`.
bool timer_has_proc(HWND hwnd, uintptr_t id, TIMERPROC proc);
void forget_window_timers(HWND hwnd);

}  // namespace detail
}  // namespace win
