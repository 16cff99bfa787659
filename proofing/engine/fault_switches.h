// Stress switches of the engine's memory and file layer, for the
// fault-injection loops of the tests: fail the nth allocation, read, seek
// or write from now (1 = the next) and every one after it, until the
// switch is set back to 0.  A failed operation behaves as a real failure
// of the system would: the layer sets its code and answers null or -1.
#pragma once

enum class ProxFault { allocation, read, seek, write };

void prox_fail_nth(ProxFault fault, long nth);
// Whether an injected failure of that kind has fired since the switch was
// set.
bool prox_fault_fired(ProxFault fault);
// Every switch back to 0.
void prox_clear_faults();

// Asked by the layer before each operation of the kind: true when this one
// is to fail.
bool prox_fault_now(ProxFault fault);
