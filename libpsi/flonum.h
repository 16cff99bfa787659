// The floating-point number type (cell type 68) and its module "flonum".
//
// A flonum cell holds an IEEE double: the low 32 bits of its image in the
// first field, the high 32 bits in the second.  Installing the module fills
// the numeric hooks the type supports and marks the type implemented; its
// primitives then replace the generic rounding and exactness procedures, so
// the application installs it after "numeric-procedures".
#pragma once

#include "libpsi/cell.h"
#include "libpsi/module.h"

extern const ModuleDescriptor flonum_module;

Cell* make_flonum(double value);
// The value of a number cell: fixnums (and the reserved tags) by their
// first field, flonums by their double.
double number_value(const Cell* number);
