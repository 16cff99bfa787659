/*
 * Puts recording import and entity hooks behind the SGML parser, so that a test can feed it
 * declarations and then inspect what was defined. The hooks are plain functions with no host
 * argument, so they reach the current host through the static active pointer, which the
 * constructor sets before it installs them. Parsing a subset or a prolog calls them, and they fill
 * the host's map and lists, which the test reads afterwards. The text of an external entity is
 * fetched at lookup, through the parser's import hooks.
 */
#include "tests/sgml/decl_test_host.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "libnvlocal/format_message.h"
#include "sgml/parser_hook_defaults.h"
#include "sgml/sgml_messages.h"

// Null again once a host is destroyed, so keep just one host alive at a time.
DeclTestHost* DeclTestHost::active = nullptr;

namespace {

// Returns null for a name already defined, and the callers then change nothing. The parameter flag
// is part of the key, so a parameter entity and a general entity may share a name. The returned
// pointer stays valid as more are added, since map nodes do not move.
DefinedEntity* add(const char* name, bool parameter, int kind) {
  auto key = std::make_pair(std::string(name), parameter);
  auto& map = DeclTestHost::active->entities;
  if (map.count(key)) return nullptr;  // the first definition wins
  DeclTestHost::active->order.push_back(key);
  DefinedEntity& e = map[key];
  e.name = name;
  e.parameter = parameter;
  e.kind = kind;
  return &e;
}

void defineText(const char* name, int parameter, const char* text) {
  if (DefinedEntity* e = add(name, parameter != 0, entity_kind::kText)) e->text = text;
}

void defineData(const char* name, int parameter, const char* text, int kind) {
  if (DefinedEntity* e = add(name, parameter != 0, kind)) e->text = text;
}

void defineExternal(const char* name, const char* publicId, const char* systemId, const char* notation, int kind,
                    int parameter) {
  DefinedEntity* e = add(name, parameter != 0, kind);
  if (!e) return;
  // A null identifier is stored as "" and becomes null again through orNull at lookup, so an empty
  // identifier reads back as absent too.
  e->publicId = publicId ? publicId : "";
  e->systemId = systemId ? systemId : "";
  e->notation = notation ? notation : "";
}

void declarationComment(const char* text) { DeclTestHost::active->comments.emplace_back(text); }

const char* orNull(const std::string& s) { return s.empty() ? nullptr : s.c_str(); }

void openExternal(EntityDescription* d);

EntityDescription* lookup(const char* name, int parameter) {
  auto& map = DeclTestHost::active->entities;
  auto it = map.find({name, parameter != 0});
  if (it == map.end()) return nullptr;
  DefinedEntity& e = it->second;
  EntityDescription& d = e.description;
  // Rebuilt at each lookup and kept inside the entity, because its pointers refer to the entity's
  // own strings. A second lookup of the same entity overwrites the first result.
  d = EntityDescription{};
  d.name = e.name.c_str();
  d.kind = e.kind;
  d.parameter = e.parameter;
  d.publicId = orNull(e.publicId);
  d.systemId = orNull(e.systemId);
  d.notation = orNull(e.notation);
  if (e.kind >= entity_kind::kText) {
    d.text = e.text.data();
    d.length = static_cast<std::int32_t>(e.text.size());
  }
  // An external text is read as it is looked up (the parser takes it).
  if (e.kind == entity_kind::kExternalText) openExternal(&d);
  return &d;
}

void openExternal(EntityDescription* d) {
  SgmlParser& p = sgml_parser();
  const char* mapped = p.callHook(parser_hooks().import.mapExternalId, 1, d->publicId, d->systemId);
  std::string file = mapped ? mapped : "";
  char* text = nullptr;
  long length = p.callHook(parser_hooks().import.openExternalFile, 1, &text, file.c_str());
  // When the mapped name gave no text, the system identifier is tried as it stands, unless it is
  // the very name just tried.
  if (!text && d->systemId && file != d->systemId)
    length = p.callHook(parser_hooks().import.openExternalFile, 1, &text, d->systemId);
  // On failure the external flag stays unset, but lookup still returns the description rather than
  // null.
  if (!text) {
    p.sgmlError(sgml_err::kGeneralError,
                format_message_string("Couldn't read file \"%1$s\" for external entity \"%2$s\".",
                                      {file, d->name ? d->name : ""}));
    return;
  }
  d->text = text;
  d->length = static_cast<std::int32_t>(length);
  d->external = 1;
}

int loadRules(const char* name, const char* publicId, const char* systemId) {
  // Nulls are recorded as "", so hasName is what tells a missing name from an empty one.
  DeclTestHost::active->rulesRequests.push_back(
      {name != nullptr, name ? name : "", publicId ? publicId : "", systemId ? systemId : ""});
  // Rules for a named document type hold at least its element.
  if (name) sgml_parser().rules().lookupOrCreateElement(name);
  return 1;
}

int answerCompiledRules(const char* name, const char* publicId, const char* systemId) {
  int answer = DeclTestHost::active->compiledRules;
  return answer < 0 ? hook_defaults::isCompiledRules(name, publicId, systemId) : answer;
}

}  // namespace

DeclTestHost::DeclTestHost(bool strict, int filterAnswer, int compiled, bool ownEntities)
    : SgmlTestHost(strict, filterAnswer), compiledRules(compiled) {
  active = this;
  parser_hooks().import.loadRulesForDoctype = loadRules;
  parser_hooks().import.isCompiledRules = answerCompiledRules;
  // The two import hooks above are replaced in either case; the entity hooks below keep their
  // present values when the test wants the parser's own manager.
  if (!ownEntities) return;
  EntityManagerFunctions& e = parser_hooks().entities;
  e.defineTextEntity = defineText;
  e.defineEntity = defineData;
  e.defineExternalEntity = defineExternal;
  e.entityDeclarationComment = declarationComment;
  e.lookupEntity = lookup;
  e.openExternalEntity = openExternal;
}

DeclTestHost::~DeclTestHost() {
  // Done while active is still set, because a recording hook called from here would dereference
  // it.
  parser().sgmlEndParse();
  active = nullptr;
}

bool DeclTestHost::subset(const std::string& text) {
  input(text);
  return run([&] { parser().parseDeclarationSubset(']'); });
}

bool DeclTestHost::prolog(const std::string& text) {
  input(text);
  return run([&] {
    SgmlParser& p = parser();
    // The result is ignored because the declaration is optional; the prolog is then read from the
    // same input.
    p.parseSgmlDeclaration();
    p.parseProlog();
  });
}

const DefinedEntity* DeclTestHost::entity(const std::string& name, bool parameter) const {
  auto it = entities.find({name, parameter});
  return it == entities.end() ? nullptr : &it->second;
}

int DeclTestHost::element(const char* name) {
  return parser().callHook(parser_hooks().elements.elementIndex, name, 0);
}

std::string fileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  // An absent file and an empty one give the same result.
  if (!file) return "";
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}
