/*
 * Lets scripts open a set of compiled SGML rules and query its elements, attributes, entities and
 * notations. A ScriptRules object holds rules obtained from the registry, along with lookup tables
 * set up from them, and gives the rules back when it is destroyed. construct builds one for a
 * script instance and forRules builds one from native code; both link it into a list of live
 * objects. The m_ functions receive that object as a plain pointer, read their names with
 * read_names and pass the question to declaration_queries. The class table at the end ties them to
 * their script names.
 */
#include "scripting/script_rules.h"

#include <cstdio>
#include <string>

#include "libnvlocal/catch_frame.h"
#include "libpsi/arg_cursor.h"
#include "libpsi/cons.h"
#include "libpsi/errs.h"
#include "libpsi/gcprot.h"
#include "libpsi/psioop.h"
#include "libpsi/script_twin.h"
#include "libpsi/util.h"
#include "scripting/declaration_queries.h"
#include "scripting/script_class_support.h"
#include "sgml/compiled_rules.h"
#include "sgml/entity_set_list.h"
#include "sgml/rules_identifier.h"
#include "sgml/rules_registry.h"

namespace {
// Head of the list of live objects, newest first, chained through next_. The constructor and
// destructor keep it up to date.
ScriptRules* g_first = nullptr;
}  // namespace

// The object joins the list even when `rules` is null; its tables then stay unattached, and the
// destructor skips the release.
ScriptRules::ScriptRules(CompiledRules* rules) : rules_(rules), next_(g_first) {
  g_first = this;
  if (!rules_) return;
  entities_.setEntitySets(&rules_->entitySets(), rules_->entitySets().parent());
  parameterEntities_.setFallback(&rules_->parameterEntities());
  // Unlike the two entity tables, which are pointed at the rules' own data, the notations are
  // brought into this object's table, and the destructor has nothing to detach for them.
  notations_.importFromRules(*rules_);
}

ScriptRules::~ScriptRules() {
  // The tables point into the rules, which the release may delete.
  entities_.attachEntitySets(nullptr, nullptr);
  // Both tables must let go before the release on the next line, or they would be left pointing
  // into deleted rules.
  parameterEntities_.setFallback(nullptr);
  if (rules_) rules_registry().release(rules_);
  // `link` points at the pointer that leads to the current object, so the head needs no special
  // case. With C, B, A in the list and B being destroyed, the loop stops at C's next_ and sets it
  // to A.
  for (ScriptRules** link = &g_first; *link; link = &(*link)->next_) {
    if (*link == this) {
      *link = next_;
      break;
    }
  }
  // Comes after the unlinking, so the object can no longer be found through first() while its
  // script side is taken down.
  script_class::destroy_twin(*this);
}

ScriptRules* ScriptRules::first() { return g_first; }

ScriptRules* ScriptRules::forRules(CompiledRules& rules) {
  // Asks the registry again by identifier instead of wrapping the caller's reference, so the
  // object has rules of its own to release and does not give back the caller's.
  auto* object = new ScriptRules(rules_registry().rulesForIdentifier(rules.identifier(), true));
  // Here the script instance is made for the native object; in construct the instance already
  // exists and setMe binds to it.
  object->makeMeSelf();
  return object;
}

// "public system", a missing identifier shown as two double quotes.
const char* ScriptRules::describe() {
  if (!rules_) return nullptr;
  const char* publicId = rules_->identifier().publicId();
  const char* systemId = rules_->identifier().systemId();
  auto shown = [](const char* text) { return text && *text ? text : "\"\""; };
  // The text goes into a buffer inside the object, so the next describe() overwrites it, and a
  // text too long for the buffer is cut. With public identifier "P" and no system identifier it
  // reads: P "".
  std::snprintf(description_, sizeof description_, "%s %s", shown(publicId), shown(systemId));
  return description_;
}

namespace {

ScriptRules& rules_of(void* object) { return *static_cast<ScriptRules*>(object); }
// Needs an object that has rules, since the pointer is followed unchecked. construct keeps to this
// by raising an error when nothing was opened.
const EditableRules& elements_of(void* object) { return rules_of(object).rules()->elementRules(); }

// The format may use fewer than three %s, because printf ignores surplus arguments. The result is
// cut at 767 characters, so a very long file name shortens the message but cannot overrun the
// buffer.
std::string filled(const char* format, const char* a, const char* b = "", const char* c = "") {
  char text[768];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

// Asks the registry inside a catch frame: its failures (a file that
// cannot be read, rules not found) count as nothing opened.
template <class Open>
CompiledRules* open_quietly(Open open) {
  // Changed inside the frame through a reference. On failure it is set back to null and the
  // pending failure is cleared, so that construct can raise its own message in place of the
  // registry's.
  CompiledRules* rules = nullptr;
  catch_frame([&] { rules = open(); }, [&] {
    rules = nullptr;
    set_pending_failure(nullptr);
  });
  return rules;
}

constexpr char kNew[] = "sgml-rules::new";

// Form 1: a rules-file name.  Form 2: a list of the document type name
// and the public and system identifiers.
Cell* construct(void* instance, Cell* args) {
  if (!is_pair(args) || (!is_pair(car(args)) && !is_string_like(car(args)))) {
    // Neither form: the cursor's own error for a missing or wrong name.
    ArgCursor cursor("sgml-rules:constructor", args);
    // Called for the error it records, so the string itself is ignored.
    cursor.getString();
    return BAD;
  }
  Cell* first = car(args);
  CompiledRules* rules = nullptr;
  if (is_string_like(first)) {
    // Built from the byte count, so it does not rely on a terminator in the script string, and the
    // copy is still there for the error message.
    std::string name(string_bytes(first), static_cast<size_t>(string_length(first)));
    rules = open_quietly([&] { return rules_registry().rulesFromFile(name.c_str(), true); });
    if (!rules) return raise_script_primitive_error(kNew, filled("Could not open rules file %s.", name.c_str()).c_str());
  } else {
    // This cursor runs over the inner list, not the constructor's arguments, so finish() checks
    // for extra elements after the three identifiers.
    ArgCursor cursor("sgml-rules:constructor", first);
    const char* typeName = cursor.getString();
    const char* publicId = cursor.getString();
    const char* systemId = cursor.getString();
    cursor.finish();
    // A missing or wrong element shows up as a null pointer or a pending failure. Either way the
    // cursor has the error, and nothing is opened.
    if (failure_pending() || !typeName || !publicId || !systemId) return BAD;
    // Copied so that the texts stay valid while the registry searches and reads files, and
    // afterwards for the error message.
    std::string type(typeName), pub(publicId), sys(systemId);
    rules = open_quietly([&] { return rules_registry().findRulesFile(type.c_str(), pub.c_str(), sys.c_str(), true); });
    if (!rules) {
      return raise_script_primitive_error(
          kNew, filled("Could not open rules with DT Name %s, external ID %s, %s", type.c_str(), pub.c_str(), sys.c_str())
                    .c_str());
    }
  }
  auto* object = new ScriptRules(rules);
  object->setMe(static_cast<Cell*>(instance));
  // This is the native object's address in the shape of a Cell pointer, not a script value. The
  // methods later get it back as their `object` argument.
  return reinterpret_cast<Cell*>(object);
}

// Reads the method's name arguments; null when they are not strings (the
// cursor has then recorded the error).
struct Names {
  const char* first = nullptr;
  const char* second = nullptr;
};

// With a count of 1 the second name stays null. Any pending failure empties both names, so callers
// need to test just the first one, even when they asked for two.
Names read_names(const char* primitive, Cell* args, int count) {
  ArgCursor cursor(primitive, args);
  Names names;
  names.first = cursor.getString();
  if (count > 1) names.second = cursor.getString();
  cursor.finish();
  if (failure_pending()) return {};
  return names;
}

Cell* m_get_dtd_identifier(void* object, Cell*) {
  CompiledRules* rules = rules_of(object).rules();
  if (!rules) return Pfalse;
  const RulesIdentifier& id = rules->identifier();
  // A missing part becomes an empty string, so the list has three elements whatever the rules
  // leave out.
  auto text = [](const char* t) { return make_cstring(t ? t : ""); };
  GcBracket bracket;
  // The list is built from its tail: the system identifier first, then the public one, and last
  // the document type name at the front. Each intermediate cell is protected because the next
  // make_cstring or cons may start a collection.
  Cell* system = text(id.systemId());
  protect(system);
  Cell* list = cons(system, Pnil);
  protect(list);
  list = cons(text(id.publicId()), list);
  protect(list);
  return cons(text(id.docTypeName()), list);
}

Cell* m_element_defined(void* object, Cell* args) {
  // This pattern repeats in the methods below: read the names, answer BAD if the read failed, and
  // otherwise let declaration_queries produce the answer.
  Names names = read_names("sgml-rules:element-defined?", args, 1);
  if (!names.first) return BAD;
  return declaration_queries::element_defined(elements_of(object), names.first);
}

Cell* m_get_element_list(void* object, Cell*) { return declaration_queries::element_list(elements_of(object)); }

Cell* m_get_element_content_type(void* object, Cell* args) {
  constexpr char kName[] = "sgml-rules:get-element-content-type";
  Names names = read_names(kName, args, 1);
  if (!names.first) return BAD;
  return declaration_queries::element_content_type(elements_of(object), names.first, kName);
}

Cell* m_has_attribute(void* object, Cell* args) {
  // Passed to the cursor and again to the query, so errors found at either stage can carry the
  // same method name.
  constexpr char kName[] = "sgml-rules:has-attribute?";
  Names names = read_names(kName, args, 2);
  if (!names.first) return BAD;
  return declaration_queries::has_attribute(elements_of(object), names.first, names.second, kName);
}

Cell* m_get_attribute_id(void* object, Cell* args) {
  constexpr char kName[] = "sgml-rules:get-attribute-id";
  Names names = read_names(kName, args, 2);
  if (!names.first) return BAD;
  return declaration_queries::attribute_id(elements_of(object), names.first, names.second, kName);
}

Cell* m_get_attribute_definition_list(void* object, Cell* args) {
  Names names = read_names("sgml-rules:get-attribute-definition-list", args, 1);
  if (!names.first) return BAD;
  return declaration_queries::attribute_definition_list(elements_of(object), names.first,
                                                        "sgml-rules::get-attribute-definition-lst");
}

Cell* m_entity_defined(void* object, Cell* args) {
  Names names = read_names("sgml-rules:entity-defined?", args, 1);
  if (!names.first) return BAD;
  return declaration_queries::entity_defined(rules_of(object).entities(), names.first);
}

Cell* m_get_entity_list(void* object, Cell*) {
  ScriptRules& rules = rules_of(object);
  // Needs both the object's entity table and the entity sets of the rules themselves, so the
  // object must have rules here too.
  return declaration_queries::entity_list(rules.entities(), rules.rules()->entitySets());
}

Cell* m_get_entity_definition(void* object, Cell* args) {
  Names names = read_names("sgml-rules:get-entity-definition", args, 1);
  if (!names.first) return BAD;
  return declaration_queries::entity_definition(rules_of(object).entities(), names.first);
}

Cell* m_get_parameter_entity_list(void* object, Cell*) {
  // The table falls back on the parameter entities of the rules, a link made in the constructor,
  // so no rules are passed separately.
  return declaration_queries::parameter_entity_list(rules_of(object).parameterEntities());
}

Cell* m_parameter_entity_defined(void* object, Cell* args) {
  Names names = read_names("sgml-rules:parameter-entity-defined?", args, 1);
  if (!names.first) return BAD;
  return declaration_queries::parameter_entity_defined(rules_of(object).parameterEntities(), names.first);
}

Cell* m_get_parameter_entity_text(void* object, Cell* args) {
  Names names = read_names("sgml-rules:get-parameter-entity-text", args, 1);
  if (!names.first) return BAD;
  return declaration_queries::parameter_entity_text(rules_of(object).parameterEntities(), names.first);
}

Cell* m_get_parameter_entity_comment(void* object, Cell* args) {
  Names names = read_names("sgml-rules:get-parameter-entity-comment", args, 1);
  if (!names.first) return BAD;
  return declaration_queries::parameter_entity_comment(rules_of(object).parameterEntities(), names.first);
}

// Reads the object's own notation table, filled when the object was built, so the rules are not
// consulted again.
Cell* m_get_notation_list(void* object, Cell*) { return declaration_queries::notation_list(rules_of(object).notations()); }

Cell* m_notation_defined(void* object, Cell* args) {
  Names names = read_names("sgml-rules:notation-defined?", args, 1);
  if (!names.first) return BAD;
  return declaration_queries::notation_defined(rules_of(object).notations(), names.first);
}

Cell* m_get_notation_definition(void* object, Cell* args) {
  Names names = read_names("sgml-rules:get-notation-definition", args, 1);
  if (!names.first) return BAD;
  return declaration_queries::notation_definition(rules_of(object).notations(), names.first);
}

// One line per method: name, argument count, flags, function.
NativeMethodEntry methods[] = {
    {"entity-defined?", 1, 0, m_entity_defined, nullptr},
    {"get-entity-list", 0, 0, m_get_entity_list, nullptr},
    {"get-entity-definition", 1, 0, m_get_entity_definition, nullptr},
    {"get-parameter-entity-list", 0, 0, m_get_parameter_entity_list, nullptr},
    {"parameter-entity-defined?", 1, 0, m_parameter_entity_defined, nullptr},
    {"get-parameter-entity-text", 1, 0, m_get_parameter_entity_text, nullptr},
    {"get-parameter-entity-comment", 1, 0, m_get_parameter_entity_comment, nullptr},
    {"get-notation-list", 0, 0, m_get_notation_list, nullptr},
    {"notation-defined?", 1, 0, m_notation_defined, nullptr},
    {"get-notation-definition", 1, 0, m_get_notation_definition, nullptr},
    {"get-dtd-identifier", 0, 0, m_get_dtd_identifier, nullptr},
    {"element-defined?", 1, 0, m_element_defined, nullptr},
    {"get-element-list", 0, 0, m_get_element_list, nullptr},
    {"get-element-content-type", 1, 0, m_get_element_content_type, nullptr},
    {"has-attribute?", 2, 0, m_has_attribute, nullptr},
    {"get-attribute-id", 2, 0, m_get_attribute_id, nullptr},
    {"get-attribute-definition-list", 1, 0, m_get_attribute_definition_list, nullptr},
};

// The constructor is entered with -1 arguments because construct checks its own list and accepts
// either form. The method count is computed from the array, so a new line in `methods` is picked
// up without another change.
NativeClassTable rules_class = {"sgml-rules",
                                {"sgml-rules:constructor", -1, 0, construct, nullptr},
                                script_class::destroy_when_collected<ScriptRules>,
                                script_class::mark_native<ScriptRules>,
                                script_class::describe_native<ScriptRules>,
                                nullptr,
                                static_cast<int>(sizeof methods / sizeof methods[0]),
                                methods,
                                nullptr};

const char* const kHeader[] = {"SLRules", "1.8", "1.3", nullptr};

}  // namespace

// The class is the only thing this module brings: the primitive slot is null, and scripts reach
// the queries through instances of sgml-rules.
const ModuleDescriptor rules_module = {kHeader, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &rules_class};
