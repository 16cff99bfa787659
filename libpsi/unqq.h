// The quasiquote expander: rewrites a backquote template into code that
// builds the structure with the global procedures list, append and
// list->vector.  Nested quasiquotes raise the depth; unquote at depth 0
// inserts the expression, unquote-splicing at depth 0 a segment of its own.
// Errors record QUOTESYN (module "psi") and answer BAD.
#pragma once

#include "libpsi/cell.h"

Cell* quasi_expand(Cell* form);
