// The "psidll" primitive module (byte and integer conversions for foreign
// calls) and its sub-module "psidll32" (loading shared libraries, calling
// their functions, script procedures as callbacks).
//
// Addresses are never fixnums on this 64-bit machine: they travel as
// foreign-pointer cells (alien type "foreign pointer"), each with the extent
// of memory known to lie behind it (-1 when unknown) and the cell that owns
// that memory (kept alive while the pointer is).  Reads that scan for a
// terminator stay inside a known extent; reads of an unknown extent need a
// length from the caller.
//
// Foreign words are full machine words: a word that fits a fixnum comes
// back as a fixnum, any other as a foreign pointer with unknown extent.
#pragma once

#include <cstdint>

#include "libpsi/cell.h"
#include "libpsi/module.h"

extern const ModuleDescriptor psidll_module;
extern const ModuleDescriptor psidll32_module;

struct ForeignPointer {
  void* address;
  intptr_t extent;  // bytes known to be readable at address, -1 unknown
  Cell* owner;      // the cell whose memory this is, or Pnil
};

Cell* make_foreign_pointer(void* address, intptr_t extent, Cell* owner);
bool is_foreign_pointer(const Cell* c);
ForeignPointer* foreign_pointer(const Cell* c);
// A machine word as a script value (fixnum or foreign pointer).
Cell* word_to_value(intptr_t word);
