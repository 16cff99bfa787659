/*
 * Binds the script class `selection` to its C++ functions and supplies the helpers those functions
 * share. The module descriptor points to the header strings and to the class table, which in turn
 * holds the constructor, the lifetime hooks and the method rows. A row ties a script name and
 * argument count to a function that receives the native object as an untyped pointer and the
 * arguments as a list. Lifetime is shared between a heap-allocated selection and its script twin:
 * copies are handed out through the twin, and the destroy hook deletes the selection when the
 * collector frees that twin.
 */
#include "scripting/selection_module.h"

#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/psioop.h"
#include "scripting/script_registration.h"
#include "scripting/script_selection.h"
#include "scripting/selection_methods.h"

namespace selection_methods {

// Returns the error value instead of throwing, so a method can end with `return
// selection_error(...)`. The text is normally one of the constants in selection_methods.h, which
// kHeader lists as well.
Cell* selection_error(const char* primitive, Cell* args, const char* text) {
  GcBracket bracket;
  Cell* extra = make_cstring(text);
  // The new string is referenced only from this local, so it has to be protected before the error
  // is built, which may allocate and start a collection.
  protect(extra);
  // A method called without arguments has no first argument to show, so Pnil takes its place;
  // testing is_pair first keeps car off an empty list.
  return psi_error_objs("INVARGS", "SLKWSel", primitive, is_pair(args) ? car(args) : Pnil, extra);
}

// Reads exactly one argument, as can_move does with its source. The class name given to getObject
// is what justifies the cast from an untyped pointer, so it has to match the name in
// selection_class below.
ScriptSelection* selection_argument(const char* primitive, Cell* args) {
  ArgCursor cursor(primitive, args);
  auto* other = static_cast<ScriptSelection*>(cursor.getObject("selection"));
  cursor.finish();
  // finish() can fail after a selection was already read, for instance over a surplus argument, so
  // the pointer is dropped whenever a failure is pending. Callers turn the null into BAD and must
  // not raise a second error, because the cursor has already reported one.
  return failure_pending() ? nullptr : other;
}

// The copy is allocated with new and no C++ owner is kept here. Once makeMeSelf has tied it to a
// twin, its life follows that twin through destroy_when_collected, so callers should pass on the
// returned cell and not delete the copy themselves.
Cell* twin_of_copy(const ScriptSelection& selection) { return (new ScriptSelection(selection))->makeMeSelf(); }

}  // namespace selection_methods

namespace {

using namespace selection_methods;

// The twin's freeing deletes the selection; a selection deleted first
// (its root going, perhaps while the collector frees a window) has let go
// of its twin, whose destroy entry then finds nothing to delete.
void destroy_when_collected(void* object) {
  // The pointer must have been stored as a ScriptSelection*. A pointer to a base class put through
  // void* could be off by the base's offset, and the same holds for self().
  auto* selection = static_cast<ScriptSelection*>(object);
  // Both conditions must hold before anything is deleted. Called outside a collection, the hook
  // leaves the selection alone; called for a selection that no longer has a twin, it does nothing
  // either, so a selection that went first is not deleted a second time.
  if (collection_in_progress() && selection->getMe()) delete selection;
}

// This hook and describe below only convert the untyped object through self() and forward the
// call, since the class table takes plain function pointers and not member functions.
void mark(void* object) { self(object).markMe(); }
const char* describe(void* object) { return self(object).describe(); }

// Every entry takes the flags word 2.
constexpr int kFlags = 2;

// One line per method: name, argument count (-1 any), flags, function.
NativeMethodEntry methods[] = {
    {"clone", 0, kFlags, clone, nullptr},
    {"get-document", 0, kFlags, get_document, nullptr},
    {"select", -1, kFlags, select, nullptr},
    {"extend-to", 1, kFlags, extend_to, nullptr},
    {"set-offsets", 2, kFlags, set_offsets, nullptr},
    {"get-tumbler", 0, kFlags, get_tumbler, nullptr},
    {"left-offset", 0, kFlags, left_offset, nullptr},
    {"right-offset", 0, kFlags, right_offset, nullptr},
    {"get-text", 0, kFlags, get_text, nullptr},
    {"insertion-point?", 0, kFlags, insertion_point, nullptr},
    {"left-end", 0, kFlags, left_end, nullptr},
    {"right-end", 0, kFlags, right_end, nullptr},
    {"=?", 1, kFlags, equal, nullptr},
    {"<?", 1, kFlags, before, nullptr},
    {">?", 1, kFlags, after, nullptr},
    {"<=?", 1, kFlags, before_or_same, nullptr},
    {">=?", 1, kFlags, after_or_same, nullptr},
    {"contains?", 1, kFlags, contains, nullptr},
    {"overlaps?", 1, kFlags, overlaps, nullptr},
    {"adjacent?", 1, kFlags, adjacent, nullptr},
    {"same-container?", 1, kFlags, same_container, nullptr},
    {"select-at-document-start", 0, kFlags, select_at_document_start, nullptr},
    {"select-at-document-end", 0, kFlags, select_at_document_end, nullptr},
    {"select-all", 0, kFlags, select_all, nullptr},
    {"select-container", 0, kFlags, select_container, nullptr},
    {"walk-parent", 0, kFlags, select_container, nullptr},
    {"select-container-contents", 0, kFlags, select_container_contents, nullptr},
    {"select-before-container", 0, kFlags, select_before_container, nullptr},
    {"select-after-container", 0, kFlags, select_after_container, nullptr},
    {"select-at-left-end", 0, kFlags, select_at_left_end, nullptr},
    {"select-at-right-end", 0, kFlags, select_at_right_end, nullptr},
    {"select-next", 0, kFlags, select_next, nullptr},
    {"select-previous", 0, kFlags, select_previous, nullptr},
    {"walk-next-sibling", 0, kFlags, walk_next_sibling, nullptr},
    {"walk-previous-sibling", 0, kFlags, walk_previous_sibling, nullptr},
    {"walk-first-child", 0, kFlags, walk_first_child, nullptr},
    {"walk-last-child", 0, kFlags, walk_last_child, nullptr},
    {"walk-end-child", 0, kFlags, walk_end_child, nullptr},
    {"walk-first-sibling", 0, kFlags, walk_first_sibling, nullptr},
    {"walk-last-sibling", 0, kFlags, walk_last_sibling, nullptr},
    {"walk-next-node", 0, kFlags, walk_next_node, nullptr},
    {"walk-previous-node", 0, kFlags, walk_previous_node, nullptr},
    {"walk-following-node", 0, kFlags, walk_following_node, nullptr},
    {"walk-preceding-node", 0, kFlags, walk_preceding_node, nullptr},
    {"walk-first-contained", 0, kFlags, walk_first_contained, nullptr},
    {"walk-last-contained", 0, kFlags, walk_last_contained, nullptr},
    {"find-next-element", -1, kFlags, find_next_element, nullptr},
    {"find-previous-element", -1, kFlags, find_previous_element, nullptr},
    {"find-next-id", 1, kFlags, find_next_id, nullptr},
    {"find-previous-id", 1, kFlags, find_previous_id, nullptr},
    {"find-next-idref", 1, kFlags, find_next_idref, nullptr},
    {"find-previous-idref", 1, kFlags, find_previous_idref, nullptr},
    {"do-command", -1, kFlags, do_command, nullptr},
    {"show-node", 0, kFlags, show_node, nullptr},
    {"hide-node", 0, kFlags, hide_node, nullptr},
    {"can-insert?", 1, kFlags, can_insert, nullptr},
    {"can-change?", 1, kFlags, can_change, nullptr},
    {"can-move?", 1, kFlags, can_move, nullptr},
    {"text-allowed?", 0, kFlags, text_allowed, nullptr},
    {"valid-sgml?", 0, kFlags, valid_sgml, nullptr},
    {"export-to-string", -1, kFlags, export_to_string, nullptr},
    {"get-readability-values", -1, kFlags, get_readability_values, nullptr},
    {"in-graphical-table?", 0, kFlags, in_graphical_table, nullptr},
    {"get-column-number", 0, kFlags, get_column_number, nullptr},
    {"get-row-number", 0, kFlags, get_row_number, nullptr},
    {"get-column-span", 0, kFlags, get_column_span, nullptr},
    {"get-row-span", 0, kFlags, get_row_span, nullptr},
    {"get-number-of-columns", 0, kFlags, get_number_of_columns, nullptr},
    {"get-number-of-rows", 0, kFlags, get_number_of_rows, nullptr},
    {"walk-to-table-body", 0, kFlags, walk_to_table_body, nullptr},
    {"table-body?", 0, kFlags, table_body, nullptr},
    {"walk-to-table-cell", -1, kFlags, walk_to_table_cell, nullptr},
    {"can-delete-column?", -1, kFlags, can_delete_column, nullptr},
    {"get-node-type", 0, kFlags, get_node_type, nullptr},
    {"element?", 0, kFlags, is_element, nullptr},
    {"entity-ref?", 0, kFlags, is_entity_ref, nullptr},
    {"character-ref?", 0, kFlags, is_character_ref, nullptr},
    {"comment?", 0, kFlags, is_comment, nullptr},
    {"processing-instruction?", 0, kFlags, is_processing_instruction, nullptr},
    {"marked-section?", 0, kFlags, is_marked_section, nullptr},
    {"hidden?", 0, kFlags, is_hidden, nullptr},
    {"read-only?", 0, kFlags, is_read_only, nullptr},
    {"set-hide-tags", 1, kFlags, set_hide_tags, nullptr},
    {"set-ignore-content", 1, kFlags, set_ignore_content, nullptr},
    {"ignore-content?", 0, kFlags, ignore_content, nullptr},
    {"get-element-name", 0, kFlags, get_element_name, nullptr},
    {"element-type=?", -1, kFlags, element_type_is, nullptr},
    {"get-element-content-type", 0, kFlags, get_element_content_type, nullptr},
    {"has-attribute?", 1, kFlags, has_attribute, nullptr},
    {"get-attribute-value", 1, kFlags, get_attribute_value, nullptr},
    {"get-attribute-value-from-id", 1, kFlags, get_attribute_value_from_id, nullptr},
    {"set-attribute-value", 2, kFlags, set_attribute_value, nullptr},
    {"unset-attribute-value", 1, kFlags, unset_attribute_value, nullptr},
    {"set-attribute-value-from-id", 2, kFlags, set_attribute_value_from_id, nullptr},
    {"fast-set-attribute-value", 2, kFlags, fast_set_attribute_value, nullptr},
    {"copy-attrs-from", 1, kFlags, copy_attrs_from, nullptr},
    {"get-attribute-default", 2, kFlags, get_attribute_default, nullptr},
    {"attribute-set?", 1, kFlags, attribute_set, nullptr},
    {"attribute-implied?", 1, kFlags, attribute_implied, nullptr},
    {"get-attribute-type", 2, kFlags, get_attribute_type, nullptr},
    {"get-attribute-specification-list", 0, kFlags, get_attribute_specification_list, nullptr},
    {"get-entity-name", 0, kFlags, get_entity_name, nullptr},
    {"get-props", 1, kFlags, get_props, nullptr},
    {"set-props", 1, kFlags, set_props, nullptr},
    {"remove-props", 0, kFlags, remove_props, nullptr},
    {"has-props?", 0, kFlags, has_props, nullptr},
    {"set-style", -1, kFlags, do_nothing, nullptr},
    {"fast-set-text-content", -1, kFlags, do_nothing, nullptr},
    {"get-prefix", 0, kFlags, get_prefix, nullptr},
    {"get-suffix", 0, kFlags, get_suffix, nullptr},
    {"set-prefix", 1, kFlags, set_prefix, nullptr},
    {"set-suffix", 1, kFlags, set_suffix, nullptr},
    {"make-affix-string", -1, kFlags, make_affix_string, nullptr},
    {"recalculate-affixes", 0, kFlags, recalculate_affixes, nullptr},
    {"get-style-name", 0, kFlags, get_style_name, nullptr},
    {"get-local-sks", 0, kFlags, get_local_sks, nullptr},
    {"get-local-status-keywords", 0, kFlags, get_local_status_keywords, nullptr},
    {"get-resolved-status-keywords", 0, kFlags, get_resolved_status_keywords, nullptr},
    {"get-parameter-entity-list", 0, kFlags, get_parameter_entity_list, nullptr},
};

// The fields are filled by position, and the destroy and mark hooks have the same signature, so
// swapping them would still compile. The method count is the array's size divided by one row's, so
// a new row needs no change here. Rows may share a function: "walk-parent" runs select_container,
// and "set-style" and "fast-set-text-content" both run do_nothing. A count of -1 leaves checking
// to the function, as do_command does when it raises LESSARGS for an empty list. The constructor
// has its own entry and is not among the counted rows.
NativeClassTable selection_class = {"selection",
                                    {"selection:constructor", 1, kFlags, construct, nullptr},
                                    destroy_when_collected,
                                    mark,
                                    describe,
                                    nullptr,
                                    static_cast<int>(sizeof methods / sizeof methods[0]),
                                    methods,
                                    nullptr};

// The list carries no count, so the closing nullptr marks its end and new strings must go before
// it. "SLKWSel" and "INVARGS" are spelled out again in selection_error and have to stay the same
// in both places. The three texts come from the shared constants, so their wording is changed in
// selection_methods.h alone, and their order here follows the order there.
const char* const kHeader[] = {"SLKWSel", "1.87", "1.3", "INVARGS", kNotSameDocument, kNotValid, kNoSuchNode, nullptr};

}  // namespace

// Defined outside the unnamed namespace while everything it points to stays private to this file.
// A const object at namespace scope is itself local to its file unless an earlier declaration
// makes it extern, so the include of the module's own header matters. The class table is passed by
// address and has static storage, so the pointer stays valid while the program runs.
const ModuleDescriptor selection_module = {kHeader, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &selection_class};
