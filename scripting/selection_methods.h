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

// Commands, showing and hiding (selection_commands.cpp).
Cell* do_command(void* object, Cell* args);
Cell* show_node(void* object, Cell* args);
Cell* hide_node(void* object, Cell* args);

// Checks, export and readability (selection_checks.cpp).
Cell* can_insert(void* object, Cell* args);
Cell* can_change(void* object, Cell* args);
Cell* can_move(void* object, Cell* args);
Cell* text_allowed(void* object, Cell* args);
Cell* valid_sgml(void* object, Cell* args);
Cell* export_to_string(void* object, Cell* args);
Cell* get_readability_values(void* object, Cell* args);

// The graphical table around the selection (selection_tables.cpp).
Cell* in_graphical_table(void* object, Cell* args);
Cell* get_column_number(void* object, Cell* args);
Cell* get_row_number(void* object, Cell* args);
Cell* get_column_span(void* object, Cell* args);
Cell* get_row_span(void* object, Cell* args);
Cell* get_number_of_columns(void* object, Cell* args);
Cell* get_number_of_rows(void* object, Cell* args);
Cell* walk_to_table_body(void* object, Cell* args);
Cell* table_body(void* object, Cell* args);
Cell* walk_to_table_cell(void* object, Cell* args);
Cell* can_delete_column(void* object, Cell* args);

// The node: kind, flags, element, references, script value, affixes,
// style and marked section (selection_nodes.cpp).
Cell* get_node_type(void* object, Cell* args);
Cell* is_element(void* object, Cell* args);
Cell* is_entity_ref(void* object, Cell* args);
Cell* is_character_ref(void* object, Cell* args);
Cell* is_comment(void* object, Cell* args);
Cell* is_processing_instruction(void* object, Cell* args);
Cell* is_marked_section(void* object, Cell* args);
Cell* is_hidden(void* object, Cell* args);
Cell* is_read_only(void* object, Cell* args);
Cell* set_hide_tags(void* object, Cell* args);
Cell* set_ignore_content(void* object, Cell* args);
Cell* ignore_content(void* object, Cell* args);
Cell* get_element_name(void* object, Cell* args);
Cell* element_type_is(void* object, Cell* args);
Cell* get_element_content_type(void* object, Cell* args);
Cell* has_attribute(void* object, Cell* args);
Cell* get_entity_name(void* object, Cell* args);
Cell* get_props(void* object, Cell* args);
Cell* set_props(void* object, Cell* args);
Cell* remove_props(void* object, Cell* args);
Cell* has_props(void* object, Cell* args);
Cell* do_nothing(void* object, Cell* args);
Cell* get_prefix(void* object, Cell* args);
Cell* get_suffix(void* object, Cell* args);
Cell* set_prefix(void* object, Cell* args);
Cell* set_suffix(void* object, Cell* args);
Cell* make_affix_string(void* object, Cell* args);
Cell* recalculate_affixes(void* object, Cell* args);
Cell* get_style_name(void* object, Cell* args);
Cell* get_local_sks(void* object, Cell* args);
Cell* get_local_status_keywords(void* object, Cell* args);
Cell* get_resolved_status_keywords(void* object, Cell* args);
Cell* get_parameter_entity_list(void* object, Cell* args);

// Attributes (selection_attributes.cpp).
Cell* get_attribute_value(void* object, Cell* args);
Cell* get_attribute_value_from_id(void* object, Cell* args);
Cell* set_attribute_value(void* object, Cell* args);
Cell* unset_attribute_value(void* object, Cell* args);
Cell* set_attribute_value_from_id(void* object, Cell* args);
Cell* fast_set_attribute_value(void* object, Cell* args);
Cell* copy_attrs_from(void* object, Cell* args);
Cell* get_attribute_default(void* object, Cell* args);
Cell* attribute_set(void* object, Cell* args);
Cell* attribute_implied(void* object, Cell* args);
Cell* get_attribute_type(void* object, Cell* args);
Cell* get_attribute_specification_list(void* object, Cell* args);

}  // namespace selection_methods
