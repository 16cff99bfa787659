// The module "numeric-procedures": the core subset of the numeric
// procedures.  Fixnums are handled inline with wrapping 32-bit arithmetic;
// every other number goes to the numeric hooks.
#include <cstring>
#include <string>

#include "libpsi/builtin_modules.h"
#include "libpsi/cons.h"
#include "libpsi/hooks.h"
#include "libpsi/prim_util.h"
#include "libpsi/read.h"

namespace {

constexpr const char* kModule = "numeric-procedures";

Cell* invargs(const char* prim, Cell* object) {
  return psi_error_obj("INVARGS", kModule, prim, object);
}

bool other_number(const Cell* c) { return c->type >= 65 && c->type <= 69; }

Cell* p_add(Cell* args) {
  int64_t sum = 0;
  for (Cell* p = args; is_pair(p); p = cdr(p)) {
    Cell* n = car(p);
    if (is_fixnum(n)) {
      sum = wrap32(sum + fixnum_value(n));
      continue;
    }
    if (other_number(n)) return number_hooks().add(static_cast<int32_t>(sum), p);
    return invargs("+", n);
  }
  return make_fixnum(static_cast<int32_t>(sum));
}

Cell* p_multiply(Cell* args) {
  int64_t product = 1;
  for (Cell* p = args; is_pair(p); p = cdr(p)) {
    Cell* n = car(p);
    if (is_fixnum(n)) {
      product = wrap32(product * fixnum_value(n));
      continue;
    }
    if (other_number(n)) return number_hooks().multiply(static_cast<int32_t>(product), p);
    return invargs("*", n);
  }
  return make_fixnum(static_cast<int32_t>(product));
}

Cell* p_subtract(Cell* args) {
  if (args == Pnil) return psi_error_obj("LESSARGS", kModule, "-", args);
  Cell* a = arg1(args);
  if (!is_number(a)) return invargs("-", a);
  if (cdr(args) == Pnil) {
    if (is_fixnum(a)) return make_fixnum(wrap32(-int64_t{fixnum_value(a)}));
    return number_hooks().negate(a);
  }
  if (cddr(args) != Pnil) return psi_error_obj("MOREARGS", kModule, "-", cddr(args));
  Cell* b = arg2(args);
  if (!is_number(b)) return invargs("-", b);
  if (is_fixnum(a) && is_fixnum(b))
    return make_fixnum(wrap32(int64_t{fixnum_value(a)} - fixnum_value(b)));
  return number_hooks().subtract(a, b);
}

enum class Compare { Eq, Lt, Gt, Le, Ge };

bool holds(Compare c, int32_t x, int32_t y) {
  switch (c) {
    case Compare::Eq: return x == y;
    case Compare::Lt: return x < y;
    case Compare::Gt: return x > y;
    case Compare::Le: return x <= y;
    case Compare::Ge: return x >= y;
  }
  return false;
}

Cell* compare_chain(Cell* args, Compare c, const char* name) {
  if (args == Pnil) return psi_error_obj("LESSARGS", kModule, name, args);
  bool result = true;
  Cell* prev = nullptr;
  for (Cell* p = args; is_pair(p); p = cdr(p)) {
    Cell* n = car(p);
    if (other_number(n) || (prev && other_number(car(prev)))) {
      Cell* from = prev ? prev : p;
      Cell* r = number_hooks().compare[static_cast<int>(c)](from);
      if (r == BAD || !result) return r == BAD ? r : Pfalse;
      return r;
    }
    if (!is_fixnum(n)) return invargs(name, n);
    if (prev && !holds(c, fixnum_value(car(prev)), fixnum_value(n))) result = false;
    prev = p;
  }
  return boolean(result);
}

Cell* p_eq(Cell* a) { return compare_chain(a, Compare::Eq, "="); }
Cell* p_lt(Cell* a) { return compare_chain(a, Compare::Lt, "<"); }
Cell* p_gt(Cell* a) { return compare_chain(a, Compare::Gt, ">"); }
Cell* p_le(Cell* a) { return compare_chain(a, Compare::Le, "<="); }
Cell* p_ge(Cell* a) { return compare_chain(a, Compare::Ge, ">="); }

enum class Division { Quotient, Remainder, Modulo };

Cell* divide(Cell* args, Division d, const char* name) {
  Cell* a = arg1(args);
  Cell* b = arg2(args);
  if (is_fixnum(a) && is_fixnum(b)) {
    int64_t x = fixnum_value(a);
    int64_t y = fixnum_value(b);
    if (y == 0) return invargs(name, b);
    switch (d) {
      case Division::Quotient:
        return make_fixnum(wrap32(x / y));
      case Division::Remainder:
        return make_fixnum(wrap32(x % y));
      case Division::Modulo: {
        int64_t r = x % y;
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
Cell* p_integer_p(Cell* a) {
  Cell* n = arg1(a);
  if (is_fixnum(n) || is(n, CellType::Bignum)) return Ptrue;
  if (other_number(n)) return boolean(number_hooks().is_integer(n));
  return Pfalse;
}

Cell* p_zero_p(Cell* a) {
  Cell* n = arg1(a);
  if (is_fixnum(n)) return boolean(fixnum_value(n) == 0);
  if (other_number(n)) return boolean(number_hooks().is_zero(n));
  return invargs("zero?", n);
}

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
    return make_fixnum(wrap32(v < 0 ? -v : v));
  }
  if (other_number(n)) return number_hooks().abs(n);
  return invargs("abs", n);
}

Cell* p_number_to_string(Cell* args) {
  if (args == Pnil) return psi_error_obj("LESSARGS", kModule, "number->string", args);
  Cell* n = arg1(args);
  if (!is_number(n)) return invargs("number->string", n);
  int radix = 10;
  if (cdr(args) != Pnil) {
    Cell* r = arg2(args);
    radix = is_fixnum(r) ? fixnum_value(r) : 0;
    if (radix != 2 && radix != 8 && radix != 10 && radix != 16) return invargs("number->string", r);
  }
  if (!is_fixnum(n)) {
    const char* text = number_hooks().to_text(n, radix);
    if (!text) return invargs("number->string", cdr(args));
    return make_cstring(text);
  }
  int64_t v = fixnum_value(n);
  bool negative = v < 0;
  uint64_t u = static_cast<uint64_t>(negative ? -v : v);
  std::string digits;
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
  int radix = 0;
  if (cdr(args) != Pnil) {
    Cell* r = arg2(args);
    radix = is_fixnum(r) ? fixnum_value(r) : 0;
    if (radix != 2 && radix != 8 && radix != 10 && radix != 16) return invargs("string->number", r);
  }
  Cell* n = parse_number(string_bytes(s), static_cast<size_t>(string_length(s)), radix);
  return n == NON ? Pfalse : n;
}

const char* const kHeader[] = {kModule, "1.11", "1.3", "INVARGS", "LESSARGS", "MOREARGS",
                               "RANGECHECK", nullptr};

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
    {"string->number", p_string_to_number, nullptr, -1, 3},
    {nullptr, nullptr, nullptr, 0, 0},
};

}  // namespace

const ModuleDescriptor numeric_procedures_module = {
    kHeader, kPrimitives, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
