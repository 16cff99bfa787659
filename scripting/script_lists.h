// Script values made from native data, and native objects found in script
// values.
#pragma once

#include <cstddef>

struct Cell;

// The program-wide list under construction, for argument lists of script
// procedures: begin, append strings, end (answers the list, which stays
// protected from the collector until the next begin, so that it survives
// until it is applied).  Not re-entrant: nothing run while a list is built
// may begin another.
void begin_script_list();
// Appends a string of `length` bytes of the text; a null text appends the
// empty list.
void append_script_string(const char* text, size_t length);
Cell* end_script_list();

// A string of the text, the empty list for a null text.
Cell* script_string_or_nil(const char* text);

// The native object bound to a live instance of the named class; null
// when the value is no such instance.
void* native_object_of_instance(Cell* value, const char* class_name);
bool is_instance_of(Cell* value, const char* class_name);
