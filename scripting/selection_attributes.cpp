// The `selection` methods over the attributes of the selection's element.
// Changes a person could undo go through the edit-attributes command run
// on the selection; the fast- ones and the ones by index change the node
// directly, with no undo entry.
#include <cstdint>
#include <cstdio>
#include <string>

#include "document/build/document_builder_attributes.h"
#include "document/model/document.h"
#include "document/tree/doc_node.h"
#include "document/tree/element_node.h"
#include "h/command_numbers.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/util.h"
#include "scripting/script_class_support.h"
#include "scripting/script_command_request.h"
#include "scripting/script_selection.h"
#include "scripting/selection_commands.h"
#include "scripting/selection_methods.h"
#include "scripting/selection_nodes.h"
#include "sgml/editable_rules.h"

namespace selection_methods {

namespace {

// The selection's element with an attribute list and its rules; null
// element without one, a document or rules.
struct AttributedNode {
  // `rules` is initialised before the body runs, and `element` is set only when rules exist. A
  // non-null `element` therefore implies non-null `rules`, which is why the callers test just the
  // element.
  explicit AttributedNode(const ScriptSelection& selection) : rules(window_rules(selection)) {
    DocNode* node = selection.node();
    if (rules && node && node->hasAttributeList()) element = static_cast<ElementNode*>(node);
  }
  // The rules' index of the element's attribute of that name, -1 when the
  // element does not declare it.
  int indexOf(const char* name) const {
    return element ? rules->attributeIndexByName(element->elementId(), name) : -1;
  }
  // Whether the rules' index is one of the element's own attributes.
  bool owns(int index) const {
    // Attribute indexes run through the whole rules set, and each element type has one contiguous
    // block. With a first index of 12 and a count of 3, the element owns 12, 13 and 14, but not
    // 15. The -1 of a failed name lookup is refused too, because `first` must be at least 0.
    if (!element) return false;
    int first = rules->firstAttribute(element->elementId());
    int count = rules->attributeCount(element->elementId());
    return first >= 0 && index >= first && index < first + count;
  }
  EditableRules* rules;
  ElementNode* element = nullptr;
};

// 0 specified on the node, 1 declared with a default value, 2 neither,
// 3 not applicable.
int attribute_status(const ScriptSelection& selection, const char* name) {
  AttributedNode node(selection);
  int index = node.indexOf(name);
  // This also covers a selection without an element, since indexOf answers -1 then; below this
  // line node.element can be used.
  if (index < 0) return 3;
  if (node.element->specifiedValue(index, BuilderAttributeRules(*node.rules))) return 0;
  int kind = node.rules->attributeDefaultKind(index);
  // Kinds 4 and 5 are the ones that carry a default value; get_attribute_default tests the same
  // pair, so the two must change together.
  return kind == 4 || kind == 5 ? 1 : 2;
}

// Null means a failure is pending, and the callers answer BAD for it.
const char* name_argument(const char* primitive, Cell* args) {
  ArgCursor cursor(primitive, args);
  const char* name = cursor.getString();
  cursor.finish();
  return failure_pending() ? nullptr : name;
}

Cell* value_of(const AttributedNode& node, int index) {
  const char* value = nullptr;
  // The ownership test comes first, so -1, a foreign index or a missing element gives #f before
  // the element is touched. An attribute that is found but has a null value gives "" instead,
  // which lets a script tell the two apart.
  if (!node.owns(index) || !node.element->getAttributeByIndex(index, BuilderAttributeRules(*node.rules), &value))
    return Pfalse;
  return make_cstring(value ? value : "");
}

Cell* invalid_attribute(const char* primitive, const char* name, const ScriptSelection& selection) {
  char text[512];
  // A long name or container is cut to fit the 512 bytes, terminator included.
  std::snprintf(text, sizeof text, "attribute %s is invalid for %s", name, container_name(selection).c_str());
  return raise_script_primitive_error(primitive, text);
}

// Command 85 on the selection with the arguments; the selection put back.
Cell* edit_through_command(ScriptSelection& selection, const char* primitive, Cell* args) {
  // Only the name is read and checked here; the whole argument list, with any value after the
  // name, goes on in the request for the command to read.
  ArgCursor cursor(primitive, args);
  const char* name = cursor.getString();
  if (failure_pending() || !name) return BAD;
  // An undeclared name is reported before any command is run, so the error names the calling
  // primitive and the document stays unchanged.
  if (AttributedNode(selection).indexOf(name) < 0) return invalid_attribute(primitive, name, selection);
  GcBracket bracket;
  protect(args);
  ScriptCommandRequest request(cmd::kEditAttributes, primitive, args);
  // The request is a local object and its argument list is a cell, so the list is protected
  // separately from `args` while the command runs.
  protect(request.scriptArguments());
  Cell* answer = run_selection_command_in_place(selection, request);
  return answer == Ptrue ? Ptrue : Pfalse;
}

}  // namespace

Cell* get_attribute_value(void* object, Cell* args) {
  const char* name = name_argument("selection:get-attribute-value", args);
  if (!name) return BAD;
  AttributedNode node(self(object));
  // An unknown name needs no test of its own: indexOf gives -1, which value_of turns into #f.
  return value_of(node, node.indexOf(name));
}

Cell* get_attribute_value_from_id(void* object, Cell* args) {
  Cell* index = car(args);
  // The index is taken straight from the list and not through a cursor, so an argument that is no
  // number answers #f without a script error.
  if (!is_fixnum(index)) return Pfalse;
  return value_of(AttributedNode(self(object)), fixnum_value(index));
}

Cell* set_attribute_value(void* object, Cell* args) {
  return edit_through_command(self(object), "selection:set-attribute-value", args);
}

Cell* unset_attribute_value(void* object, Cell* args) {
  return edit_through_command(self(object), "selection:unset-attribute-value", args);
}

Cell* set_attribute_value_from_id(void* object, Cell* args) {
  ScriptSelection& selection = self(object);
  const char* primitive = "selection:set-attribute-value-from-id";
  Cell* index = car(args);
  // A non-numeric index or a window without rules answers #f quietly, while an index the element
  // does not own raises a script error below.
  if (!is_fixnum(index) || !window_rules(selection)) return Pfalse;
  ArgCursor cursor(primitive, cdr(args));
  const char* value = cursor.getString();
  cursor.finish();
  if (failure_pending()) return BAD;
  AttributedNode node(selection);
  // Once owns answers true, both the element and the rules are known to exist, so the call below
  // needs no further test.
  if (!node.owns(fixnum_value(index))) {
    char text[512];
    std::snprintf(text, sizeof text, "attribute id %d is invalid for %s", static_cast<int>(fixnum_value(index)),
                  container_name(selection).c_str());
    return raise_script_primitive_error(primitive, text);
  }
  return script_class::boolean(
      node.element->setAttributeByIndex(fixnum_value(index), BuilderAttributeRules(*node.rules), value));
}

Cell* fast_set_attribute_value(void* object, Cell* args) {
  const char* primitive = "selection:fast-set-attribute-value";
  ArgCursor cursor(primitive, args);
  const char* name = cursor.getString();
  const char* value = cursor.getString();
  cursor.finish();
  if (failure_pending()) return BAD;
  AttributedNode node(self(object));
  // Without an element that has an attribute list nothing happens, and the answer is the same
  // unspecified value. An empty value string is passed on as null, not as an empty text.
  if (node.element)
    node.element->setAttribute(name, BuilderAttributeRules(*node.rules), value && *value ? value : nullptr);
  return Punspec;
}

Cell* copy_attrs_from(void* object, Cell* args) {
  ScriptSelection* other = selection_argument("selection:copy-attrs-from", args);
  if (!other) return BAD;
  AttributedNode to(self(object));
  AttributedNode from(*other);
  // Copying an element onto itself is skipped. The two selections may lie in windows with
  // different rules, where equal indexes need not mean the same attribute, so the copy goes by
  // name and each side brings its own rules.
  if (to.element && from.element && to.element != from.element) {
    BuilderAttributeRules toRules(*to.rules);
    BuilderAttributeRules fromRules(*from.rules);
    to.element->copyAttributesByName(*from.element, toRules, &fromRules);
  }
  return Punspec;
}

Cell* get_attribute_default(void* object, Cell* args) {
  const char* primitive = "selection:get-attribute-default";
  ArgCursor cursor(primitive, args);
  const char* element = cursor.getString();
  const char* attribute = cursor.getString();
  cursor.finish();
  if (failure_pending()) return BAD;
  // The selection serves only to find the rules; the element type comes from the first argument,
  // so it need not be the selected one.
  EditableRules* rules = window_rules(self(object));
  if (!rules) return Pfalse;
  char text[512];
  // The checks run from the element type to its attribute list to the attribute name, and each
  // failure has its own message. The later lookups rely on `id` being valid.
  int id = rules->elementIndexByName(element);
  if (id < 0) {
    std::snprintf(text, sizeof text, "element type %s was not found in the rules file", element);
    return raise_script_primitive_error(primitive, text);
  }
  if (rules->attributeCount(id) <= 0) {
    std::snprintf(text, sizeof text, "element type %s does not take attributes", element);
    return raise_script_primitive_error(primitive, text);
  }
  int index = rules->attributeIndexByName(id, attribute);
  if (index < 0) {
    std::snprintf(text, sizeof text, "there is no attribute named %s for element type %s", attribute, element);
    return raise_script_primitive_error(primitive, text);
  }
  int kind = rules->attributeDefaultKind(index);
  const char* value = rules->attributeDefault(index);
  // A declared attribute without a default value is no error: it answers #f.
  return (kind == 4 || kind == 5) && value ? make_cstring(value) : Pfalse;
}

Cell* attribute_set(void* object, Cell* args) {
  const char* name = name_argument("selection:attribute-set?", args);
  // Set and implied are not opposites. An attribute that only has a declared default has status 1,
  // and an undeclared one has status 3; both answer #f here and in attribute_implied.
  return name ? script_class::boolean(attribute_status(self(object), name) == 0) : BAD;
}

Cell* attribute_implied(void* object, Cell* args) {
  const char* name = name_argument("selection:attribute-implied?", args);
  return name ? script_class::boolean(attribute_status(self(object), name) == 2) : BAD;
}

Cell* get_attribute_type(void* object, Cell* args) {
  // The position in this table is the declared-value code from the rules, so the order must not
  // change: code 0 gives CDATA and code 15 gives NAMETOKENGROUP.
  static const char* const kNames[] = {"CDATA",   "ENTITY",   "ENTITIES", "ID",      "IDREF",   "IDREFS",
                                       "NAME",    "NAMES",    "NMTOKEN",  "NMTOKENS", "NOTATION", "NUMBER",
                                       "NUMBERS", "NUTOKEN",  "NUTOKENS", "NAMETOKENGROUP"};
  const char* primitive = "selection:get-attribute-type";
  ArgCursor cursor(primitive, args);
  const char* element = cursor.getString();
  const char* attribute = cursor.getString();
  cursor.finish();
  if (failure_pending()) return BAD;
  EditableRules* rules = window_rules(self(object));
  int id = rules ? rules->elementIndexByName(element) : -1;
  // Each step passes -1 on when the one before it failed. Missing rules, an unknown element type
  // and an unknown attribute therefore all end as the symbol UNKNOWN, where get_attribute_default
  // would raise an error for the unknown names.
  int index = id >= 0 && rules->attributeCount(id) > 0 ? rules->attributeIndexByName(id, attribute) : -1;
  int code = index >= 0 ? rules->attributeDeclaredValue(index) : -1;
  return intern(code >= 0 && code <= 15 ? kNames[code] : "UNKNOWN");
}

Cell* get_attribute_specification_list(void* object, Cell*) {
  AttributedNode node(self(object));
  // The answer is a string in either case, empty for a selection without an attributed element, so
  // a script can append it without testing for #f.
  if (!node.element) return make_cstring("");
  return make_cstring(node.element->attributesText(BuilderAttributeRules(*node.rules)).c_str());
}

}  // namespace selection_methods
