/*
 * Gives the interpreter floating-point numbers. Cells are converted to and from doubles by
 * make_flonum() and number_value(), on which the rest builds. The h_ functions are put in the
 * shared hook table by install_flonum_hooks(), for number operations that start outside this
 * module; the p_ functions are primitives called with an argument list. Both accept fixnums among
 * their operands, and on bad input they record a report and pass its BAD result back to the
 * evaluator.
 */
#include "libpsi/flonum.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/hooks.h"
#include "libpsi/prim_util.h"
#include "libpsi/scio.h"

// The bit pattern is split into two 32-bit halves, the low one in a and the high one in d, which
// fits even where a cell word has 32 bits. For 1.0, a is 0 and d is 0x3FF00000.
Cell* make_flonum(double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  Cell* c = newcell(CellType::Flonum);
  c->a.i = static_cast<intptr_t>(bits & 0xFFFFFFFFu);
  c->d.i = static_cast<intptr_t>(bits >> 32);
  return c;
}

double number_value(const Cell* c) {
  // Whatever is not a flonum is read as a 32-bit integer, so callers must check that the cell is a
  // number first.
  if (!is(c, CellType::Flonum)) return static_cast<double>(static_cast<int32_t>(c->a.i));
  // The mask is needed where intptr_t has 32 bits: a low half with its top bit set would be
  // sign-extended and overwrite the high half.
  uint64_t bits = (static_cast<uint64_t>(c->d.i) << 32) | (static_cast<uint64_t>(c->a.i) & 0xFFFFFFFFu);
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

namespace {

constexpr const char* kModule = "flonum";

Cell* invargs(const char* prim, Cell* object) {
  return psi_error_obj("INVARGS", kModule, prim, object);
}

const char* math_error_symbol(int error) { return error == EDOM ? "MDOMAIN" : "MRANGE"; }

// True for infinities as well, since floor leaves them unchanged, and false for a NaN.
bool integral(double x) { return std::floor(x) == x; }

// Hooks.
long h_n2long(Cell* c, const char*) {
  double x = std::trunc(number_value(c));
  // Values outside the 32-bit range are clamped: 3e9 gives INT32_MAX. The test is negated so that
  // a NaN enters this branch too and is not cast, which would be undefined.
  if (!(x >= -2147483648.0 && x <= 2147483647.0)) return x < 0 ? INT32_MIN : INT32_MAX;
  return static_cast<long>(x);
}
int h_integer(Cell* c) { return integral(number_value(c)); }
int h_rational(Cell*) { return 0; }
int h_real(Cell*) { return 1; }
// Compares values, not bits: 0.0 and -0.0 are equal, and a NaN is not equal to itself.
int h_eqv(Cell* a, Cell* b) { return number_value(a) == number_value(b); }

// The text is in a static buffer and holds until the next call. Only radix 10 is supported; others
// get null. %g keeps six significant digits, so 3.14159265 becomes 3.14159.
const char* h_to_text(Cell* c, int radix) {
  static char text[64];
  if (radix != 10) return nullptr;
  std::snprintf(text, sizeof text, "%g", number_value(c));
  return text;
}

int h_zero(Cell* c) { return number_value(c) == 0.0; }
int h_positive(Cell* c) { return !(number_value(c) <= 0.0); }
int h_negative(Cell* c) { return number_value(c) < 0.0; }
int h_odd(Cell* c) {
  double x = number_value(c);
  // fmod keeps the sign of the dividend, so -3 gives -1; testing for non-zero covers odd numbers
  // of either sign.
  return integral(x) && static_cast<long long>(std::fmod(x, 2.0)) != 0;
}
int h_even(Cell* c) { return integral(number_value(c)) && !h_odd(c); }


template <Relation R>
Cell* h_compare(Cell* list) {
  // The names are indexed by Relation, so their order must match that enumeration as well as the
  // compare slots filled below.
  static constexpr const char* kNames[] = {"=", "<", ">", "<=", ">=", "!="};
  const char* name = kNames[static_cast<int>(R)];
  bool result = true;
  Cell* prev = nullptr;
  for (Cell* p = list; is_pair(p); p = cdr(p)) {
    if (!is_number(car(p))) return invargs(name, car(p));
    // A failed relation does not end the walk, so a later operand that is not a number is still
    // reported: 2, 1 and a string under "<" give INVARGS, not false. An empty list or a single
    // number answers true.
    if (prev && result && !relation_holds<double>(R, number_value(prev), number_value(car(p)))) result = false;
    prev = car(p);
  }
  return boolean(result);
}

Cell* extremum(Cell* best, Cell* list, bool max) {
  const char* name = max ? "max" : "min";
  Cell* p = list;
  double v;
  // Pnil as best means that nothing has been compared yet. The first element then provides the
  // start value, so the list must not be empty in that case.
  if (best != Pnil) {
    v = number_value(best);
  } else {
    if (!is_number(car(p))) return invargs(name, car(p));
    v = number_value(car(p));
    p = cdr(p);
  }
  for (; is_pair(p); p = cdr(p)) {
    if (!is_number(car(p))) return invargs(name, car(p));
    double x = number_value(car(p));
    if (max ? x > v : !(x >= v)) v = x;
  }
  // The result is a flonum even when a fixnum wins: the maximum of 2.5 and 3 is 3.0.
  return make_flonum(v);
}
Cell* h_max(Cell* best, Cell* list) { return extremum(best, list, true); }
Cell* h_min(Cell* best, Cell* list) { return extremum(best, list, false); }

Cell* h_add(int32_t sum, Cell* list) {
  // Goes on from a total already reached in fixnums: a sum of 3 with the list (0.5 2) gives 5.5.
  double v = sum;
  for (Cell* p = list; is_pair(p); p = cdr(p)) {
    if (!is_number(car(p))) return invargs("+", car(p));
    v += number_value(car(p));
  }
  return make_flonum(v);
}

Cell* h_multiply(int32_t product, Cell* list) {
  double v = product;
  for (Cell* p = list; is_pair(p); p = cdr(p)) {
    if (!is_number(car(p))) return invargs("*", car(p));
    v *= number_value(car(p));
  }
  // A zero product is answered as the fixnum 0, also when it came from -0.0 or from underflow, as
  // with 1e-200 times 1e-200.
  return v == 0.0 ? make_fixnum(0) : make_flonum(v);
}

// Euclid's algorithm on doubles. For 12 and 18 the pairs are (18, 12), (12, 6) and (6, 0), giving
// 6. The absolute value is taken because fmod can leave a negative rest; with b zero the answer is
// the size of a.
double gcd_double(double a, double b) {
  while (b != 0.0) {
    double t = std::fmod(a, b);
    a = b;
    b = t;
  }
  return std::fabs(a);
}

Cell* gcd_lcm(Cell* so_far, Cell* list, bool lcm) {
  const char* name = lcm ? "lcm" : "gcd";
  Cell* p = list;
  double v;
  // As in extremum(), Pnil means that no operand has been used yet, and the first one is then
  // taken from a list that must not be empty.
  if (so_far != Pnil) {
    v = number_value(so_far);
  } else {
    if (!is_number(car(p)) || !integral(number_value(car(p)))) return invargs(name, car(p));
    v = number_value(car(p));
    p = cdr(p);
  }
  for (; is_pair(p); p = cdr(p)) {
    if (!is_number(car(p)) || !integral(number_value(car(p)))) return invargs(name, car(p));
    double b = number_value(car(p));
    if (!lcm) {
      v = gcd_double(v, b);
      continue;
    }
    double g = gcd_double(v, b);
    // Dividing before multiplying keeps the intermediate value small: for 4 and 6, g is 2 and v
    // becomes 6 * (4 / 2) = 12. g is zero only when both operands are zero; v then stays zero and
    // the division 0 / 0 is avoided.
    if (g != 0.0) v = b * (v / g);
  }
  return make_flonum(std::fabs(v));
}
Cell* h_gcd(Cell* so_far, Cell* list) { return gcd_lcm(so_far, list, false); }
Cell* h_lcm(Cell* so_far, Cell* list) { return gcd_lcm(so_far, list, true); }

Cell* h_negate(Cell* c) { return make_flonum(-number_value(c)); }
Cell* h_subtract(Cell* a, Cell* b) { return make_flonum(number_value(a) - number_value(b)); }

// Quotient truncates toward zero, as the fixnum form does.
Cell* h_quotient(Cell* a, Cell* b) {
  double x = number_value(a);
  double y = number_value(b);
  if (!integral(x) || !integral(y)) return invargs("quotient", list2(a, b));
  return make_flonum(std::trunc(x / y));
}

Cell* h_one_plus(Cell* c) { return make_flonum(number_value(c) + 1.0); }
Cell* h_one_minus(Cell* c) { return make_flonum(number_value(c) + -1.0); }
Cell* h_abs(Cell* c) { return make_flonum(std::fabs(number_value(c))); }

// Serves both remainder and modulo, which differ only when the operands have opposite signs. For
// -7 and 3, fmod gives -1, which is the remainder; modulo adds the divisor and gives 2.
Cell* divide_rest(Cell* a, Cell* b, const char* name, bool modulo) {
  double x = number_value(a);
  double y = number_value(b);
  // A zero divisor is rejected here as an invalid argument, so it does not reach fmod and is not
  // reported as a math error.
  if (!integral(x) || !integral(y) || y == 0.0) return invargs(name, list2(a, b));
  // Library functions set errno on failure but do not clear it on success, so an old value would
  // look like a failure of this call.
  errno = 0;
  double r = std::fmod(x, y);
  if (errno) return psi_error_obj(math_error_symbol(errno), kModule, name, list2(a, b));
  // The sign follows the divisor only for a non-zero remainder.
  if (modulo && r != 0.0 && (r < 0) != (y < 0)) r += y;
  return make_flonum(r);
}
Cell* h_remainder(Cell* a, Cell* b) { return divide_rest(a, b, "remainder", false); }
Cell* h_modulo(Cell* a, Cell* b) { return divide_rest(a, b, "modulo", true); }

void h_print(Cell* c, Cell* port) {
  char text[32];
  // %g drops trailing zeros and the point, so 2.0 prints as 2.
  std::snprintf(text, sizeof text, "%g", number_value(c));
  port_puts(text, port);
}

// The text in decimal; an inexact ratio is its numerator over its denominator.
Cell* h_make_float(const NumberText& parts) {
  char* end = nullptr;
  // strtod stops at the first character it cannot use. For "1/4" that is the slash, and the second
  // call reads 4 from behind it, giving 0.25.
  double value = std::strtod(parts.text, &end);
  if (end && *end == '/') value /= std::strtod(end + 1, nullptr);
  return make_flonum(value);
}

void install_flonum_hooks() {
  NumberHooks& h = number_hooks();
  h.n2long = h_n2long;
  h.is_integer = h_integer;
  h.is_rational = h_rational;
  h.is_real = h_real;
  h.eqv = h_eqv;
  h.to_text = h_to_text;
  h.is_zero = h_zero;
  h.is_positive = h_positive;
  h.is_negative = h_negative;
  h.is_odd = h_odd;
  h.is_even = h_even;
  // These slots are numbered by Relation, in the same order as the names in h_compare().
  h.compare[0] = h_compare<Relation::Eq>;
  h.compare[1] = h_compare<Relation::Lt>;
  h.compare[2] = h_compare<Relation::Gt>;
  h.compare[3] = h_compare<Relation::Le>;
  h.compare[4] = h_compare<Relation::Ge>;
  h.compare[5] = h_compare<Relation::Ne>;
  h.max = h_max;
  h.min = h_min;
  h.add = h_add;
  h.multiply = h_multiply;
  h.gcd = h_gcd;
  h.lcm = h_lcm;
  h.negate = h_negate;
  h.subtract = h_subtract;
  h.quotient = h_quotient;
  h.one_plus = h_one_plus;
  h.one_minus = h_one_minus;
  h.abs = h_abs;
  h.remainder = h_remainder;
  h.modulo = h_modulo;
  // The print table begins at type code 65, hence the offset.
  h.print[static_cast<int>(CellType::Flonum) - 65] = h_print;
  h.make_float = h_make_float;
  set_numtype_implemented(static_cast<int>(CellType::Flonum));
}

// Primitives.
Cell* p_to_flonum(Cell* a) {
  Cell* x = arg1(a);
  // Stricter than the other primitives: only fixnums and flonums are accepted, not every type that
  // is_number() lets through.
  if (!is_fixnum(x) && !is(x, CellType::Flonum)) return invargs("->flonum", x);
  return make_flonum(number_value(x));
}

// With one argument this answers the reciprocal, with two the quotient, so (/ 4) is 0.25. The
// result is a flonum even if the division comes out even: 6 by 3 gives 2.0. The primitive takes a
// variable count and therefore checks the length itself.
Cell* p_divide(Cell* a) {
  if (a == Pnil) return psi_error_obj("LESSARGS", kModule, "/", a);
  Cell* x = arg1(a);
  if (!is_number(x)) return invargs("/", x);
  if (cdr(a) == Pnil) {
    // Division by zero is caught beforehand and becomes a script error, where the hardware would
    // answer an infinity or a NaN.
    if (number_value(x) == 0.0) return psi_error_obj("MOVERFLOW", kModule, "/", x);
    return make_flonum(1.0 / number_value(x));
  }
  Cell* y = arg2(a);
  if (!is_number(y)) return invargs("/", y);
  if (cddr(a) != Pnil) return psi_error_obj("MOREARGS", kModule, "/", cddr(a));
  if (number_value(y) == 0.0) return psi_error_obj("MOVERFLOW", kModule, "/", list2(x, y));
  return make_flonum(number_value(x) / number_value(y));
}

// The common body of the one-argument functions. With report false, errno is ignored and the
// library's result is answered as it stands, so the square root of -1 is a NaN instead of an
// error.
template <double (*F)(double)>
Cell* math1(Cell* a, const char* name, bool report) {
  Cell* x = arg1(a);
  if (!is_number(x)) return invargs(name, x);
  errno = 0;
  double r = F(number_value(x));
  if (report && errno) return psi_error_obj(math_error_symbol(errno), kModule, name, x);
  return make_flonum(r);
}

// Rounds halves to the even neighbour. For 2.5, d is 3, a whole odd number, so it is lowered to 2;
// for 3.5, d is 4 and stays. For 2.3, d is 2.8 and floor gives 2.
double round_even(double x) {
  double d = x + 0.5;
  if (std::floor(d) == d && std::fmod(d, 2.0) != 0.0) d -= 1.0;
  return std::floor(d);
}
// These wrappers give each function a single double signature. The std functions are overloaded,
// and a template argument needs one definite function.
double c_floor(double x) { return std::floor(x); }
double c_ceil(double x) { return std::ceil(x); }
double c_trunc(double x) { return std::trunc(x); }
double c_exp(double x) { return std::exp(x); }
double c_log(double x) { return std::log(x); }
double c_sin(double x) { return std::sin(x); }
double c_cos(double x) { return std::cos(x); }
double c_tan(double x) { return std::tan(x); }
double c_sqrt(double x) { return std::sqrt(x); }
double c_asin(double x) { return std::asin(x); }
double c_acos(double x) { return std::acos(x); }

Cell* p_floor(Cell* a) { return math1<c_floor>(a, "floor", true); }
Cell* p_ceiling(Cell* a) { return math1<c_ceil>(a, "ceiling", true); }
Cell* p_truncate(Cell* a) { return math1<c_trunc>(a, "truncate", true); }
Cell* p_round(Cell* a) { return math1<round_even>(a, "round", false); }
Cell* p_exp(Cell* a) { return math1<c_exp>(a, "exp", false); }
Cell* p_log(Cell* a) { return math1<c_log>(a, "log", false); }
Cell* p_sin(Cell* a) { return math1<c_sin>(a, "sin", false); }
Cell* p_cos(Cell* a) { return math1<c_cos>(a, "cos", false); }
Cell* p_tan(Cell* a) { return math1<c_tan>(a, "tan", false); }
Cell* p_sqrt(Cell* a) { return math1<c_sqrt>(a, "sqrt", false); }
// asin and acos outside [-1, 1] are domain errors whatever errno says.
Cell* checked_arc(Cell* a, const char* name, double (*f)(double)) {
  Cell* x = arg1(a);
  if (!is_number(x)) return invargs(name, x);
  double v = number_value(x);
  if (v < -1.0 || v > 1.0) return psi_error_obj("MDOMAIN", kModule, name, x);
  errno = 0;
  double r = f(v);
  if (errno) return psi_error_obj(math_error_symbol(errno), kModule, name, x);
  return make_flonum(r);
}
Cell* p_asin(Cell* a) { return checked_arc(a, "asin", c_asin); }
Cell* p_acos(Cell* a) { return checked_arc(a, "acos", c_acos); }

// With one argument the result lies between -pi/2 and pi/2. With two, the signs of both select the
// quadrant: y = 1 and x = -1 give 3*pi/4, where the plain arctangent of their ratio would give
// -pi/4.
Cell* p_atan(Cell* a) {
  if (a == Pnil) return psi_error_obj("LESSARGS", kModule, "atan", a);
  Cell* y = arg1(a);
  if (!is_number(y)) return invargs("atan", y);
  if (cdr(a) == Pnil) return make_flonum(std::atan(number_value(y)));
  Cell* x = arg2(a);
  if (!is_number(x)) return invargs("atan", x);
  if (cddr(a) != Pnil) return psi_error_obj("MOREARGS", kModule, "atan", cddr(a));
  errno = 0;
  double r = std::atan2(number_value(y), number_value(x));
  if (errno) return psi_error_obj(math_error_symbol(errno), kModule, "atan", a);
  return make_flonum(r);
}

Cell* p_expt(Cell* a) {
  Cell* x = arg1(a);
  Cell* y = arg2(a);
  if (!is_number(x)) return invargs("expt", x);
  if (!is_number(y)) return invargs("expt", y);
  double b = number_value(x);
  double e = number_value(y);
  // Zero to the power zero is settled before pow is called and is the one case answered as a
  // fixnum; 2 to the power 3 gives the flonum 8.0.
  if (b == 0.0 && e == 0.0) return make_fixnum(1);
  errno = 0;
  double r = std::pow(b, e);
  // Where the library reports through errno, a negative base with a fractional exponent becomes
  // MDOMAIN and an overflow such as 10 to the power 400 becomes MRANGE.
  if (errno) return psi_error_obj(math_error_symbol(errno), kModule, "expt", a);
  return make_flonum(r);
}

// Exactness depends on the type code alone, not on the value.
bool exact_tag(const Cell* n) { return n->type == 64 || n->type == 65; }

Cell* p_exact_p(Cell* a) {
  if (!is_number(arg1(a))) return invargs("exact?", arg1(a));
  return boolean(exact_tag(arg1(a)));
}

Cell* p_inexact_p(Cell* a) {
  if (!is_number(arg1(a))) return invargs("inexact?", arg1(a));
  return boolean(!exact_tag(arg1(a)));
}

// An inexact number answers itself.
Cell* p_exact_to_inexact(Cell* a) {
  Cell* x = arg1(a);
  if (!is_number(x)) return invargs("exact->inexact", x);
  if (x->type == 64 || x->type == 65 || x->type == 66) return make_flonum(number_value(x));
  return x;
}

// Integral values within fixnum range become fixnums; an exact number
// answers itself.
Cell* p_inexact_to_exact(Cell* a) {
  Cell* x = arg1(a);
  if (!is_number(x)) return invargs("inexact->exact", x);
  if (exact_tag(x)) return x;
  double v = number_value(x);
  if (!integral(v)) return invargs("inexact->exact", x);
  // The range is tested before the cast, which would be undefined outside it. A whole number
  // beyond the range stays a flonum: 3.0 gives 3, but 1e10 gives 1e10.
  if (v >= -2147483648.0 && v <= 2147483647.0) return make_fixnum(static_cast<int32_t>(v));
  return make_flonum(v);
}

const char* const kHeader[] = {kModule, "1.18", "1.3", "INVARGS", "LESSARGS", "MOREARGS", nullptr};

// The fourth column is the argument count that apply_primitive() checks before the call, which
// lets these functions take arg1 and arg2 without looking at the length. "/" and "atan" have -1
// and check for themselves. The row of nulls ends the table.
const PrimEntry kPrimitives[] = {
    {"->flonum", p_to_flonum, nullptr, 1, 2},
    {"/", p_divide, nullptr, -1, 2},
    {"floor", p_floor, nullptr, 1, 0},
    {"ceiling", p_ceiling, nullptr, 1, 0},
    {"truncate", p_truncate, nullptr, 1, 0},
    {"round", p_round, nullptr, 1, 0},
    {"exp", p_exp, nullptr, 1, 0},
    {"log", p_log, nullptr, 1, 0},
    {"sin", p_sin, nullptr, 1, 0},
    {"cos", p_cos, nullptr, 1, 0},
    {"tan", p_tan, nullptr, 1, 0},
    {"asin", p_asin, nullptr, 1, 0},
    {"acos", p_acos, nullptr, 1, 0},
    {"atan", p_atan, nullptr, -1, 0},
    {"sqrt", p_sqrt, nullptr, 1, 0},
    {"expt", p_expt, nullptr, 2, 0},
    {"exact?", p_exact_p, nullptr, 1, 2},
    {"inexact?", p_inexact_p, nullptr, 1, 2},
    {"exact->inexact", p_exact_to_inexact, nullptr, 1, 0},
    {"inexact->exact", p_inexact_to_exact, nullptr, 1, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

// The hooks are installed as an initialisation step of the module; the null ends the list.
const ModuleInit kInit[] = {install_flonum_hooks, nullptr};

}  // namespace

const ModuleDescriptor flonum_module = {kHeader, kPrimitives, kInit,  nullptr,
                                        nullptr, nullptr,     nullptr, nullptr};
