// Fuzzes the markup declaration readers: the first byte chooses
// strictness, whether errors abandon the parse and whether the text is a
// declaration subset or a whole prolog; the rest is the text.  Entities
// live in memory; no file is ever opened.  Afterwards the rule tables and
// the input stack must be consistent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "sgml/sgml_parser.h"
#include "tests/fuzz/sgml_fuzz_host.h"

namespace {

struct Entity {
  std::string text;
  int kind;
  EntityDescription description;
};
std::map<std::pair<std::string, int>, Entity> entities;

void defineText(const char* name, int parameter, const char* text) {
  entities.emplace(std::make_pair(std::string(name), parameter), Entity{text, entity_kind::kText, {}});
}
void defineData(const char* name, int parameter, const char* text, int kind) {
  entities.emplace(std::make_pair(std::string(name), parameter), Entity{text, kind, {}});
}
void defineExternal(const char* name, const char*, const char*, const char*, int kind, int parameter) {
  entities.emplace(std::make_pair(std::string(name), parameter), Entity{"", kind, {}});
}
EntityDescription* lookup(const char* name, int parameter) {
  auto it = entities.find({name, parameter});
  if (it == entities.end()) return nullptr;
  Entity& e = it->second;
  e.description = EntityDescription{};
  e.description.name = it->first.first.c_str();
  e.description.kind = e.kind;
  e.description.parameter = static_cast<std::uint8_t>(parameter);
  if (e.kind >= entity_kind::kText) {
    e.description.text = e.text.data();
    e.description.length = static_cast<std::int32_t>(e.text.size());
  }
  return &e.description;
}
void noFile(EntityDescription*) {}
int noRules(const char*, const char*, const char*) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  SgmlParser& p = sgml_fuzz::quietParser(data[0], false, true);
  ParserHooks& hooks = parser_hooks();
  hooks.import.isCompiledRules = noRules;
  hooks.import.loadRulesForDoctype = noRules;
  hooks.entities.defineTextEntity = defineText;
  hooks.entities.defineEntity = defineData;
  hooks.entities.defineExternalEntity = defineExternal;
  hooks.entities.lookupEntity = lookup;
  hooks.entities.openExternalEntity = noFile;
  entities.clear();
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  p.startDocumentInput(text.data(), text.size());
  bool prolog = (data[0] & 4) != 0;
  p.abortPoint([&] {
    if (prolog)
      p.parseProlog();
    else
      p.parseDeclarationSubset(']');
  });
  if (!p.rules().checkIntegrity() || !p.checkInputIntegrity()) std::abort();
  p.freeInputStack();
  p.closeAllEntities();
  p.sgmlEndParse();
  entities.clear();
  return 0;
}
