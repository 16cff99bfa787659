// The declaration queries of a script document window on its document's
// own tables, its rules and its validity.
#include <cstdint>
#include <string>

#include "document/model/document.h"
#include "document/model/entity_store.h"
#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/util.h"
#include "scripting/declaration_queries.h"
#include "scripting/kw_doc_view.h"
#include "scripting/kw_document_methods.h"
#include "scripting/script_rules.h"
#include "sgml/compiled_rules.h"
#include "sgml/editable_rules.h"
#include "sgml/entity_set_list.h"
#include "sgml/entity_table.h"
#include "sgml/name_dictionary.h"

namespace kw_methods {

namespace {

// Answers script queries by taking the name arguments off the call, finding the window's document
// or its compiled rules, and handing the matching table to declaration_queries, which works out
// the answer. Arguments are checked first, so a malformed call gives BAD whether or not there is a
// document. After that a missing document or missing rules is an ordinary case: the queries that
// take a name answer #f and those that list declarations answer nil. Nothing is kept here between
// calls, and set_valid is the one method that asks the document for a change.
Cell* truth(bool on) { return on ? Ptrue : Pfalse; }

// The string arguments of a query; false with the cursor's error recorded.
bool names(const char* primitive, Cell* args, const char** first, const char** second = nullptr) {
  ArgCursor cursor(primitive, args);
  *first = cursor.getString();
  if (second) *second = cursor.getString();
  cursor.finish();
  // Tested after finish(), so an error from any cursor step counts, including one finish() itself
  // raises. The null tests catch a string that is absent without a recorded failure. The callers
  // may use the pointers only when this is true.
  return !failure_pending() && *first && (!second || *second);
}

Document* document_of(void* object) { return view_of(object).document(); }

// Null both for a window without a document and for a document without rules; callers cannot tell
// the two apart and give one answer for both.
CompiledRules* rules_of(void* object) {
  Document* document = document_of(object);
  return document ? document->rules() : nullptr;
}

// Runs the query on the document with the one name argument; #f without
// a document.
template <class Query>
Cell* on_name(void* object, Cell* args, const char* primitive, Query query) {
  const char* name = nullptr;
  if (!names(primitive, args, &name)) return BAD;
  Document* document = document_of(object);
  // The query gets a reference, so the lambdas passed in need no null check of their own.
  return document ? query(*document, name) : Pfalse;
}

// The same on the element rules (#f without rules).
template <class Query>
Cell* on_element(void* object, Cell* args, const char* primitive, Query query) {
  const char* name = nullptr;
  if (!names(primitive, args, &name)) return BAD;
  CompiledRules* rules = rules_of(object);
  // The query sees the element rules only, not the CompiledRules around them.
  return rules ? query(rules->elementRules(), name) : Pfalse;
}

// The table's own live entry for the name; kNone for none.
uint16_t local_entry(EntityTable& table, const char* name) {
  uint16_t entry = table.indexOf(name);
  // An index from the lookup is not enough by itself: it must also pass the validity check.
  // Folding every other outcome into kNone gives the callers a single value to test.
  return table.isValidIndex(entry) ? entry : EntityTable::kNone;
}

}  // namespace

// ---- general entities ----

Cell* entity_defined(void* object, Cell* args) {
  return on_name(object, args, "kw-document:entity-defined?", [](Document& document, const char* name) {
    return declaration_queries::entity_defined(document.entities(), name);
  });
}

Cell* local_entity(void* object, Cell* args) {
  return on_name(object, args, "kw-document:local-entity?", [](Document& document, const char* name) {
    EntityTable& table = document.entities();
    uint16_t entry = local_entry(table, name);
    // The kNone test has to stay first, because the table may be asked about an entry only once it
    // is known to be valid.
    return truth(entry != EntityTable::kNone && table.isLocal(entry));
  });
}

Cell* active_entity(void* object, Cell* args) {
  return on_name(object, args, "kw-document:active-entity?", [](Document& document, const char* name) {
    EntityTable& table = document.entities();
    uint16_t entry = local_entry(table, name);
    // A declared entity with a count of 0 answers #f, and so does an undeclared name. A script
    // that must tell them apart needs get_entity_ref_count.
    return truth(entry != EntityTable::kNone && table.useCount(entry) > 0);
  });
}

Cell* get_entity_ref_count(void* object, Cell* args) {
  return on_name(object, args, "kw-document:get-entity-ref-count", [](Document& document, const char* name) {
    EntityTable& table = document.entities();
    uint16_t entry = local_entry(table, name);
    // #f is kept for a name without an entry, so an answer of 0 means the entity is there but has
    // no uses.
    return entry == EntityTable::kNone ? Pfalse : make_fixnum(static_cast<int32_t>(table.useCount(entry)));
  });
}

Cell* get_entity_list(void* object, Cell*) {
  Document* document = document_of(object);
  if (!document) return Pnil;
  // The document's own declarations: no entity set joins the scope.
  EntitySetList none;
  return declaration_queries::entity_list(document->entities(), none);
}

Cell* get_entity_definition(void* object, Cell* args) {
  return on_name(object, args, "kw-document:get-entity-definition", [](Document& document, const char* name) {
    return declaration_queries::entity_definition(document.entities(), name);
  });
}

// ---- parameter entities and notations ----

Cell* get_parameter_entity_list(void* object, Cell*) {
  Document* document = document_of(object);
  return document ? declaration_queries::parameter_entity_list(document->parameterEntities()) : Pnil;
}

Cell* parameter_entity_defined(void* object, Cell* args) {
  return on_name(object, args, "kw-document:parameter-entity-defined?", [](Document& document, const char* name) {
    return declaration_queries::parameter_entity_defined(document.parameterEntities(), name);
  });
}

Cell* get_parameter_entity_text(void* object, Cell* args) {
  return on_name(object, args, "kw-document:get-parameter-entity-text", [](Document& document, const char* name) {
    return declaration_queries::parameter_entity_text(document.parameterEntities(), name);
  });
}

Cell* get_parameter_entity_comment(void* object, Cell* args) {
  return on_name(object, args, "kw-document:get-parameter-entity-comment",
                 [](Document& document, const char* name) {
                   return declaration_queries::parameter_entity_comment(document.parameterEntities(), name);
                 });
}

Cell* get_notation_list(void* object, Cell*) {
  Document* document = document_of(object);
  return document ? declaration_queries::notation_list(document->notations()) : Pnil;
}

Cell* notation_defined(void* object, Cell* args) {
  return on_name(object, args, "kw-document:notation-defined?", [](Document& document, const char* name) {
    return declaration_queries::notation_defined(document.notations(), name);
  });
}

Cell* get_notation_definition(void* object, Cell* args) {
  return on_name(object, args, "kw-document:get-notation-definition", [](Document& document, const char* name) {
    return declaration_queries::notation_definition(document.notations(), name);
  });
}

// ---- elements and rules ----

Cell* get_dtd_identifier(void* object, Cell*) {
  CompiledRules* rules = rules_of(object);
  if (!rules) return Pfalse;
  const RulesIdentifier& id = rules->identifier();
  // An absent identifier becomes an empty string, so the list has three elements whatever the
  // rules carry and a script can pick them by position.
  auto text = [](const char* t) { return make_cstring(t ? t : ""); };
  // Each string and pair made below may set off a collection. The part built so far must therefore
  // be protected, and protected again after each cons, because `list` then names a new cell.
  GcBracket bracket;
  // Built from the tail forwards: the system id goes in first and ends up last, so the script sees
  // document type name, public id, system id.
  Cell* list = cons(text(id.systemId()), Pnil);
  protect(list);
  list = cons(text(id.publicId()), list);
  protect(list);
  return cons(text(id.docTypeName()), list);
}

Cell* element_defined(void* object, Cell* args) {
  return on_element(object, args, "kw-document:element-defined?", [](const EditableRules& rules, const char* name) {
    return declaration_queries::element_defined(rules, name);
  });
}

Cell* get_element_list(void* object, Cell*) {
  CompiledRules* rules = rules_of(object);
  // No rules and rules without elements may look alike to the script, since the first case answers
  // nil rather than #f.
  return rules ? declaration_queries::element_list(rules->elementRules()) : Pnil;
}

Cell* get_element_content_type(void* object, Cell* args) {
  // Named once because both the argument check and the query itself take the primitive's name;
  // has_attribute does the same.
  constexpr char kName[] = "kw-document:get-element-content-type";
  return on_element(object, args, kName, [&](const EditableRules& rules, const char* name) {
    return declaration_queries::element_content_type(rules, name, kName);
  });
}

Cell* has_attribute(void* object, Cell* args) {
  constexpr char kName[] = "kw-document:has-attribute?";
  const char* element = nullptr;
  const char* attribute = nullptr;
  // on_element reads a single name, so the two-name form repeats its steps here: arguments, then
  // rules, then the query. The element comes before the attribute in the call.
  if (!names(kName, args, &element, &attribute)) return BAD;
  CompiledRules* rules = rules_of(object);
  return rules ? declaration_queries::has_attribute(rules->elementRules(), element, attribute, kName) : Pfalse;
}

// Each call makes a new object on the rules the registry holds for the
// document's rules identifier.
Cell* get_sgml_rules(void* object, Cell*) {
  CompiledRules* rules = rules_of(object);
  if (!rules) return Pfalse;
  ScriptRules* made = ScriptRules::forRules(*rules);
  // Either no object was made or the object has no cell to hand out; both give the same #f as
  // missing rules, so a script has one test to make.
  return made && made->getMe() ? made->getMe() : Pfalse;
}

Cell* rules_checking_on(void* object, Cell*) {
  Document* document = document_of(object);
  // A window without a document counts as mode 0 and so answers #f. Of the modes only 1 and 2 are
  // on; a mode of 3, for instance, would answer #f too.
  int mode = document ? document->checkingMode() : 0;
  return truth(mode == 1 || mode == 2);
}

Cell* valid(void* object, Cell*) {
  Document* document = document_of(object);
  return truth(document && document->validated());
}

Cell* set_valid(void* object, Cell* args) {
  ArgCursor cursor("kw-document:set-valid", args);
  bool on = cursor.getBool();
  cursor.finish();
  if (failure_pending()) return BAD;
  Document* document = document_of(object);
  // The answer is what setValidated() returned, not the value of `on`, so clearing the flag does
  // not by itself mean #f. Without a document the flag goes nowhere and the answer is #f.
  return truth(document && document->setValidated(on));
}

}  // namespace kw_methods
