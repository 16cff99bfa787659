// The declaration queries that script classes share over rules tables:
// the element and attribute-definition questions asked of element rules,
// answered with the keyword symbols scripts compare against.  An
// `sgml-rules` object asks them of its rules; a document window asks the
// same of its document's own tables.
//
// Each reports its errors as the error value under the primitive name the
// caller gives, so a script sees the method it called.
#pragma once

#include "libpsi/cell.h"

class EditableRules;
class EntityStore;
class EntityTable;
class EntitySetList;
class NameDictionary;

namespace declaration_queries {

// #t for a name of a declared element (not a pseudo-element).
Cell* element_defined(const EditableRules& rules, const char* name);
// The element names in index order.
Cell* element_list(const EditableRules& rules);
// The content-type symbol; #f for a code the table does not name.
Cell* element_content_type(const EditableRules& rules, const char* name, const char* primitive);
// #t when the element declares the attribute.
Cell* has_attribute(const EditableRules& rules, const char* element, const char* attribute, const char* primitive);
// The attribute's definition index in the rules.
Cell* attribute_id(const EditableRules& rules, const char* element, const char* attribute, const char* primitive);
// One list per attribute definition of the element: name, declared value,
// default; the empty list for an element without attributes.
Cell* attribute_definition_list(const EditableRules& rules, const char* element, const char* primitive);

// ---- general entities ----
// #t when a reference is found for the name (the table, else its sets).
Cell* entity_defined(EntityTable& table, const char* name);
// The names of every entity of the sets' scope, without "#DEFAULT".
Cell* entity_list(EntityTable& table, EntitySetList& sets);
// (kind fields... comment), or (UNDEFINED #f #f) for an undefined one.
Cell* entity_definition(EntityTable& table, const char* name);

// ---- parameter entities (the dictionary's own entries) ----
Cell* parameter_entity_list(const NameDictionary& dictionary);
Cell* parameter_entity_defined(const NameDictionary& dictionary, const char* name);
Cell* parameter_entity_text(const NameDictionary& dictionary, const char* name);
Cell* parameter_entity_comment(const NameDictionary& dictionary, const char* name);

// ---- notations ----
Cell* notation_list(const EntityStore& notations);
Cell* notation_defined(const EntityStore& notations, const char* name);
// (name third second first origin), missing texts as #f.
Cell* notation_definition(const EntityStore& notations, const char* name);

}  // namespace declaration_queries
