#include "scripting/declaration_queries.h"

#include <cstdio>
#include <string>

#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/util.h"
#include "sgml/editable_rules.h"

namespace declaration_queries {

namespace {

constexpr int kNoElement = -1;

std::string filled(const char* format, const char* first, const char* second = "") {
  char text[512];
  std::snprintf(text, sizeof text, format, first ? first : "", second ? second : "");
  return text;
}

Cell* no_element(const char* primitive, const char* name) {
  return raise_script_primitive_error(primitive, filled("there is no element named %s in the rules file", name).c_str());
}

// Builds a list front to back; every cell made stays protected until the
// caller's bracket ends.
class ListBuilder {
 public:
  void add(Cell* item) {
    Cell* pair = cons(item, Pnil);
    protect(pair);
    if (tail_ == nullptr) {
      head_ = pair;
    } else {
      set_cdr(tail_, pair);
    }
    tail_ = pair;
  }
  Cell* list() const { return head_; }

 private:
  Cell* head_ = Pnil;
  Cell* tail_ = nullptr;
};

Cell* content_type_symbol(int code) {
  static const char* const kNames[] = {"MIXED", "ELEMENT", "CDATA", "RCDATA", "ANY", "EMPTY", "CONREF"};
  if (code < 0 || code > 6) return Pfalse;
  return intern(kNames[code]);
}

// Declared values 0 to 14 by name; NOTATION (10) and name-token groups
// (15) add their names after.
const char* declared_value_name(int code) {
  static const char* const kNames[] = {"CDATA",   "ENTITY",   "ENTITIES", "ID",       "IDREF",
                                       "IDREFS",  "NAME",     "NAMES",    "NMTOKEN",  "NMTOKENS",
                                       "NOTATION", "NUMBER",  "NUMBERS",  "NUTOKEN",  "NUTOKENS"};
  return code >= 0 && code <= 14 ? kNames[code] : "UNKNOWN";
}

constexpr int kNotation = 10;
constexpr int kNameTokenGroup = 15;

Cell* value_list(const EditableRules& rules, int definition) {
  GcBracket bracket;
  ListBuilder values;
  const int count = rules.attributeValueCount(definition);
  for (int n = 0; n < count; ++n) {
    const char* value = rules.attributeValue(definition, n);
    values.add(make_cstring(value ? value : ""));
  }
  return values.list();
}

Cell* definition_entry(const EditableRules& rules, int definition) {
  GcBracket bracket;
  ListBuilder entry;
  const char* name = rules.attributeName(definition);
  entry.add(make_cstring(name ? name : ""));
  const int declared = rules.attributeDeclaredValue(definition);
  if (declared == kNotation) {
    entry.add(intern("NOTATION"));
    entry.add(value_list(rules, definition));
  } else if (declared == kNameTokenGroup) {
    entry.add(value_list(rules, definition));
  } else {
    entry.add(intern(declared_value_name(declared)));
  }
  const char* value = rules.attributeDefault(definition);
  switch (rules.attributeDefaultKind(definition)) {
    case 0: entry.add(intern("REQUIRED")); break;
    case 1: entry.add(intern("CURRENT")); break;
    case 2: entry.add(intern("CONREF")); break;
    case 3: entry.add(intern("IMPLIED")); break;
    case 4: entry.add(make_cstring(value ? value : "")); break;
    case 5:
      entry.add(intern("FIXED"));
      entry.add(make_cstring(value ? value : ""));
      break;
    default: entry.add(intern("UNKNOWN")); break;
  }
  return entry.list();
}

}  // namespace

Cell* element_defined(const EditableRules& rules, const char* name) {
  return element_index_by_name(rules, name) >= 0 ? Ptrue : Pfalse;
}

Cell* element_list(const EditableRules& rules) {
  GcBracket bracket;
  ListBuilder names;
  for (int element = 0; element < rules.elementCount(); ++element) {
    const char* name = rules.elementName(element);
    names.add(make_cstring(name ? name : ""));
  }
  return names.list();
}

Cell* element_content_type(const EditableRules& rules, const char* name, const char* primitive) {
  const int element = element_index_by_name(rules, name);
  if (element == kNoElement) return no_element(primitive, name);
  if (element < 0) return raise_script_primitive_error(primitive, filled("there is no content type for %s", name).c_str());
  return content_type_symbol(rules.contentType(element));
}

Cell* has_attribute(const EditableRules& rules, const char* element, const char* attribute, const char* primitive) {
  const int index = element_index_by_name(rules, element);
  if (index < 0) return no_element(primitive, element);
  return rules.attributeIndexByName(index, attribute) >= 0 ? Ptrue : Pfalse;
}

Cell* attribute_id(const EditableRules& rules, const char* element, const char* attribute, const char* primitive) {
  const int index = element_index_by_name(rules, element);
  if (index < 0) return no_element(primitive, element);
  const int definition = rules.attributeIndexByName(index, attribute);
  if (definition < 0) {
    return raise_script_primitive_error(
        primitive, filled("there is no attribute named %s for element %s in the rules file", attribute, element).c_str());
  }
  return make_fixnum(definition);
}

Cell* attribute_definition_list(const EditableRules& rules, const char* element, const char* primitive) {
  const int index = element_index_by_name(rules, element);
  if (index < 0) return raise_script_primitive_error(primitive, filled("Element %s is not defined in the rules.", element).c_str());
  const int first = rules.firstAttribute(index);
  const int count = rules.attributeCount(index);
  GcBracket bracket;
  ListBuilder definitions;
  if (first < 0 || first == 0xFFFF) return Pnil;
  for (int d = first; d < first + count; ++d) definitions.add(definition_entry(rules, d));
  return definitions.list();
}

}  // namespace declaration_queries
