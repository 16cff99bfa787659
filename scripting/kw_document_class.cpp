/*
 * Defines the script class `kw-document` and the primitive `active-document`, and gathers both
 * into one module descriptor. A script's constructor call makes a KwDocView and ties it to the
 * instance, and later method calls find that window again through the instance's native slot.
 * Messages the window sends to its twin reach the hook methods listed here unless a script
 * subclass overrides them, and the class's own bodies run the plain DocView operations or give a
 * fixed answer. The remaining methods are thin calls into kw_methods functions, some of them
 * shared with another document class.
 */
#include "scripting/kw_document_class.h"

#include <array>

#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/errs.h"
#include "libpsi/psioop.h"
#include "scripting/kw_doc_view.h"
#include "scripting/kw_document_methods.h"
#include "scripting/script_window_class.h"

namespace {

using namespace script_window_class;
using Window = WindowClass<KwDocView, "kw-document">;

// The rules argument is required but not otherwise used: the window gets
// its rules with its document.
Cell* construct(void* instance, Cell* args) {
  ArgCursor cursor(Window::primitive<"constructor">(), args);
  cursor.getObject("sgml-rules");
  cursor.finish();
  // Argument errors are settled before the window is created, so a call without a rules object
  // answers BAD and leaves no KwDocView behind.
  if (failure_pending()) return BAD;
  return Window::adopt(new KwDocView, instance);
}

// The base entry names DocView::makeUntitledName outright; calling the virtual one would send the
// message to the twin again and recurse without end. The returned string is a temporary, so its
// characters are good only until this statement ends.
Cell* m_make_untitled_name(void* object, Cell*) { return text(Window::view_of(object).baseUntitledName().c_str()); }
// Answers the empty list without looking at its two arguments.
Cell* m_make_exclusion_list(void*, Cell*) { return Pnil; }
Cell* m_track_mouse_hook(void*, Cell*) { return Ptrue; }

// What only kw-document has: its own hooks, then the methods that need a
// structured window (kw_document_methods.h).
constinit auto methods = join(
    Window::kHookMethods, kSharedDocumentMethods,
    std::to_array<NativeMethodEntry>({
        method("make-untitled-name", 0, m_make_untitled_name),
        method("make-exclusion-list", 2, m_make_exclusion_list),
        method("make-entity-style-id", 1, Window::style_id<"make-entity-style-id">),
        method("track-mouse-hook", 10, m_track_mouse_hook),
        method("context-window-showing?", 0, kw_methods::context_window_showing),
        method("structure-window-showing?", 0, kw_methods::structure_window_showing),
        method("one-line-context-window?", 0, kw_methods::one_line_context_window),
        method("tags-showing?", 0, kw_methods::tags_showing),
        method("tags-formatted?", 0, kw_methods::tags_formatted),
        method("entities-shown-as-text?", 0, kw_methods::entities_shown_as_text),
        method("comments-showing?", 0, kw_methods::comments_showing),
        method("ignored-marked-sections-showing?", 0, kw_methods::ignored_marked_sections_showing),
        method("set-default-cursor", 1, kw_methods::set_default_cursor),
        method("set-busy-cursor", 1, kw_methods::set_busy_cursor),
        method("get-selection", 0, kw_methods::get_selection),
        method("text-allowed?", 0, kw_methods::text_allowed),
        method("set-ask-for-style-ids", 1, kw_methods::set_ask_for_style_ids),
        method("get-ask-for-style-ids", 0, kw_methods::get_ask_for_style_ids),
        method("styles-changed?", 0, kw_methods::styles_changed),
        method("save-styles", 0, kw_methods::save_styles),
        method("entity-defined?", 1, kw_methods::entity_defined),
        method("local-entity?", 1, kw_methods::local_entity),
        method("active-entity?", 1, kw_methods::active_entity),
        method("get-entity-ref-count", 1, kw_methods::get_entity_ref_count),
        method("get-entity-list", 0, kw_methods::get_entity_list),
        method("get-entity-definition", 1, kw_methods::get_entity_definition),
        method("get-parameter-entity-list", 0, kw_methods::get_parameter_entity_list),
        method("parameter-entity-defined?", 1, kw_methods::parameter_entity_defined),
        method("get-parameter-entity-text", 1, kw_methods::get_parameter_entity_text),
        method("get-parameter-entity-comment", 1, kw_methods::get_parameter_entity_comment),
        method("get-notation-list", 0, kw_methods::get_notation_list),
        method("notation-defined?", 1, kw_methods::notation_defined),
        method("get-notation-definition", 1, kw_methods::get_notation_definition),
        method("get-dtd-identifier", 0, kw_methods::get_dtd_identifier),
        method("element-defined?", 1, kw_methods::element_defined),
        method("get-element-list", 0, kw_methods::get_element_list),
        method("get-element-content-type", 1, kw_methods::get_element_content_type),
        method("has-attribute?", 2, kw_methods::has_attribute),
        method("get-sgml-rules", 0, kw_methods::get_sgml_rules),
        method("rules-checking-on?", 0, kw_methods::rules_checking_on),
        method("valid?", 0, kw_methods::valid),
        method("set-valid", 1, kw_methods::set_valid),
        method("convert-all-tables-to-graphical", 0, kw_methods::convert_all_tables_to_graphical),
    }));

// constinit has the table built at compile time, so it is ready before any start-up code runs, and
// the build fails if an entry stops being a constant. A new method goes in the array above with
// its name, argument count and function.
constinit NativeClassTable kw_document_class = Window::table(1, construct, methods);

Cell* p_active_document(Cell*) { return active_document_twin(); }

// The row of nulls marks the end of the table, so new primitives go before it.
const PrimEntry kPrimitives[] = {
    {"active-document", p_active_document, nullptr, 0, 0},
    {nullptr, nullptr, nullptr, 0, 0},
};

const char* const kHeader[] = {"SLKWDoc", "1.68", "1.3", nullptr};

}  // namespace

// The header's extern declaration gives this const object external linkage; without that include
// it would be private to this file.
const ModuleDescriptor kw_document_module = {kHeader, kPrimitives, nullptr, nullptr, nullptr, nullptr, nullptr,
                                             &kw_document_class};
