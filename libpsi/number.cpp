// The module "numeric-procedures": predicates, comparisons, arithmetic,
// integer division, bit operations, conversions and random numbers.
// Fixnums are handled inline with wrapping 32-bit arithmetic; every other
// number goes to the numeric hooks.
#include "libpsi/number.h"

#include <cstring>
#include <string>

#include "libpsi/builtin_modules.h"
#include "libpsi/cons.h"
#include "libpsi/hooks.h"
#include "libpsi/prim_util.h"
#include "libpsi/read.h"

namespace {
// Starts at 1, so without a seeding call the sequence is fixed: the first step gives 1103527590,
// whose bits 16 to 30 are 16838.
uint32_t random_state = 1;
}  // namespace

// Takes the seed as the whole generator state, so the same seed replays the same values.
void set_random_seed(uint32_t seed) { random_state = seed; }

int next_random() {
  // Unsigned arithmetic is needed here: it wraps modulo 2^32 by definition, where a signed product
  // would overflow.
  random_state = random_state * 1103515245u + 12345u;
  return static_cast<int>((random_state >> 16) & 0x7FFF);
}

namespace {

constexpr const char* kModule = "numeric-procedures";

Cell* invargs(const char* prim, Cell* object) {
  return psi_error_obj("INVARGS", kModule, prim, object);
}

// Covers the number types that are not fixnums, whose own type is 64. Callers test is_fixnum first
// or rely on this being false for a fixnum.
bool other_number(const Cell* c) { return c->type >= 65 && c->type <= 69; }

// Folds fixnums inline and stops at the first other number, handing the hook the sum so far and
// the unread rest of the list. For (+ 1 2 x 3) with x a flonum the hook gets 3 and the list (x 3),
// so it must add x itself and check what follows. No arguments give 0.
Cell* p_add(Cell* args) {
  int64_t sum = 0;
  for (Cell* p = args; is_pair(p); p = cdr(p)) {
    Cell* n = car(p);
    if (is_fixnum(n)) {
      // Wrapping at each step keeps the sum within 32 bits, so the later casts lose nothing:
      // 2147483647 + 1 becomes -2147483648.
      sum = wrap32(sum + fixnum_value(n));
      continue;
    }
    if (other_number(n)) return number_hooks().add(static_cast<int32_t>(sum), p);
    return invargs("+", n);
  }
  return make_fixnum(static_cast<int32_t>(sum));
}

// The same hand-over as p_add, starting from 1, which is also the answer for no arguments.
Cell* p_multiply(Cell* args) {
  int64_t product = 1;
  for (Cell* p = args; is_pair(p); p = cdr(p)) {
    Cell* n = car(p);
    if (is_fixnum(n)) {
      // Both factors fit in 32 bits, so the 64-bit product is exact before it is wrapped.
      product = wrap32(product * fixnum_value(n));
      continue;
    }
    if (other_number(n)) return number_hooks().multiply(static_cast<int32_t>(product), p);
    return invargs("*", n);
  }
  return make_fixnum(static_cast<int32_t>(product));
}

// Takes one argument (negation) or two. The table lets any count through, so both limits are
// checked here.
Cell* p_subtract(Cell* args) {
  if (args == Pnil) return psi_error_obj("LESSARGS", kModule, "-", args);
  Cell* a = arg1(args);
  if (!is_number(a)) return invargs("-", a);
  if (cdr(args) == Pnil) {
    // Widening first keeps the negation defined for -2^31, which has no 32-bit opposite.
    if (is_fixnum(a)) return make_fixnum(wrap32(-int64_t{fixnum_value(a)}));
    return number_hooks().negate(a);
  }
  if (cddr(args) != Pnil) return psi_error_obj("MOREARGS", kModule, "-", cddr(args));
  Cell* b = arg2(args);
  if (!is_number(b)) return invargs("-", b);
  if (is_fixnum(a) && is_fixnum(b))
    return make_fixnum(wrap32(int64_t{fixnum_value(a)} - fixnum_value(b)));
  // Reached when at least one operand is not a fixnum; the hook gets the pair as it stands, so it
  // must accept a fixnum on either side.
  return number_hooks().subtract(a, b);
}


// Compares each number with its left neighbour. A failed comparison only clears result and the
// walk goes on, so a later non-number still answers INVARGS: (< 3 2 'a) is an error, not #f.
Cell* compare_chain(Cell* args, Relation c, const char* name) {
  if (args == Pnil) return psi_error_obj("LESSARGS", kModule, name, args);
  bool result = true;
  Cell* prev = nullptr;
  for (Cell* p = args; is_pair(p); p = cdr(p)) {
    Cell* n = car(p);
    if (other_number(n) || (prev && other_number(car(prev)))) {
      // The hook starts one cell back, so the pair made of the last fixnum and this number is
      // compared too. In (< 1 2 x) it gets the list (2 x).
      Cell* from = prev ? prev : p;
      // The hook table is indexed by the enumerator's value, so its order must follow Relation:
      // Eq, Lt, Gt, Le, Ge, Ne.
      Cell* r = number_hooks().compare[static_cast<int>(c)](from);
      // An earlier failed fixnum pair forces #f whatever the hook says about the rest, but an
      // error from the hook still comes first.
      if (r == BAD || !result) return r == BAD ? r : Pfalse;
      return r;
    }
    if (!is_fixnum(n)) return invargs(name, n);
    if (prev && !relation_holds<int32_t>(c, fixnum_value(car(prev)), fixnum_value(n))) result = false;
    prev = p;
  }
  // A single fixnum has no neighbour to fail against and answers #t.
  return boolean(result);
}

Cell* p_eq(Cell* a) { return compare_chain(a, Relation::Eq, "="); }
Cell* p_lt(Cell* a) { return compare_chain(a, Relation::Lt, "<"); }
Cell* p_gt(Cell* a) { return compare_chain(a, Relation::Gt, ">"); }
Cell* p_le(Cell* a) { return compare_chain(a, Relation::Le, "<="); }
Cell* p_ge(Cell* a) { return compare_chain(a, Relation::Ge, ">="); }
// Only neighbours are compared, so (!= 1 2 1) is #t although two arguments are equal.
Cell* p_ne(Cell* a) { return compare_chain(a, Relation::Ne, "!="); }

enum class Division { Quotient, Remainder, Modulo };

// Shared by the three integer divisions. Two fixnums are divided inline; a pair with any other
// number goes whole to the matching hook. Both arguments are read without a count check, which
// relies on the 2 in the primitive table.
Cell* divide(Cell* args, Division d, const char* name) {
  Cell* a = arg1(args);
  Cell* b = arg2(args);
  if (is_fixnum(a) && is_fixnum(b)) {
    int64_t x = fixnum_value(a);
    int64_t y = fixnum_value(b);
    // Must come before the switch, since dividing by zero is undefined in C++.
    if (y == 0) return invargs(name, b);
    switch (d) {
      case Division::Quotient:
        // In 64 bits -2^31 / -1 is a plain 2^31, which then wraps to -2^31; a 32-bit division
        // would overflow.
        return make_fixnum(wrap32(x / y));
      case Division::Remainder:
        return make_fixnum(wrap32(x % y));
      case Division::Modulo: {
        int64_t r = x % y;
        // C++ gives the remainder the sign of the dividend, while modulo takes that of the
        // divisor. For -7 and 2, r is -1 and becomes 1; for 7 and -2, r is 1 and becomes -1. The
        // test for 0 keeps 6 modulo -2 at 0 instead of -2.
        if ((y < 0) != (r < 0) && r != 0) r += y;
        return make_fixnum(wrap32(r));
      }
    }
  }
  if (!is_number(a) || !is_number(b)) return invargs(name, args);
  switch (d) {
    case Division::Quotient: return number_hooks().quotient(a, b);
    case Division::Remainder: return number_hooks().remainder(a, b);
    case Division::Modulo: return number_hooks().modulo(a, b);
  }
  return BAD;
}

Cell* p_quotient(Cell* a) { return divide(a, Division::Quotient, "quotient"); }
Cell* p_remainder(Cell* a) { return divide(a, Division::Remainder, "remainder"); }
Cell* p_modulo(Cell* a) { return divide(a, Division::Modulo, "modulo"); }

Cell* p_number_p(Cell* a) { return boolean(is_number(arg1(a))); }
// Fixnums and bignums are integers by type; the other number types depend on their value, so the
// hook decides. A non-number answers #f, not an error.
Cell* p_integer_p(Cell* a) {
  Cell* n = arg1(a);
  if (is_fixnum(n) || is(n, CellType::Bignum)) return Ptrue;
  if (other_number(n)) return boolean(number_hooks().is_integer(n));
  return Pfalse;
}

// Unlike the type predicates, this one needs a number and answers INVARGS for anything else.
Cell* p_zero_p(Cell* a) {
  Cell* n = arg1(a);
  if (is_fixnum(n)) return boolean(fixnum_value(n) == 0);
  if (other_number(n)) return boolean(number_hooks().is_zero(n));
  return invargs("zero?", n);
}

// The addition is done in 64 bits and wrapped, so 2147483647 becomes -2147483648 and is never
// promoted to a larger type.
Cell* p_inc(Cell* a) {
  Cell* n = arg1(a);
  if (is_fixnum(n)) return make_fixnum(wrap32(int64_t{fixnum_value(n)} + 1));
  if (other_number(n)) return number_hooks().one_plus(n);
  return invargs("1+", n);
}

Cell* p_dec(Cell* a) {
  Cell* n = arg1(a);
  if (is_fixnum(n)) return make_fixnum(wrap32(int64_t{fixnum_value(n)} - 1));
  if (other_number(n)) return number_hooks().one_minus(n);
  return invargs("1-", n);
}

Cell* p_abs(Cell* a) {
  Cell* n = arg1(a);
  if (is_fixnum(n)) {
    int64_t v = fixnum_value(n);
    // The negation happens in 64 bits, where it cannot overflow for any fixnum.
    return make_fixnum(wrap32(v < 0 ? -v : v));
  }
  if (other_number(n)) return number_hooks().abs(n);
  return invargs("abs", n);
}

// Bit operations: fixnums only.
Cell* p_bit_not(Cell* a) {
  if (!is_fixnum(arg1(a))) return invargs("bit-not", arg1(a));
  // In two's complement the result is -n - 1, so 5 gives -6.
  return make_fixnum(~fixnum_value(arg1(a)));
}

enum class BitOp { And, Or, Xor };

// Folds the list into start, which must be the neutral value of the operation because it is also
// the answer for no arguments: -1 (all bits set) for And, 0 for Or and Xor. A bignum is rejected
// like any other non-fixnum.
Cell* bit_fold(Cell* args, BitOp op, int32_t start, const char* name) {
  int32_t v = start;
  for (Cell* p = args; is_pair(p); p = cdr(p)) {
    if (!is_fixnum(car(p))) return invargs(name, car(p));
    int32_t x = fixnum_value(car(p));
    switch (op) {
      case BitOp::And: v &= x; break;
      case BitOp::Or: v |= x; break;
      case BitOp::Xor: v ^= x; break;
    }
  }
  return make_fixnum(v);
}
Cell* p_bit_and(Cell* a) { return bit_fold(a, BitOp::And, -1, "bit-and"); }
Cell* p_bit_or(Cell* a) { return bit_fold(a, BitOp::Or, 0, "bit-or"); }
Cell* p_bit_xor(Cell* a) { return bit_fold(a, BitOp::Xor, 0, "bit-xor"); }

// Types 64 to 66 answer by type alone; the remaining number types ask the hook, and a non-number
// gives #f.
Cell* p_rational_p(Cell* a) {
  Cell* n = arg1(a);
  if (n->type >= 64 && n->type <= 66) return Ptrue;
  if (is_number(n)) return boolean(number_hooks().is_rational(n));
  return Pfalse;
}

// Works like p_rational_p with a wider range: of the number types only 69 is left to the hook.
Cell* p_real_p(Cell* a) {
  Cell* n = arg1(a);
  if (n->type >= 64 && n->type <= 68) return Ptrue;
  if (is_number(n)) return boolean(number_hooks().is_real(n));
  return Pfalse;
}

bool exact_tag(const Cell* n) { return n->type == 64 || n->type == 65; }

Cell* p_exact_p(Cell* a) {
  if (!is_number(arg1(a))) return invargs("exact?", arg1(a));
  return boolean(exact_tag(arg1(a)));
}

Cell* p_inexact_p(Cell* a) {
  if (!is_number(arg1(a))) return invargs("inexact?", arg1(a));
  return boolean(!exact_tag(arg1(a)));
}


Cell* p_char_to_integer(Cell* a) {
  if (!is(arg1(a), CellType::Char)) return invargs("char->integer", arg1(a));
  return make_fixnum(char_code(arg1(a)));
}

Cell* p_integer_to_char(Cell* a) {
  long n;
  // The conversion must stay first: n is unset when it fails, and the short circuit keeps the
  // range tests from reading it. Codes 0 to 255 are accepted.
  if (!exact_integer_arg(arg1(a), "integer->char", n) || n < 0 || n > 255)
    return invargs("integer->char", arg1(a));
  return make_char(static_cast<int>(n));
}

// Joins a fixnum test and the hook for other numbers into one predicate. Hook is a pointer to a
// member of NumberHooks, so the function is fetched from the current hook table at each call; its
// int answer counts as true when it is not 0.
template <bool (*Fix)(int32_t), int (*NumberHooks::*Hook)(Cell*)>
Cell* sign_test(Cell* a, const char* name) {
  Cell* n = arg1(a);
  if (is_fixnum(n)) return boolean(Fix(fixnum_value(n)));
  if (other_number(n)) return boolean((number_hooks().*Hook)(n));
  return invargs(name, n);
}
bool fix_positive(int32_t v) { return v > 0; }
bool fix_negative(int32_t v) { return v < 0; }
// Compares with 0 rather than 1 because -3 % 2 is -1 in C++.
bool fix_odd(int32_t v) { return v % 2 != 0; }
bool fix_even(int32_t v) { return v % 2 == 0; }
Cell* p_positive_p(Cell* a) { return sign_test<fix_positive, &NumberHooks::is_positive>(a, "positive?"); }
Cell* p_negative_p(Cell* a) { return sign_test<fix_negative, &NumberHooks::is_negative>(a, "negative?"); }
Cell* p_odd_p(Cell* a) { return sign_test<fix_odd, &NumberHooks::is_odd>(a, "odd?"); }
Cell* p_even_p(Cell* a) { return sign_test<fix_even, &NumberHooks::is_even>(a, "even?"); }

// max/min: of equal fixnums the earlier cell wins.
Cell* extremum(Cell* args, bool max, const char* name) {
  // An empty list has no extremum, so it is an error here, unlike the empty sum or product.
  if (args == Pnil) return psi_error_obj("LESSARGS", kModule, name, args);
  Cell* best = nullptr;
  for (Cell* p = args; is_pair(p); p = cdr(p)) {
    Cell* n = car(p);
    if (other_number(n)) {
      // Pnil tells the hook that no fixnum came before. Otherwise it gets the best so far and the
      // rest of the list: (max 4 9 x) passes 9 and (x).
      Cell* so_far = best ? best : Pnil;
      return max ? number_hooks().max(so_far, p) : number_hooks().min(so_far, p);
    }
    if (!is_fixnum(n)) return invargs(name, n);
    if (!best || (max ? fixnum_value(n) > fixnum_value(best) : fixnum_value(n) < fixnum_value(best)))
      best = n;
  }
  // Answers the argument cell itself; no new number is made.
  return best;
}
Cell* p_max(Cell* a) { return extremum(a, true, "max"); }
Cell* p_min(Cell* a) { return extremum(a, false, "min"); }

// Euclid over 64 bits, so the most negative fixnum has a magnitude.
int64_t gcd64(int64_t a, int64_t b) {
  if (a < 0) a = -a;
  if (b < 0) b = -b;
  // For 48 and 18 the pairs run (48, 18), (18, 12), (12, 6), (6, 0), giving 6. If one argument is
  // 0 the result is the magnitude of the other, and two zeros give 0.
  while (b != 0) {
    int64_t t = a % b;
    a = b;
    b = t;
  }
  return a;
}

// gcd and lcm fold over fixnums until the first other number; the result is
// never negative (a single argument too).
Cell* gcd_lcm(Cell* args, bool lcm, const char* name) {
  // The neutral values: gcd(0, n) and lcm(1, n) are both the magnitude of n.
  if (args == Pnil) return make_fixnum(lcm ? 1 : 0);
  int64_t acc = 0;
  bool first = true;
  for (Cell* p = args; is_pair(p); p = cdr(p)) {
    Cell* n = car(p);
    if (other_number(n)) {
      // Pnil means that no fixnum was read, which the hook could not tell from a real 0 if acc
      // were passed.
      Cell* so_far = first ? Pnil : make_fixnum(wrap32(acc));
      return lcm ? number_hooks().lcm(so_far, p) : number_hooks().gcd(so_far, p);
    }
    if (!is_fixnum(n)) return invargs(name, n);
    int64_t b = fixnum_value(n);
    if (first) {
      // The first fixnum only sets acc, so a lone argument gives its magnitude for both
      // operations.
      acc = b < 0 ? -b : b;
      first = false;
      continue;
    }
    if (!lcm) {
      acc = gcd64(acc, b);
      continue;
    }
    int64_t g = gcd64(acc, b);
    // Dividing before multiplying keeps the product small: for 4 and 6, g is 2 and acc becomes 6 *
    // (4 / 2) = 12. g is 0 only when both values are 0; acc then stays 0 and the division is
    // skipped.
    if (g != 0) acc = (b < 0 ? -b : b) * (acc / g);
    acc = wrap32(acc);
    if (acc < 0) acc = -acc;
  }
  return make_fixnum(wrap32(acc));
}
Cell* p_gcd(Cell* a) { return gcd_lcm(a, false, "gcd"); }
Cell* p_lcm(Cell* a) { return gcd_lcm(a, true, "lcm"); }

// A fixnum is already whole, so its own cell is returned; other numbers go to the hook named by
// the template argument.
template <Cell* (*NumberHooks::*Hook)(Cell*)>
Cell* rounding(Cell* a, const char* name) {
  Cell* n = arg1(a);
  if (is_fixnum(n)) return n;
  if (other_number(n)) return (number_hooks().*Hook)(n);
  return invargs(name, n);
}
Cell* p_ceiling(Cell* a) { return rounding<&NumberHooks::ceiling>(a, "ceiling"); }
Cell* p_floor(Cell* a) { return rounding<&NumberHooks::floor>(a, "floor"); }
Cell* p_round(Cell* a) { return rounding<&NumberHooks::round>(a, "round"); }
Cell* p_truncate(Cell* a) { return rounding<&NumberHooks::truncate>(a, "truncate"); }

// With no argument gives the raw value in 0..32767, with one its remainder by n. Right after
// start-up with the default state, (random 10) gives 16838 % 10 = 8. A limit above 32768 does not
// widen the range.
Cell* p_random(Cell* args) {
  if (args == Pnil) return make_fixnum(next_random());
  if (cdr(args) != Pnil) return psi_error_obj("WRONGNARGS", kModule, "random", args);
  long n;
  if (!exact_integer_arg(arg1(args), "random", n)) return invargs("random", arg1(args));
  // Also keeps 0 from reaching the remainder below.
  if (n <= 0) return psi_error_obj("MRANGE", kModule, "random", arg1(args));
  return make_fixnum(static_cast<int32_t>(next_random() % n));
}

Cell* p_set_random_seed(Cell* a) {
  long n;
  if (!exact_integer_arg(arg1(a), "set-random-seed!", n)) return invargs("set-random-seed!", arg1(a));
  // The cast keeps the low 32 bits, so a negative seed is accepted: -1 becomes 4294967295.
  set_random_seed(static_cast<uint32_t>(n));
  return Punspec;
}

Cell* p_complex_p(Cell* a) { return boolean(is_number(arg1(a))); }

Cell* p_number_to_string(Cell* args) {
  if (args == Pnil) return psi_error_obj("LESSARGS", kModule, "number->string", args);
  Cell* n = arg1(args);
  if (!is_number(n)) return invargs("number->string", n);
  int radix = 10;
  if (cdr(args) != Pnil) {
    Cell* r = arg2(args);
    long value = 0;
    // A radix that is no exact integer becomes 0, which the next test rejects, so both kinds of
    // bad radix give the same error.
    if (!exact_integer_arg(r, "number->string", value)) value = 0;
    radix = static_cast<int>(value);
    if (radix != 2 && radix != 8 && radix != 10 && radix != 16) return invargs("number->string", r);
  }
  if (!is_fixnum(n)) {
    const char* text = number_hooks().to_text(n, radix);
    if (!text) return invargs("number->string", cdr(args));
    return make_cstring(text);
  }
  int64_t v = fixnum_value(n);
  bool negative = v < 0;
  uint64_t u = static_cast<uint64_t>(negative ? -v : v);  // the magnitude, even of -2^31
  std::string digits;
  // Digits come out lowest first and are put in front; the loop runs at least once so that 0
  // prints as "0". For -10 in radix 2 the magnitude 10 yields 0, 1, 0, 1, read back as "1010", and
  // the sign is added last.
  do {
    digits.insert(digits.begin(), "0123456789abcdef"[u % radix]);
    u /= radix;
  } while (u);
  if (negative) digits.insert(digits.begin(), '-');
  return make_cstring(digits.c_str());
}

Cell* p_string_to_number(Cell* args) {
  if (args == Pnil) return psi_error_obj("LESSARGS", kModule, "string->number", args);
  Cell* s = arg1(args);
  if (!is_string_like(s)) return invargs("string->number", s);
  // 0 stands for no radix given and reaches parse_number only in that case: an explicit 0, or a
  // radix that is not a fixnum, is refused below.
  int radix = 0;
  if (cdr(args) != Pnil) {
    Cell* r = arg2(args);
    radix = is_fixnum(r) ? fixnum_value(r) : 0;
    if (radix != 2 && radix != 8 && radix != 10 && radix != 16) return invargs("string->number", r);
  }
  // Any text that gives no number answers #f: reader errors are for source code.
  Cell* n = parse_number(string_bytes(s), static_cast<size_t>(string_length(s)), radix, false);
  return n == NON ? Pfalse : n;
}

const char* const kHeader[] = {kModule, "1.11", "1.3", "INVARGS", "LESSARGS", "MOREARGS",
                               "RANGECHECK", nullptr};

// Functions entered with 1 or 2 read that many arguments unchecked, so the number must match the
// code. Those entered with -1 walk their list or test its length themselves. The null row ends the
// table and must stay last.
const PrimEntry kPrimitives[] = {
    {"+", p_add, nullptr, -1, 3},
    {"*", p_multiply, nullptr, -1, 3},
    {"-", p_subtract, nullptr, -1, 3},
    {"=", p_eq, nullptr, -1, 3},
    {"<", p_lt, nullptr, -1, 3},
    {">", p_gt, nullptr, -1, 3},
    {"<=", p_le, nullptr, -1, 3},
    {">=", p_ge, nullptr, -1, 3},
    {"quotient", p_quotient, nullptr, 2, 3},
    {"remainder", p_remainder, nullptr, 2, 3},
    {"modulo", p_modulo, nullptr, 2, 3},
    {"number?", p_number_p, nullptr, 1, 3},
    {"integer?", p_integer_p, nullptr, 1, 3},
    {"zero?", p_zero_p, nullptr, 1, 3},
    {"1+", p_inc, nullptr, 1, 3},
    {"1-", p_dec, nullptr, 1, 3},
    {"abs", p_abs, nullptr, 1, 3},
    {"number->string", p_number_to_string, nullptr, -1, 3},
    {"!=", p_ne, nullptr, -1, 3},
    {"bit-not", p_bit_not, nullptr, 1, 3},
    {"bit-and", p_bit_and, nullptr, -1, 3},
    {"bit-or", p_bit_or, nullptr, -1, 3},
    {"bit-xor", p_bit_xor, nullptr, -1, 3},
    {"rational?", p_rational_p, nullptr, 1, 3},
    {"real?", p_real_p, nullptr, 1, 3},
    {"complex?", p_complex_p, nullptr, 1, 3},
    {"exact?", p_exact_p, nullptr, 1, 3},
    {"inexact?", p_inexact_p, nullptr, 1, 3},
    {"char->integer", p_char_to_integer, nullptr, 1, 3},
    {"integer->char", p_integer_to_char, nullptr, 1, 3},
    {"positive?", p_positive_p, nullptr, 1, 3},
    {"negative?", p_negative_p, nullptr, 1, 3},
    {"odd?", p_odd_p, nullptr, 1, 3},
    {"even?", p_even_p, nullptr, 1, 3},
    {"max", p_max, nullptr, -1, 3},
    {"min", p_min, nullptr, -1, 3},
    {"gcd", p_gcd, nullptr, -1, 3},
    {"lcm", p_lcm, nullptr, -1, 3},
    {"ceiling", p_ceiling, nullptr, 1, 3},
    {"floor", p_floor, nullptr, 1, 3},
    {"round", p_round, nullptr, 1, 3},
    {"truncate", p_truncate, nullptr, 1, 3},
    {"random", p_random, nullptr, -1, 3},
    {"set-random-seed!", p_set_random_seed, nullptr, 1, 3},
    {"string->number", p_string_to_number, nullptr, -1, 3},
    {nullptr, nullptr, nullptr, 0, 0},
};

}  // namespace

// Makes the two private tables above reachable from outside the file; this module leaves the other
// slots null.
const ModuleDescriptor numeric_procedures_module = {
    kHeader, kPrimitives, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
