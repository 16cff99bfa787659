/*
 * Builds the table through which the core reaches number types, each slot starting as a function
 * that ends the program with that hook's name. A module overwrites slots through the reference
 * from number_hooks and then marks its type in a separate array. The two are independent: marking
 * a type fills no hook, and filling a hook marks no type.
 */
#include "libpsi/hooks.h"

#include <cstdio>

#include "libpsi/errs.h"

namespace {

// Being noreturn lets the stubs below have result types without a return statement.
[[noreturn]] void missing(const char* name) {
  psi_fatal("program bug: %s hook not implemented", name);
}

// The hooks are plain function pointers and carry no data, so the name to report is a template
// argument. Each name gets its own set of stubs, one per signature the table needs.
template <const char* Name>
struct Default {
  static long n2long(Cell*, const char*) { missing(Name); }
  static int pred(Cell*) { missing(Name); }
  static int pred2(Cell*, Cell*) { missing(Name); }
  static const char* text(Cell*, int) { missing(Name); }
  static Cell* list(Cell*) { missing(Name); }
  static Cell* cell_list(Cell*, Cell*) { missing(Name); }
  static Cell* int_list(int32_t, Cell*) { missing(Name); }
  static Cell* one(Cell*) { missing(Name); }
  static void print(Cell*, Cell*) { missing(Name); }
  static Cell* make(const NumberText&) { missing(Name); }
};

// These are named arrays because a string literal cannot be a template argument.
constexpr char kN2long[] = "n2long", kInteger[] = "integer?", kRational[] = "rational?",
               kReal[] = "real?", kEqv[] = "eqv?", kConv[] = "conversion not implemented",
               kZero[] = "zero?", kPositive[] = "positive?", kNegative[] = "negative?",
               kOdd[] = "odd?", kEven[] = "even?", kEqual[] = "equal?", kLess[] = "<?",
               kGreater[] = ">?", kLessEq[] = "<=?", kGreaterEq[] = ">=?", kNotEq[] = "!=?",
               kMax[] = "max", kMin[] = "min", kPlus[] = "+", kTimes[] = "*", kGcd[] = "gcd",
               kLcm[] = "lcm", kMinus[] = "-", kQuotient[] = "quotient", kInc[] = "1+",
               kDec[] = "1-", kAbs[] = "abs", kRemainder[] = "remainder", kMod[] = "mod",
               kCeiling[] = "ceiling", kRound[] = "round", kFloor[] = "floor",
               kTruncate[] = "truncate", kPBig[] = "print bignum", kPRat[] = "print ratnum",
               kPFix[] = "print fxptnum", kPFlo[] = "print flonum", kPCplx[] = "print cplxnum",
               kMFix[] = "make a new fixed point number", kMRat[] = "make a new rational number",
               kMFlo[] = "make a new floating point number";

NumberHooks defaults() {
  // The initialisers are matched to the fields of NumberHooks by position, so a hook added or
  // moved there must be added or moved here too. Neighbours with the same signature would swap
  // without a compile error. The name "-" serves both negate and subtract.
  return NumberHooks{
      Default<kN2long>::n2long,
      Default<kInteger>::pred,
      Default<kRational>::pred,
      Default<kReal>::pred,
      Default<kEqv>::pred2,
      Default<kConv>::text,
      Default<kZero>::pred,
      Default<kPositive>::pred,
      Default<kNegative>::pred,
      Default<kOdd>::pred,
      Default<kEven>::pred,
      {Default<kEqual>::list, Default<kLess>::list, Default<kGreater>::list,
       Default<kLessEq>::list, Default<kGreaterEq>::list, Default<kNotEq>::list},
      Default<kMax>::cell_list,
      Default<kMin>::cell_list,
      Default<kPlus>::int_list,
      Default<kTimes>::int_list,
      Default<kGcd>::cell_list,
      Default<kLcm>::cell_list,
      Default<kMinus>::one,
      Default<kMinus>::cell_list,
      Default<kQuotient>::cell_list,
      Default<kInc>::one,
      Default<kDec>::one,
      Default<kAbs>::one,
      Default<kRemainder>::cell_list,
      Default<kMod>::cell_list,
      Default<kCeiling>::one,
      Default<kRound>::one,
      Default<kFloor>::one,
      Default<kTruncate>::one,
      {Default<kPBig>::print, Default<kPRat>::print, Default<kPFix>::print,
       Default<kPFlo>::print, Default<kPCplx>::print},
      Default<kMFix>::make,
      Default<kMRat>::make,
      Default<kMFlo>::make,
  };
}

bool implemented[6];

// Accepts tags 64 to 69, which map to indexes 0 to 5 of the array; flonum, tag 68, uses index 4.
// Both callers check before indexing.
void check_tag(int type, const char* format) {
  if (type >= 64 && type <= 69) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", type);
  psi_fatal(format, text);
}

}  // namespace

NumberHooks& number_hooks() {
  // Built on first use, so the table is ready whatever the order of static initialisation.
  static NumberHooks hooks = defaults();
  return hooks;
}

int set_numtype_implemented(int type) {
  check_tag(type, "set_numtype_implemented(%s): invalid type");
  implemented[type - 64] = true;
  return type;
}

bool numtype_implemented(int type) {
  check_tag(type, "numtype_implemented(%s): invalid type");
  return implemented[type - 64];
}
