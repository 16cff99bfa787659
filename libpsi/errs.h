// Interpreter errors: values, not jumps.
//
// A failing primitive records an error report and answers BAD; the
// evaluator turns a BAD result into a call of the script error handler.
//
// Invariants:
//  - The error pair (a root) holds the current report in its cdr and the
//    previous one in its car.  A report is the list (SYMBOL "module"
//    "primitive" [object [extra]]) with SYMBOL an interned upper-case symbol.
//  - After start-up and after each handled error the current report is the
//    idle report (BADERR "psi" "" previous-report).
//  - The error location is Pnil until the evaluator sets it once per error:
//    (expression place instruction frame); recording a report clears it.
//  - The in-handler flag is set only while a script error handler runs.
//
// Native code called from scripts reports a script error by recording a
// report and raising `script_error_failure()` (raise_script_error); the
// evaluator's catch frame turns it back into the script error.
#pragma once

#include <cerrno>

#include "libpsi/cell.h"

Cell* psi_error_objs(const char* symbol, const char* module, const char* primitive, Cell* object,
                     Cell* extra);
Cell* psi_error_obj(const char* symbol, const char* module, const char* primitive, Cell* object);
Cell* psi_error(const char* symbol, const char* module, const char* primitive);
Cell* psi_error_errno(const char* symbol, const char* module, const char* primitive,
                      Cell* object);
void reset_error_report();
Cell* current_error_report();
Cell* previous_error_report();
Cell* set_error_location(Cell* expression, Cell* instruction, Cell* frame);
Cell* error_location();
void clear_error_location();

void simple_error_report(const char* title, Cell* report);
Cell* report_current_error(Cell* report);
void run_default_error_handler();

// Records the report and raises the script-error failure (native code).
// Returns (BAD) only when no catch frame is armed.
Cell* raise_script_error(const char* symbol, const char* module, const char* primitive,
                         Cell* object);

extern bool in_error_handler;
extern Cell* current_error_handler;
extern Cell* suppressed_error_handler;

// Records the error SLPRIMERR of module "psi" for the primitive, with the
// message (its first 255 characters) as a string object, and answers BAD for
// the primitive to return.  Raises no native failure.
Cell* raise_script_primitive_error(const char* primitive, const char* message);

// Ends the program: "program: " + the format filled with `argument`.
[[noreturn]] void psi_fatal(const char* format, const char* argument);

// Composes the fatal text into the 240-byte buffer; exposed for tests.
const char* compose_fatal_message(const char* format, const char* argument);

void init_errs();
void install_error_services();
