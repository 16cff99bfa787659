// The `kw-document` methods that are no hooks: thin calls into the
// window's operations, its document's tables and its display options,
// grouped by concern (kw_document_window_methods.cpp,
// kw_document_edit_methods.cpp, kw_document_style_methods.cpp,
// kw_document_rules_methods.cpp, kw_document_proofing_methods.cpp).
// They are shared with `text-document`, whose windows have the same
// DocView underneath: each reads its arguments with a cursor named by the
// instance's class, "kw-document:<method>" or "text-document:<method>";
// what a method needs and the window lacks
// (frame, view, document, display options) makes it answer #f, 65535 or
// nothing rather than fail.
#pragma once

#include "libpsi/cell.h"

class DocView;
class KwDocView;
class ScriptWindowState;

namespace kw_methods {

// The window of the instance's native slot, either class's.
DocView& view_of(void* object);
ScriptWindowState& state_of(void* object);
// For the methods only `kw-document` has.
KwDocView& kw_view_of(void* object);
// "<class>:<method>" of the instance's class, kept for the program's life
// (cursors and error records hold the pointer).
const char* primitive(void* object, const char* method);

// ---- window and view state ----
Cell* iconify(void* object, Cell* args);
Cell* set_progress_message(void* object, Cell* args);
Cell* refresh(void* object, Cell* args);
Cell* set_window_top_left(void* object, Cell* args);
Cell* set_window_height_width(void* object, Cell* args);
Cell* get_window_top(void* object, Cell* args);
Cell* get_window_left(void* object, Cell* args);
Cell* get_window_height(void* object, Cell* args);
Cell* get_window_width(void* object, Cell* args);
Cell* enable_status_reporting(void* object, Cell* args);
Cell* disable_status_reporting(void* object, Cell* args);
Cell* status_reporting_enabled(void* object, Cell* args);
Cell* show(void* object, Cell* args);
Cell* hide(void* object, Cell* args);
Cell* visible(void* object, Cell* args);
Cell* context_window_showing(void* object, Cell* args);
Cell* structure_window_showing(void* object, Cell* args);
Cell* one_line_context_window(void* object, Cell* args);
Cell* invisibles_showing(void* object, Cell* args);
Cell* get_view_origin(void* object, Cell* args);
Cell* tags_showing(void* object, Cell* args);
Cell* tags_formatted(void* object, Cell* args);
Cell* entities_shown_as_text(void* object, Cell* args);
Cell* comments_showing(void* object, Cell* args);
Cell* ignored_marked_sections_showing(void* object, Cell* args);
Cell* close_all_dialogs(void* object, Cell* args);
Cell* set_default_cursor(void* object, Cell* args);
Cell* set_busy_cursor(void* object, Cell* args);

// ---- menus ----
Cell* set_menu_bar(void* object, Cell* args);
Cell* get_menu_bar(void* object, Cell* args);
Cell* disable_menu_item(void* object, Cell* args);
Cell* enable_menu_item(void* object, Cell* args);
Cell* set_menu_item_string(void* object, Cell* args);
Cell* get_menu_item_string(void* object, Cell* args);
Cell* menu_needs_setup(void* object, Cell* args);
Cell* set_menu_needs_setup(void* object, Cell* args);

// ---- selection and marks ----
Cell* get_selection(void* object, Cell* args);
Cell* fix_formatting(void* object, Cell* args);
Cell* mark_to_selection(void* object, Cell* args);
Cell* mark_defined(void* object, Cell* args);
Cell* text_allowed(void* object, Cell* args);

// ---- changes, busy state and redraw ----
Cell* changed(void* object, Cell* args);
Cell* get_change_count(void* object, Cell* args);
Cell* set_change_count(void* object, Cell* args);
Cell* saved_exists(void* object, Cell* args);
Cell* set_saved_exists(void* object, Cell* args);
Cell* set_busy(void* object, Cell* args);
Cell* busy(void* object, Cell* args);
Cell* enable_formatting(void* object, Cell* args);
Cell* disable_formatting(void* object, Cell* args);
Cell* force_formatting(void* object, Cell* args);

// ---- undo history ----
Cell* set_undo_limit(void* object, Cell* args);
Cell* commit_undo(void* object, Cell* args);
Cell* get_undo_limit(void* object, Cell* args);
Cell* get_commit_count(void* object, Cell* args);

// ---- display-options styles ----
Cell* create_style(void* object, Cell* args);
Cell* create_style_like(void* object, Cell* args);
Cell* style_exists(void* object, Cell* args);
Cell* name_to_style_id(void* object, Cell* args);
Cell* style_id_to_name(void* object, Cell* args);
Cell* valid_style_id(void* object, Cell* args);
Cell* set_ask_for_style_ids(void* object, Cell* args);
Cell* get_ask_for_style_ids(void* object, Cell* args);
Cell* get_styles(void* object, Cell* args);
Cell* get_global_styles(void* object, Cell* args);
Cell* styles_changed(void* object, Cell* args);
Cell* save_styles(void* object, Cell* args);

// ---- declarations, rules and validity ----
Cell* entity_defined(void* object, Cell* args);
Cell* local_entity(void* object, Cell* args);
Cell* active_entity(void* object, Cell* args);
Cell* get_entity_ref_count(void* object, Cell* args);
Cell* get_entity_list(void* object, Cell* args);
Cell* get_entity_definition(void* object, Cell* args);
Cell* get_parameter_entity_list(void* object, Cell* args);
Cell* parameter_entity_defined(void* object, Cell* args);
Cell* get_parameter_entity_text(void* object, Cell* args);
Cell* get_parameter_entity_comment(void* object, Cell* args);
Cell* get_notation_list(void* object, Cell* args);
Cell* notation_defined(void* object, Cell* args);
Cell* get_notation_definition(void* object, Cell* args);
Cell* get_dtd_identifier(void* object, Cell* args);
Cell* element_defined(void* object, Cell* args);
Cell* get_element_list(void* object, Cell* args);
Cell* get_element_content_type(void* object, Cell* args);
Cell* has_attribute(void* object, Cell* args);
Cell* get_sgml_rules(void* object, Cell* args);
Cell* rules_checking_on(void* object, Cell* args);
Cell* valid(void* object, Cell* args);
Cell* set_valid(void* object, Cell* args);

// ---- spelling ranges and tables ----
Cell* get_user_dict_name(void* object, Cell* args);
Cell* select_spell_constraint(void* object, Cell* args);
Cell* select_stop_constraint(void* object, Cell* args);
Cell* convert_all_tables_to_graphical(void* object, Cell* args);

}  // namespace kw_methods
