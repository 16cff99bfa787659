// The command-name table: every command number of the editor and its
// script name, both ways (the numbers and names are in command_table.def;
// their constants in command_numbers.h).
//
// Numbers never change: menus, key maps, toolbars, macros and the
// dispatchers store them.  0 to 438 are fixed by the static table (321 and
// 433 carry no command); -2 is a typing request; names added at run time
// (by scripts) are numbered from 439 on.  The names are script names in
// lower case with hyphens; some internal ones begin with an asterisk.
#pragma once

#include <cstdint>
#include <span>

#include "h/command_numbers.h"

struct CommandNameRecord {
  const char* name;  // null for a number without a command
  int16_t number;    // the record's place in the table
};

// The static records, numbers 0 to 438 in order.
std::span<const CommandNameRecord> command_name_table();

// The name of a number: "typing" for -2, "no-command" for 0 and for any
// number that names no command (321, 433, numbers never added).
const char* command_name(int number);
// The number of a name, static or added; -1 when unknown.  "typing"
// answers -2.
int command_number(const char* name);
// Adds a run-time name and answers its number (439 and up); a name that is
// known already answers its number; -1 for an empty name or when the
// 16-bit range is used up.
int add_command_name(const char* name);
// Forgets the run-time names (for tests and for a fresh start).
void clear_added_command_names();
