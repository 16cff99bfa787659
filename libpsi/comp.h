// The compiler: expressions to chains of code cells.
//
// Environments at compile time are lists of ribs (formals lists); a lexical
// address is a fixnum depth * 32768 + index.  Only nine special forms are
// known here (quote, quasiquote, define, begin, if, set!, lambda, call/cc,
// macro); everything else is an application or a macro call expanded at
// compile time.  Calls in tail position get no frame.  A failing
// compilation answers the shared error instruction after recording a report
// (module "comp") and setting the error location.
//
// The compiler builds with the collector off; macro expanders it runs may
// allocate but never collect.
#pragma once

#include "libpsi/cell.h"

Cell* compile(Cell* expression);
Cell* compile_for_eval(Cell* expression);
Cell* expand_macro(Cell* form);
Cell* make_closure(Cell* code_pair, Cell* env);
void init_compiler();
bool is_syntax_keyword(Cell* symbol);
Cell* syntax_keywords();
void print_compiler_statistics(Cell* port);
