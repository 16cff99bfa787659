/*
 * Answers script questions about elements, attributes, entities and notations by reading the rules
 * and document tables and turning what they hold into booleans, numbers, strings, symbols or
 * lists. A name is first resolved to an index or reference; a yes-or-no query on that name stops
 * there, while the others read the entry's fields or return a raised error value when it is
 * unknown. Lists are grown with a ListBuilder inside a GcBracket, and the finished list leaves
 * that bracket unprotected, so a caller that goes on making cells has to protect it or link it in.
 */
#include "scripting/declaration_queries.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "document/model/entity_store.h"
#include "document/tree/marked_section_node.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/util.h"
#include "sgml/decl_ref.h"
#include "sgml/declaration_ref_list.h"
#include "sgml/editable_rules.h"
#include "sgml/entity_set_list.h"
#include "sgml/entity_table.h"
#include "sgml/name_dictionary.h"

namespace declaration_queries {

namespace {

constexpr int kNoElement = -1;

// The text is cut at 511 characters plus the terminator, so a very long name shortens the message
// instead of overrunning the buffer. Null arguments print as empty, and a format with a single %s
// ignores the second argument.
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
  // Appends behind tail_, so no add walks the list. The new pair is protected before it is linked,
  // while nothing else refers to it. With no add at all, list() answers the empty list.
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

// The code is the index into the names, so their order must not change: 0 answers MIXED, 5 answers
// EMPTY, and 7 or a negative code answers #f.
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
  // Code 15 has no name here and would read UNKNOWN; definition_entry handles it, and 10, before
  // asking.
  return code >= 0 && code <= 14 ? kNames[code] : "UNKNOWN";
}

constexpr int kNotation = 10;
constexpr int kNameTokenGroup = 15;

// The bracket here closes on return, so definition_entry passes the result straight to its own
// builder. A missing value becomes an empty string and keeps its place in the list.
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

// Builds name, declared value and default in that order. A name-token group with the values left
// and right and the plain default left gives ("align" ("left" "right") "left"); a notation
// attribute has the symbol NOTATION before its value list, which makes its entry one item longer.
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
    // A fixed default takes two items, the symbol and then the text. The symbol is what tells it
    // from a plain default, which is the text alone.
    case 5:
      entry.add(intern("FIXED"));
      entry.add(make_cstring(value ? value : ""));
      break;
    default: entry.add(intern("UNKNOWN")); break;
  }
  return entry.list();
}

// Empty or missing texts read as #f.
Cell* text_or_false(const char* text) { return text && *text ? make_cstring(text) : Pfalse; }
Cell* text_or_false(const std::string& text) { return text.empty() ? Pfalse : make_cstring(text.c_str()); }

// Slot 0 only keeps the names in line with the kind numbers: kind 0 itself answers UNKNOWN, as
// does 14 or more.
const char* entity_kind_name(int kind) {
  static const char* const kNames[] = {"UNDEFINED", "XPLIT", "XSUBDOC", "XNDATA", "XCDATA", "XSDATA", "PLIT",
                                       "CDATA",     "SDATA", "PI",      "STARTTAG", "ENDTAG", "MS",    "MD"};
  return kind >= 1 && kind <= 13 ? kNames[kind] : "UNKNOWN";
}

// Marks the absence of an entry in 16-bit indexes: entity_definition compares the table's default
// index with it, and parameter_entity answers it for an unknown name.
constexpr uint16_t kNoEntry = 0xFFFF;

}  // namespace

Cell* element_defined(const EditableRules& rules, const char* name) {
  return element_index_by_name(rules, name) >= 0 ? Ptrue : Pfalse;
}

Cell* element_list(const EditableRules& rules) {
  GcBracket bracket;
  ListBuilder names;
  for (int element = 0; element < rules.elementCount(); ++element) {
    const char* name = rules.elementName(element);
    // An element without a name still adds an empty string, so the item at place n belongs to
    // element n.
    names.add(make_cstring(name ? name : ""));
  }
  return names.list();
}

Cell* element_content_type(const EditableRules& rules, const char* name, const char* primitive) {
  const int element = element_index_by_name(rules, name);
  // Two kinds of negative index are told apart: -1 is a name the rules do not know, while any
  // other negative value is a name that was recognised but has no content type, and gets its own
  // message.
  if (element == kNoElement) return no_element(primitive, name);
  if (element < 0) return raise_script_primitive_error(primitive, filled("there is no content type for %s", name).c_str());
  return content_type_symbol(rules.contentType(element));
}

Cell* has_attribute(const EditableRules& rules, const char* element, const char* attribute, const char* primitive) {
  const int index = element_index_by_name(rules, element);
  // An unknown element is an error, not #f, so a script can tell it from a known element that
  // lacks the attribute.
  if (index < 0) return no_element(primitive, element);
  return rules.attributeIndexByName(index, attribute) >= 0 ? Ptrue : Pfalse;
}

Cell* attribute_id(const EditableRules& rules, const char* element, const char* attribute, const char* primitive) {
  const int index = element_index_by_name(rules, element);
  if (index < 0) return no_element(primitive, element);
  const int definition = rules.attributeIndexByName(index, attribute);
  // Index 0 is a valid definition, so the test is for negative values. Where has_attribute answers
  // #f for a missing attribute, this query raises an error.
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
  // Both a negative index and 0xFFFF mean that the element has no attributes. The test has to come
  // before the loop, which would otherwise count up from that marker.
  if (first < 0 || first == 0xFFFF) return Pnil;
  // An element's definitions lie side by side: first 12 and count 3 read definitions 12, 13 and
  // 14.
  for (int d = first; d < first + count; ++d) definitions.add(definition_entry(rules, d));
  return definitions.list();
}

Cell* entity_defined(EntityTable& table, const char* name) {
  return EntityTable::refIsSet(table.refByName(name)) ? Ptrue : Pfalse;
}

Cell* entity_list(EntityTable& table, EntitySetList& sets) {
  DeclarationRefList refs(&table);
  // Each set in the list becomes a scope reference of its own, from which the references are
  // filled; the walk ends when next answers an index that is not valid. Script cells are made only
  // after this loop, from the gathered names.
  for (uint16_t set = sets.first(); sets.isValidIndex(set); set = sets.next(set)) {
    DeclRef scope;
    scope.set(DeclRef::RulesSets, static_cast<int16_t>(set));
    refs.fillFrom(scope);
  }
  GcBracket bracket;
  ListBuilder names;
  for (std::size_t i = 0; i < refs.count(); ++i) {
    std::string name = refs.nameAt(i);
    // The default entity is recognised by its flag or by its reserved name; either one keeps it
    // out of the answer.
    if (refs.isDefaultAt(i) || name == "#DEFAULT") continue;
    names.add(make_cstring(name.c_str()));
  }
  return names.list();
}

// The length of the answer depends on the kind. Kinds 1 and 2 give four items (kind, system id,
// public id, comment), kinds 3 to 5 add a notation before the comment when there is one, and kinds
// 6 to 13 give three (kind, text, comment). Apart from the undefined answer, the comment is
// therefore found as the last item, not at a fixed place.
Cell* entity_definition(EntityTable& table, const char* name) {
  DeclRef ref = table.refByName(name);
  if (!EntityTable::refIsSet(ref)) {
    return raise_script_primitive_error("get-entity-definition", filled("Entity %s is not defined", name).c_str());
  }
  // A placeholder of the table stands for the default entity.
  if (table.refIsLocal(ref) && table.refIsUndefined(ref) && table.defaultIndex() != kNoEntry) {
    ref = table.refForIndex(table.defaultIndex());
  }
  GcBracket bracket;
  ListBuilder answer;
  // Read after the switch to the default entity, so a placeholder reports the default's kind,
  // texts and comment.
  const int kind = table.refKind(ref);
  if (kind == EntityTable::Undefined) {
    answer.add(intern("UNDEFINED"));
    answer.add(Pfalse);
    answer.add(Pfalse);
    return answer.list();
  }
  answer.add(intern(entity_kind_name(kind)));
  if (kind == 1 || kind == 2) {
    answer.add(text_or_false(table.refSystemId(ref)));
    answer.add(text_or_false(table.refPublicId(ref)));
  } else if (kind >= 3 && kind <= 5) {
    answer.add(text_or_false(table.refSystemId(ref)));
    answer.add(text_or_false(table.refPublicId(ref)));
    std::string notation = table.refNotation(ref);
    if (!notation.empty()) answer.add(make_cstring(notation.c_str()));
  } else if (kind >= 6 && kind <= 13) {
    answer.add(text_or_false(table.refText(ref)));
  } else {
    // Reached for kinds outside 1 to 13, which entity_kind_name has already answered as UNKNOWN.
    answer.add(Pfalse);
  }
  answer.add(text_or_false(table.refComment(ref)));
  return answer.list();
}

Cell* parameter_entity_list(const NameDictionary& dictionary) {
  GcBracket bracket;
  ListBuilder names;
  for (uint16_t id = dictionary.first(); dictionary.isValidIndex(id); id = dictionary.next(id)) {
    names.add(make_cstring(dictionary.nameAt(id)));
  }
  return names.list();
}

Cell* parameter_entity_defined(const NameDictionary& dictionary, const char* name) {
  return dictionary.isValidIndex(dictionary.indexOf(name)) ? Ptrue : Pfalse;
}

namespace {
// Folds any index the dictionary does not accept into kNoEntry, so the callers have one value to
// test.
uint16_t parameter_entity(const NameDictionary& dictionary, const char* name) {
  const uint16_t id = dictionary.indexOf(name);
  return dictionary.isValidIndex(id) ? id : kNoEntry;
}
Cell* no_parameter_entity(const char* primitive, const char* name) {
  return raise_script_primitive_error(primitive, filled("Parameter entity %s is not defined.", name).c_str());
}
}  // namespace

Cell* parameter_entity_text(const NameDictionary& dictionary, const char* name) {
  const uint16_t id = parameter_entity(dictionary, name);
  if (id == kNoEntry) return no_parameter_entity("get-parameter-entity-text", name);
  // An entry without text carries status bits in its value instead. The low five bits are kept for
  // the keywords, so a value of 0x25 is read as 0x05.
  if (dictionary.hasText(id)) return make_cstring(dictionary.text(id));
  // A marked-section keyword entity: its status bits as keywords.
  std::string keywords = ms_status_keywords(static_cast<uint16_t>(dictionary.entryValue(id) & 0x1F));
  return make_cstring(keywords.c_str());
}

Cell* parameter_entity_comment(const NameDictionary& dictionary, const char* name) {
  const uint16_t id = parameter_entity(dictionary, name);
  if (id == kNoEntry) return no_parameter_entity("get-parameter-entity-comment", name);
  // A missing comment answers an empty string here, while entity_definition answers #f for one.
  const char* comment = dictionary.comment(id);
  return make_cstring(comment ? comment : "");
}

Cell* notation_list(const EntityStore& notations) {
  GcBracket bracket;
  ListBuilder names;
  for (uint16_t id = notations.first(); notations.isValid(id); id = notations.next(id)) {
    names.add(make_cstring(notations.nameAt(id)));
  }
  return names.list();
}

Cell* notation_defined(const EntityStore& notations, const char* name) {
  return notations.isValid(notations.find(name)) ? Ptrue : Pfalse;
}

Cell* notation_definition(const EntityStore& notations, const char* name) {
  const uint16_t id = notations.find(name);
  if (!notations.isValid(id)) {
    return raise_script_primitive_error("get-notation-definition", filled("notation %s is not defined", name).c_str());
  }
  GcBracket bracket;
  ListBuilder answer;
  // The name is taken from the store's record, not from the argument. Missing texts hold their
  // places as #f, so the list has five items and the origin is the fifth.
  answer.add(make_cstring(notations.nameAt(id)));
  answer.add(text_or_false(notations.text3At(id)));
  answer.add(text_or_false(notations.text2At(id)));
  answer.add(text_or_false(notations.text1At(id)));
  static const char* const kOrigins[] = {"undefined", "rules", "document"};
  const int origin = notations.kindAt(id);
  // The origin code indexes the three names; a code outside 0 to 2 answers the empty list in its
  // place.
  answer.add(origin >= 0 && origin <= 2 ? intern(kOrigins[origin]) : Pnil);
  return answer.list();
}

}  // namespace declaration_queries
