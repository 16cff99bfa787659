// The evaluator: a register machine over heap frames.
//
// Registers: a accumulator, x next instruction, e environment (a list of
// ribs, each a list of values), r argument list being built (newest first),
// f current frame.  They live in a RegisterSet linked into the collector's
// roots for the duration of the evaluation.  A frame saves {return code, e,
// r} and links to the next frame; calls in tail position push none.
//
// Continuations hold a frame chain; capturing marks those frames so they are
// never recycled.  A continuation may be invoked only within the evaluation
// (level) that captured it; elsewhere it is BADCONT.
//
// Native failures: the evaluator arms a catch frame.  The script-error
// failure turns back into the script error at the error instruction; any
// other failure leaves the evaluation and travels on to the outer frame.
#pragma once

#include "libpsi/cell.h"

Cell* eval_code(Cell* code);
int eval_depth();
// The primitive whose returns are never traced (set-global-trace!).
extern const void* untraced_primitive;
Cell* trace_exclusions();
void add_trace_exclusion(Cell* procedure);
void init_eval_roots();
