// Helpers shared by the primitive modules: argument access and the common
// error answers.  Private to libpsi's module files.
#pragma once

#include "libpsi/cell.h"
#include "libpsi/errs.h"

inline Cell* arg1(Cell* args) { return car(args); }
inline Cell* arg2(Cell* args) { return cadr(args); }
inline Cell* arg3(Cell* args) { return car(cddr(args)); }
inline Cell* boolean(bool b) { return b ? Ptrue : Pfalse; }
