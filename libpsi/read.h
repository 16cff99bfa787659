// The reader: characters from a port to one datum at a time.
//
// Grammar (one datum):
//   datum   := list | vector | string | char | boolean | number | symbol
//            | "'" datum | "`" datum | "," datum | ",@" datum
//   list    := ("(" | "[") datum* ["." datum] (")" | "]")
//   vector  := "#(" datum* ")"
// Comments run from ";" to the line end.  Symbols are case-folded (the
// symbol case mode); numbers with a fraction or exponent go to the number
// types through the hooks, integers too large for a fixnum to the
// floating-point type when it is installed (else BADNUMBER).
//
// Every error records its symbol (module "psi") and answers BAD; the port
// stays open after the offending text.  Structures are built with the
// collector off.
#pragma once

#include <cstddef>

#include "libpsi/cell.h"

Cell* psi_read(Cell* port);
Cell* read_datum(Cell* port);
// The number the text spells (radix 0 meaning 10), or NON when it spells
// none.  A number that no installed type can hold (a ratio or an exact
// fraction without their types, say) is a reader error (BAD) when `errors`
// is set, and NON otherwise.
Cell* parse_number(const char* text, size_t length, int radix, bool errors = true);
bool set_literal_readonly(bool on);
void set_first_expression();
