/*
 * Counts down, separately for each kind of operation, to the request that is to fail, then keeps
 * failing until that switch is set again or cleared.
 */
#include "proofing/engine/fault_switches.h"

namespace {

struct Switch {
  long countdown = 0;  // 0: off
  bool fired = false;
};

// Indexed by the ProxFault value, so a new kind needs another element.
Switch switches[4];

Switch& switch_of(ProxFault fault) { return switches[static_cast<int>(fault)]; }

}  // namespace

void prox_fail_nth(ProxFault fault, long nth) {
  Switch& s = switch_of(fault);
  s.countdown = nth > 0 ? nth : 0;
  s.fired = false;
}

bool prox_fault_fired(ProxFault fault) { return switch_of(fault).fired; }

void prox_clear_faults() {
  for (Switch& s : switches) s = Switch{};
}

// Set to 3, the switch answers false at 3 and at 2, then true at 1.
bool prox_fault_now(ProxFault fault) {
  Switch& s = switch_of(fault);
  if (s.countdown == 0) return false;
  if (s.countdown > 1) {
    --s.countdown;
    return false;
  }
  s.fired = true;  // stays at 1: every later operation fails too
  return true;
}
