// The numeric hook table: how number types other than the fixnum reach the
// core.
//
// The core handles fixnums inline and hands every other number (types
// 65..69) to these hooks, filled by the module that installs the type.
// Every default ends the program with "program bug: %s hook not
// implemented"; the reader and printer consult `numtype_implemented` first,
// so they never reach a default.
#pragma once

#include <cstdint>

#include "libpsi/cell.h"

// What the reader collected of a number.  The parts are clamped to 32 bits;
// `text` is exact, and the floating-point type must build its value from it
// (integer literals too large for a fixnum arrive here).
struct NumberText {
  const char* text;   // the number's text after any prefix
  int32_t integer;    // signed integer part (or numerator)
  int32_t fraction;   // signed fraction digits as an integer
  int32_t scale;      // 10^digits of the fraction (or denominator)
  int32_t exponent;
};

struct NumberHooks {
  long (*n2long)(Cell* number, const char* primitive);             // 0
  int (*is_integer)(Cell*);                                         // 1
  int (*is_rational)(Cell*);                                        // 2
  int (*is_real)(Cell*);                                            // 3
  int (*eqv)(Cell*, Cell*);                                         // 4
  const char* (*to_text)(Cell*, int radix);                         // 5
  int (*is_zero)(Cell*);                                            // 6
  int (*is_positive)(Cell*);                                        // 7
  int (*is_negative)(Cell*);                                        // 8
  int (*is_odd)(Cell*);                                             // 9
  int (*is_even)(Cell*);                                            // 10
  Cell* (*compare[6])(Cell* list);  // 11..16: = < > <= >= !=
  Cell* (*max)(Cell* best, Cell* list);                             // 17
  Cell* (*min)(Cell* best, Cell* list);                             // 18
  Cell* (*add)(int32_t sum, Cell* list);                            // 19
  Cell* (*multiply)(int32_t product, Cell* list);                   // 20
  Cell* (*gcd)(Cell* so_far, Cell* list);                           // 21
  Cell* (*lcm)(Cell* so_far, Cell* list);                           // 22
  Cell* (*negate)(Cell*);                                           // 23
  Cell* (*subtract)(Cell*, Cell*);                                  // 24
  Cell* (*quotient)(Cell*, Cell*);                                  // 25
  Cell* (*one_plus)(Cell*);                                         // 26
  Cell* (*one_minus)(Cell*);                                        // 27
  Cell* (*abs)(Cell*);                                              // 28
  Cell* (*remainder)(Cell*, Cell*);                                 // 29
  Cell* (*modulo)(Cell*, Cell*);                                    // 30
  Cell* (*ceiling)(Cell*);                                          // 31
  Cell* (*round)(Cell*);                                            // 32
  Cell* (*floor)(Cell*);                                            // 33
  Cell* (*truncate)(Cell*);                                         // 34
  void (*print[5])(Cell* number, Cell* port);                      // 35..39
  Cell* (*make_fixpt)(const NumberText&);                           // 40
  Cell* (*make_rational)(const NumberText&);                        // 41
  Cell* (*make_float)(const NumberText&);                           // 42
};

NumberHooks& number_hooks();

int set_numtype_implemented(int type);
bool numtype_implemented(int type);
