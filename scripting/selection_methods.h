// The methods of the class `selection`, spread over files by what they
// do (creating and setting, reading, ordering), and what they share: the
// receiver, the argument selection and the module's errors.
#pragma once

#include "libpsi/cell.h"

class ScriptSelection;

namespace selection_methods {

// The module's error texts, in the order of its header.
inline constexpr char kNotSameDocument[] = "Selection not in same document.";
inline constexpr char kNotValid[] = "Not a valid selection.";
inline constexpr char kNoSuchNode[] = "Tumbler doesn't match a document node.";

inline ScriptSelection& self(void* object) { return *static_cast<ScriptSelection*>(object); }

// INVARGS of "SLKWSel" for the primitive, the first argument as the
// object and the text as the extra object; answers the error value.
Cell* selection_error(const char* primitive, Cell* args, const char* text);
// The one selection argument of a method; null after the cursor's error.
ScriptSelection* selection_argument(const char* primitive, Cell* args);
// A new twin-bound copy of the selection, answered as its twin.
Cell* twin_of_copy(const ScriptSelection& selection);

// Creating and setting (selection_setting.cpp).
Cell* construct(void* instance, Cell* args);
Cell* clone(void* object, Cell* args);
Cell* get_document(void* object, Cell* args);
Cell* select(void* object, Cell* args);
Cell* extend_to(void* object, Cell* args);
Cell* set_offsets(void* object, Cell* args);

// Reading (selection_reading.cpp).
Cell* get_tumbler(void* object, Cell* args);
Cell* left_offset(void* object, Cell* args);
Cell* right_offset(void* object, Cell* args);
Cell* get_text(void* object, Cell* args);
Cell* insertion_point(void* object, Cell* args);
Cell* left_end(void* object, Cell* args);
Cell* right_end(void* object, Cell* args);

// Order and containment (selection_order.cpp).
Cell* equal(void* object, Cell* args);
Cell* before(void* object, Cell* args);
Cell* after(void* object, Cell* args);
Cell* before_or_same(void* object, Cell* args);
Cell* after_or_same(void* object, Cell* args);
Cell* contains(void* object, Cell* args);
Cell* overlaps(void* object, Cell* args);
Cell* adjacent(void* object, Cell* args);
Cell* same_container(void* object, Cell* args);

}  // namespace selection_methods
