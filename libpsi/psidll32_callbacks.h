// Script procedures as foreign callback addresses for "psidll32".
//
// Sixteen slots; each slot in use holds a callback value (alien type
// "Callback Function", cdr the slot number, -1 once freed) and a script
// procedure.  Slot k of arity n (2, 3 or 4 words) has one fixed entry point
// made by libffi, created on first use and kept until shut-down, so an
// address handed to foreign code stays callable: a call through a freed
// slot answers 0.
//
// Invariants:
//  - The entry points never let an exception or failure reach foreign code:
//    a failure raised by the procedure is held (hold_failure) and raised
//    again when the foreign call that led to the callback has returned
//    (`reraise_callback_failure`).
//  - They run the interpreter only on the thread that installed the module
//    and while the interpreter is ready; otherwise they answer 0.
#pragma once

#include <cstdint>

#include "libpsi/cell.h"

void init_callbacks();
void shutdown_callbacks();
bool is_callback(const Cell* c);
int callback_slot(const Cell* c);
// The entry point of the callback's slot, null when freed.
void* callback_address(const Cell* c);
void free_callback(Cell* c);
Cell* p_make_callback(Cell* a);
// After a foreign call: raises a failure a callback held, if any.
void reraise_callback_failure();
