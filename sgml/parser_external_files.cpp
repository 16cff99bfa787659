// The parser library's own answers to the hooks that find and read
// external files: the external-identifier map, reading files along the
// search paths, and loading compiled rules for a document type.  Hosts
// that find rules their own way replace these hooks.
#include <string>

#include "libnvlocal/format_message.h"
#include "libnvlocal/path_list.h"
#include "sgml/external_id_map.h"
#include "sgml/parser_hook_defaults.h"
#include "sgml/rules_file.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace {

// The rules file a mapped name stands for, along the rules path.
std::string findRulesFile(const char* mapped) {
  std::string list = external_id_map().searchPath(external_file::kRules);
  const char* found = find_file_on_path(mapped, list.c_str(), {});
  return found ? found : mapped;
}

bool hasRulesTag(const std::string& content) { return content.rfind("<!NV DTD>", 0) == 0; }

}  // namespace

namespace hook_defaults {

const char* mapExternalId(int, const char* publicId, const char* systemId) {
  return external_id_map().map(publicId, systemId);
}

long openExternalFile(int kind, char** text, const char* fileName) {
  return external_id_map().readFile(kind, text, fileName);
}

// True when no file is found or it cannot be read (the rules loader then
// reports it); otherwise whether the file begins like a rules file.
int isCompiledRules(const char*, const char* publicId, const char* systemId) {
  SgmlParser& p = sgml_parser();
  const char* mapped = p.callHook(parser_hooks().import.mapExternalId, 2, publicId, systemId);
  if (!mapped || !*mapped) return 1;
  std::string content;
  if (!readWholeFile(findRulesFile(mapped).c_str(), content)) {
    // The system identifier itself, when the mapped name was another.
    if (!systemId || std::string(mapped) == systemId || !readWholeFile(systemId, content)) return 1;
  }
  return hasRulesTag(content) ? 1 : 0;
}

int loadRulesForDoctype(const char* name, const char* publicId, const char* systemId) {
  SgmlParser& p = sgml_parser();
  if (!name) {
    p.sgmlError(sgml_err::kBadDoctype, "Document type declaration is missing.");
    return 0;
  }
  const char* mapped = p.callHook(parser_hooks().import.mapExternalId, 2, publicId, systemId);
  if (!mapped || !*mapped) {
    if (systemId)
      p.sgmlError(sgml_err::kBadDoctype,
                  format_message_string("Can't find the rules file (DTD) %1$s.", {systemId}));
    else
      p.sgmlError(sgml_err::kBadDoctype,
                  "Can't find the rules file (DTD) because a system identifier wasn't specified.");
    return 0;
  }
  std::string path = findRulesFile(mapped);
  RulesFileContents contents;
  if (!loadRulesFileForParser(path.c_str(), contents)) return 0;
  p.installSgmlDeclaration(contents.declaration.record(), contents.declaration.strings());
  p.applySgmlDeclaration();
  p.rules().install(contents.elements, true);
  return 1;
}

}  // namespace hook_defaults
