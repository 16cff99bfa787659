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

Cell* selection_error(const char* primitive, Cell* args, const char* text) {
  GcBracket bracket;
  Cell* extra = make_cstring(text);
  protect(extra);
  return psi_error_objs("INVARGS", "SLKWSel", primitive, is_pair(args) ? car(args) : Pnil, extra);
}

ScriptSelection* selection_argument(const char* primitive, Cell* args) {
  ArgCursor cursor(primitive, args);
  auto* other = static_cast<ScriptSelection*>(cursor.getObject("selection"));
  cursor.finish();
  return failure_pending() ? nullptr : other;
}

Cell* twin_of_copy(const ScriptSelection& selection) { return (new ScriptSelection(selection))->makeMeSelf(); }

}  // namespace selection_methods

namespace {

using namespace selection_methods;

// The twin's freeing deletes the selection; a selection deleted first
// (its root going, perhaps while the collector frees a window) has let go
// of its twin, whose destroy entry then finds nothing to delete.
void destroy_when_collected(void* object) {
  auto* selection = static_cast<ScriptSelection*>(object);
  if (collection_in_progress() && selection->getMe()) delete selection;
}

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
};

NativeClassTable selection_class = {"selection",
                                    {"selection:constructor", 1, kFlags, construct, nullptr},
                                    destroy_when_collected,
                                    mark,
                                    describe,
                                    nullptr,
                                    static_cast<int>(sizeof methods / sizeof methods[0]),
                                    methods,
                                    nullptr};

const char* const kHeader[] = {"SLKWSel", "1.87", "1.3", "INVARGS", kNotSameDocument, kNotValid, kNoSuchNode, nullptr};

}  // namespace

const ModuleDescriptor selection_module = {kHeader, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &selection_class};
