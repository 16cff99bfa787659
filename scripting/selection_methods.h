// The methods of the class `selection`, spread over files by what they
// do (creating and setting, reading, ordering), and what they share: the
// receiver, the argument selection and the module's errors.
#pragma once

#include "libpsi/cell.h"

class DocNode;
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

// Moving (selection_navigation.cpp, selection_search.cpp) first ends the
// typing in progress in the selection's window, lands in nodes and never
// on an affix.
bool is_affix_node(const DocNode* node);
void end_typing(ScriptSelection& selection);
// The node's leading text run (or a caret at its content's start), or its
// trailing run; #f for no node, else the selection's twin.
Cell* land_at_start(ScriptSelection& selection, DocNode* node, bool caret);
Cell* land_at_end(ScriptSelection& selection, DocNode* node);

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

// Navigation (selection_navigation.cpp).
Cell* select_at_document_start(void* object, Cell* args);
Cell* select_at_document_end(void* object, Cell* args);
Cell* select_all(void* object, Cell* args);
Cell* select_container(void* object, Cell* args);
Cell* select_container_contents(void* object, Cell* args);
Cell* select_before_container(void* object, Cell* args);
Cell* select_after_container(void* object, Cell* args);
Cell* select_at_left_end(void* object, Cell* args);
Cell* select_at_right_end(void* object, Cell* args);
Cell* select_next(void* object, Cell* args);
Cell* select_previous(void* object, Cell* args);
Cell* walk_next_sibling(void* object, Cell* args);
Cell* walk_previous_sibling(void* object, Cell* args);
Cell* walk_first_child(void* object, Cell* args);
Cell* walk_last_child(void* object, Cell* args);
Cell* walk_end_child(void* object, Cell* args);
Cell* walk_first_sibling(void* object, Cell* args);
Cell* walk_last_sibling(void* object, Cell* args);
Cell* walk_next_node(void* object, Cell* args);
Cell* walk_previous_node(void* object, Cell* args);
Cell* walk_following_node(void* object, Cell* args);
Cell* walk_preceding_node(void* object, Cell* args);
Cell* walk_first_contained(void* object, Cell* args);
Cell* walk_last_contained(void* object, Cell* args);

// Finding elements (selection_search.cpp).
Cell* find_next_element(void* object, Cell* args);
Cell* find_previous_element(void* object, Cell* args);
Cell* find_next_id(void* object, Cell* args);
Cell* find_previous_id(void* object, Cell* args);
Cell* find_next_idref(void* object, Cell* args);
Cell* find_previous_idref(void* object, Cell* args);

}  // namespace selection_methods
