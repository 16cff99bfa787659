// The procedural regular-expression form: compile, execute, substitute.
// Used by the interpreter's "regular-expressions" module and the parser's
// external-identifier map.
//
// Syntax: branches separated by "|"; pieces are atoms optionally followed by
// one "*", "+" or "?"; atoms are "(" pattern ")" (at most 9 groups), ".",
// "^", "$", "[" set "]", a backslash and any character, or a run of other
// characters.  The program belongs to the caller.
//
// One program-wide error message describes the last failure; callers read
// it with regexp_error_message() and clear it with regexp_error(nullptr).
// The match state of a program (its group pointers) points into the last
// text matched and is only valid while that text lives.
#pragma once

#include <memory>
#include <string>

#include "libnvlocal/regexp_program.h"

// A new program, or null with the error message set.
std::unique_ptr<RegexpProgram> regexp_compile(const char* pattern);

// 1 when the pattern matches somewhere in the text (the program's group
// pointers then describe the leftmost match), else 0.
int regexp_execute(RegexpProgram* program, const char* text);

// Expands the template for the last match into `destination` (replacing its
// contents): "&" is the whole match, a backslash and a digit d group d
// (nothing when the group did not take part), a backslash before "\" or "&"
// gives that character.  False with the error message set on failure.
bool regsub(const RegexpProgram* program, const char* source, std::string& destination);

// Records the message of the last failure (null clears it).
void regexp_error(const char* message);
// The message of the last failure, or null.
const char* regexp_error_message();
