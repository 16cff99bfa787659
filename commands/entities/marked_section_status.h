// Marked-section status keywords read from a script's arguments.
#pragma once

#include <cstdint>

class ArgCursor;
struct Cell;

// Reads the next argument, a keyword symbol or a list of them (temp,
// include, cdata, rcdata, ignore), into status bits (TEMP 1, INCLUDE 2,
// CDATA 4, RCDATA 8, IGNORE 16).  The status starts as INCLUDE; one of
// include, cdata, rcdata and ignore replaces it, temp adds to it.  Two
// different ones of those four, or an unknown keyword, raise INVARGS.
uint16_t arg_marked_section_status(ArgCursor& cursor);

// The keyword symbol of one status bit (interned on first use); null for
// anything but a single one of the five bits.
Cell* marked_section_keyword(uint16_t bit);
// The status bit a keyword symbol names; 0 for any other value.
uint16_t marked_section_flag(Cell* symbol);
