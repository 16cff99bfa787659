// Compiles a pattern into a RegexpProgram (regexp_program.h).
//
// Two passes over the pattern: the first emits nothing and only adds up the
// size; a size of 32,767 bytes or more fails before anything is allocated,
// so the 16-bit next offsets of the second pass always fit.  Errors carry
// the offset in the pattern where they arose.  Both front ends share this
// compiler; they differ only in some error texts and, for the object form,
// in the literal-text mode.
#pragma once

#include <memory>

#include "libnvlocal/regexp_program.h"

struct RegexpCompileOptions {
  bool object_form = false;      // the RegExp object's error texts
  bool pattern_syntax = true;    // false: the pattern is literal text
  bool literal_anchors = true;   // literal text: "^", "$" and "\" keep their meaning
  bool multi_line = false;       // a leading "^" does not anchor the program
  int first_group = 1;           // number of the first group
};

struct RegexpCompileResult {
  std::unique_ptr<RegexpProgram> program;  // null on failure
  const char* error = nullptr;             // static text; null on success
  long error_position = 0;                 // offset into the pattern
  int group_counter = 0;                   // first group plus the groups compiled
};

// Compiles the pattern.  The procedural form turns an allocation failure
// into the error "out of space"; the object form lets std::bad_alloc
// propagate (its caller's catch frame turns it into out of memory).
RegexpCompileResult compile_regexp(const char* pattern, const RegexpCompileOptions& options);
