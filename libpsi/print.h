// The printer: write, display and the shortened forms used by traces.
//
// In the short and medium forms at most 19 elements are printed per
// top-level call, strings are cut at 80 bytes and lists and vectors at 7 or
// 9 elements.
#pragma once

#include <string>

#include "libpsi/cell.h"

enum class PrintMode : int {
  Write = 0,
  Display = 1,
  Debug = 2,
  Short = 3,
  Medium = 4,
  Arguments = 5,
  ProcName = 6,
};

// Answers BAD (CLOSED_PORT) for a closed port, else the unspecified value.
Cell* print_to_port(Cell* object, Cell* port, PrintMode mode);
void print_name(const char* name, Cell* port);
// The write form as a new heap text (the caller frees it).
char* cellToString(Cell* object);
std::string cell_to_std_string(Cell* object, PrintMode mode = PrintMode::Write);
void debug_print(Cell* object);
const char* type_name(int type);
