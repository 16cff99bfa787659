// Helpers shared by the primitive modules: argument access and the common
// error answers.  Private to libpsi's module files.
#pragma once

#include "libpsi/cell.h"
#include "libpsi/errs.h"
#include "libpsi/hooks.h"

inline Cell* arg1(Cell* args) { return car(args); }
inline Cell* arg2(Cell* args) { return cadr(args); }
inline Cell* arg3(Cell* args) { return car(cddr(args)); }
inline Cell* boolean(bool b) { return b ? Ptrue : Pfalse; }

// An exact integer argument: a fixnum, or another exact type through the
// numeric hooks.  False when the argument is no exact integer.
inline bool exact_integer_arg(Cell* c, const char* name, long& out) {
  if (is_fixnum(c)) {
    out = fixnum_value(c);
    return true;
  }
  if (is(c, CellType::Bignum)) {
    out = number_hooks().n2long(c, name);
    return true;
  }
  return false;
}

// The six numeric comparisons, shared by the fixnum and flonum procedures.
enum class Relation { Eq, Lt, Gt, Le, Ge, Ne };

template <class T>
bool relation_holds(Relation r, T x, T y) {
  switch (r) {
    case Relation::Eq: return x == y;
    case Relation::Lt: return x < y;
    case Relation::Gt: return x > y;
    case Relation::Le: return x <= y;
    case Relation::Ge: return x >= y;
    case Relation::Ne: return x != y;
  }
  return false;
}
