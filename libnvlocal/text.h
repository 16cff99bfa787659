// Small text routines used throughout the system.
//
// Case-blind forms here fold only the ASCII letters A to Z.  Heap texts
// are owned by their slot and released with local_free.
#pragma once

#include <cstddef>

// The first position holding c in either case; null for a null text or
// when absent.
const char* strchr_nocase(const char* text, int c);
// The first occurrence of the pattern ignoring case; null when absent or
// for a null argument.  An empty pattern is found at the start.
const char* stristr(const char* text, const char* pattern);
// How often c occurs (0 for a null text).
size_t char_count(const char* text, int c);
// The first position in the text whose character is one of `characters`
// (a set of bytes); null when there is none or for a null argument.
const char* compare_with_folded(const char* text, const char* characters);

// Replaces the slot's text by a copy of `text` (null clears the slot; the
// slot's own text changes nothing).  Raises out of memory when the copy
// fails, the slot then keeping its old text.
void replace_heap_string(char** slot, const char* text);
// For constructors: sets the slot to null, then to a copy of the text; a
// failed copy leaves the slot null and the out-of-memory failure held, to
// reach the creator at its next checkpoint.  The slot's old value is not
// freed (it is not yet initialised).
void set_string_guarded(char** slot, const char* text);

// Whether the text equals one of the null-terminated list, exactly or
// ignoring case.
bool string_in_list(const char* text, const char* const* list, bool case_sensitive);
