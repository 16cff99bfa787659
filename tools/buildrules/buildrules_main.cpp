// buildrules: compiles a document type definition into a rules file.
//
//   buildrules -o OUT [-d DECL] [-m MAP] [--public ID] [--system DTD]
//              [--descriptions FILE] [--save-descriptions]
//              [--report-ambiguous] [--report-unused] NAME
//
// The definition is parsed as the external subset of a document whose
// prolog is DECL's SGML declaration followed by
// <!DOCTYPE NAME PUBLIC "ID" "DTD">, in a strict parse; identifiers are
// mapped through MAP (the parser's map format; relative file names are
// taken from MAP's folder) or, without one, the system identifier is the
// file name.  The parser's tables, the declaration, the notations and the
// entities defined on the way are written to OUT.  Errors go to standard
// error with their numbers; the exit code is non-zero after any error.
// --report-ambiguous checks content models for ambiguity and warns;
// --report-unused warns of declared elements nothing refers to.
// --descriptions reads an element descriptions file after the definition;
// the descriptions are stored only with --save-descriptions.
#include <cstdio>
#include <strings.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/app_services.h"
#include "libnvlocal/catch_frame.h"
#include "sgml/entity_manager.h"
#include "sgml/external_id_map.h"
#include "sgml/parser_hook_defaults.h"
#include "sgml/parser_hooks.h"
#include "sgml/parser_rules.h"
#include "sgml/rules_builder.h"
#include "sgml/sgml_parser.h"

namespace {

struct Arguments {
  std::string output;
  std::string declaration;
  std::string map;
  std::string publicId;
  std::string systemId;
  std::string descriptions;
  bool hasPublicId = false;
  bool hasSystemId = false;
  bool saveDescriptions = false;
  bool reportAmbiguous = false;
  bool reportUnused = false;
  std::string name;
};

const char* const kUsage =
    "usage: buildrules -o OUT [-d DECL] [-m MAP] [--public ID] [--system DTD]\n"
    "                  [--descriptions FILE] [--save-descriptions]\n"
    "                  [--report-ambiguous] [--report-unused] NAME\n";

bool parseArguments(int argc, char** argv, Arguments& a) {
  struct Valued {
    const char* flag;
    std::string* value;
    bool* given;
  };
  const Valued valued[] = {{"-o", &a.output, nullptr},           {"-d", &a.declaration, nullptr},
                           {"-m", &a.map, nullptr},              {"--public", &a.publicId, &a.hasPublicId},
                           {"--system", &a.systemId, &a.hasSystemId}, {"--descriptions", &a.descriptions, nullptr}};
  const std::pair<const char*, bool*> flags[] = {{"--save-descriptions", &a.saveDescriptions},
                                                 {"--report-ambiguous", &a.reportAmbiguous},
                                                 {"--report-unused", &a.reportUnused}};
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool matched = false;
    for (const Valued& v : valued) {
      if (arg != v.flag) continue;
      if (i + 1 >= argc) return false;
      *v.value = argv[++i];
      if (v.given) *v.given = true;
      matched = true;
    }
    for (const auto& [flag, value] : flags)
      if (arg == flag) *value = matched = true;
    if (matched) continue;
    if (!arg.empty() && arg[0] == '-') return false;
    if (!a.name.empty()) return false;
    a.name = arg;
  }
  return !a.output.empty() && !a.name.empty();
}

// ---- what the parse reports and defines ----

int errorCount = 0;
bool reportAmbiguous = false;

// Ambiguous content models are checked only when asked, and reported as
// warnings: the parser builds a usable model for them anyway.
int countError(int error) {
  if (error == rules_err::kAmbiguousModel) {
    if (!reportAmbiguous) return 0;
    std::fprintf(stderr, "buildrules: warning %d\n", error);
    return kFilterReport;
  }
  ++errorCount;
  std::fprintf(stderr, "buildrules: error %d\n", error);
  return kFilterReport;
}

void printLines(const char* const* lines) {
  for (int i = 0; lines && lines[i]; ++i) std::fprintf(stderr, "%s\n", lines[i]);
}

int answerNo(const char* const* lines) {
  printLines(lines);
  return 0;
}

// Entities in order of definition, each with the set it went to; the first
// definition of a name wins, as in the entity manager.
struct Recorded {
  std::map<std::pair<std::string, bool>, bool> seen;
  std::vector<std::pair<int, BuiltEntity>> general;  // set index, entity
  std::vector<BuiltEntity> parameter;
} recorded;

void record(BuiltEntity entity, bool parameter) {
  if (!recorded.seen.emplace(std::make_pair(entity.name, parameter), true).second) return;
  if (parameter)
    recorded.parameter.push_back(std::move(entity));
  else
    recorded.general.emplace_back(entity_manager().activeSet(), std::move(entity));
}

void defineText(const char* name, int parameter, const char* text) {
  record({name, entity_kind::kText, text ? text : "", "", "", ""}, parameter != 0);
  hook_defaults::defineTextEntity(name, parameter, text);
}

void defineData(const char* name, int parameter, const char* text, int kind) {
  record({name, kind, text ? text : "", "", "", ""}, parameter != 0);
  hook_defaults::defineEntity(name, parameter, text, kind);
}

void defineExternal(const char* name, const char* publicId, const char* systemId, const char* notation, int kind,
                    int parameter) {
  record({name, kind, "", publicId ? publicId : "", systemId ? systemId : "", notation ? notation : ""},
         parameter != 0);
  hook_defaults::defineExternalEntity(name, publicId, systemId, notation, kind, parameter);
}

// Relative names the map answers are files beside the map.
std::string mapFolder;
std::string mappedAnswer;

const char* mapIdentifiers(int kind, const char* publicId, const char* systemId) {
  const char* mapped = hook_defaults::mapExternalId(kind, publicId, systemId);
  if (!mapped || !*mapped || mapFolder.empty() || mapped[0] == '/') return mapped;
  std::filesystem::path beside = std::filesystem::path(mapFolder) / mapped;
  if (!std::filesystem::is_regular_file(beside)) return mapped;
  mappedAnswer = beside.string();
  return mappedAnswer.c_str();
}

// Relative file names not found along the search path are looked for in
// the folders of the files read before (a DTD's modules beside it), then
// beside the map.
std::vector<std::string> readFolders;

void rememberFolder(const std::string& file) {
  std::string folder = std::filesystem::absolute(file).parent_path().string();
  for (const std::string& known : readFolders)
    if (known == folder) return;
  readFolders.push_back(folder);
}

long openFile(int kind, char** text, const char* fileName) {
  long length = hook_defaults::openExternalFile(kind, text, fileName);
  if (*text || !fileName || !*fileName) {
    if (*text && fileName && fileName[0] == '/') rememberFolder(fileName);
    return length;
  }
  if (fileName[0] == '/') return length;
  std::vector<std::string> folders = readFolders;
  if (!mapFolder.empty()) folders.push_back(mapFolder);
  for (const std::string& folder : folders) {
    std::string path = (std::filesystem::path(folder) / fileName).string();
    length = hook_defaults::openExternalFile(kind, text, path.c_str());
    if (*text) return length;
  }
  return length;
}

// The DTD is always parsed, never replaced by compiled rules.
int neverCompiled(const char*, const char*, const char*) { return 0; }

void installHooks() {
  ParserHooks& hooks = parser_hooks();
  hooks.import.filterError = countError;
  hooks.import.mapExternalId = mapIdentifiers;
  hooks.import.isCompiledRules = neverCompiled;
  hooks.import.openExternalFile = openFile;
  hooks.entities.defineTextEntity = defineText;
  hooks.entities.defineEntity = defineData;
  hooks.entities.defineExternalEntity = defineExternal;
}

std::string quoted(const std::string& text) {
  char quote = text.find('"') == std::string::npos ? '"' : '\'';
  return quote + text + quote;
}

bool readText(const std::string& path, std::string& text) {
  if (readWholeFile(path.c_str(), text)) return true;
  std::fprintf(stderr, "buildrules: cannot read \"%s\"\n", path.c_str());
  ++errorCount;
  return false;
}

std::string prologText(const Arguments& a, const std::string& declaration) {
  std::string doctype = "<!DOCTYPE " + a.name;
  doctype += a.hasPublicId ? " PUBLIC " + quoted(a.publicId) : std::string(" SYSTEM");
  if (a.hasSystemId) {
    doctype += ' ';  // appended: GCC 12 -O3 warns falsely on " " + string
    doctype += quoted(a.systemId);
  }
  return declaration + "\n" + doctype + ">\n<" + a.name + ">";
}

std::vector<BuiltEntitySet> entitySets() {
  EntityManager& m = entity_manager();
  std::vector<BuiltEntitySet> sets(static_cast<std::size_t>(m.setCount()));
  for (int i = 0; i < m.setCount(); ++i) sets[static_cast<std::size_t>(i)].name = m.setName(i);
  for (auto& [set, entity] : recorded.general) sets[static_cast<std::size_t>(set)].entities.push_back(entity);
  return sets;
}

bool loadMap(const std::string& path) {
  std::string text;
  if (path.empty()) return external_id_map().loadText("", "(no map)");
  if (!readText(path, text)) return false;
  mapFolder = std::filesystem::absolute(path).parent_path().string();
  return external_id_map().loadText(text, path);
}

// Parses the prolog and collects what the rules file holds; false after
// an abandoned parse.
bool parseDefinition(const std::string& text, const Arguments& a, std::unique_ptr<RulesBuildInput>& input) {
  SgmlParser& p = sgml_parser();
  p.quietDiagnostics = false;
  p.setParseOptions(true, false, 1, 2, true);
  if (!p.sgmlReset()) return false;
  p.freeInputStack();
  installHooks();
  p.modelCompiler().ambiguityCheck = reportAmbiguous;
  return p.abortPoint([&] {
    if (!loadMap(a.map)) return;
    p.startDocumentInput(text.data(), text.size());
    p.parseSgmlDeclaration();
    p.parseProlog();
    // Descriptions name declared elements: read once the tables are built.
    if (!a.descriptions.empty()) p.rules().readDescriptions(a.descriptions.c_str());
    // The tables are not copyable: made in place.
    input.reset(new RulesBuildInput(collectParserRules(p)));
    input->entitySets = entitySets();
    input->parameterEntities = recorded.parameter;
  });
}

// Warns of declared elements that no model, tag group or inclusion names
// and that are not the document element.
void reportUnusedElements(const ElementSection& t, const std::string& docType) {
  std::vector<bool> used(t.elements.size(), false);
  auto use = [&](std::int16_t element) {
    if (element >= 0 && static_cast<std::size_t>(element) < used.size()) used[static_cast<std::size_t>(element)] = true;
  };
  for (const DfaTransition& x : t.transitions) use(x.tag);
  for (std::int16_t element : t.tagGroups) use(element);
  for (std::int16_t element : t.inclusions) use(element);
  for (std::size_t i = 0; i < t.elements.size(); ++i) {
    const ElementRecord& e = t.elements[i];
    std::string name = t.elementNames.at(static_cast<std::uint32_t>(e.name));
    if (used[i] || e.modelStart == kUndeclaredModel || strcasecmp(name.c_str(), docType.c_str()) == 0) continue;
    std::fprintf(stderr, "buildrules: warning: element %s is declared but not used\n", name.c_str());
  }
}

bool writeRules(const Arguments& a, const RulesBuildInput& input) {
  RulesBuildOptions options;
  options.docTypeName = a.name;
  options.publicId = a.publicId;
  options.systemId = a.systemId;
  options.fileName = std::filesystem::path(a.output).filename().string();
  options.saveDescriptions = a.saveDescriptions;
  bool written = false;
  catch_frame([&] {
    assembleRulesFile(a.output.c_str(), input, options);
    written = true;
  },
              [&] {
                current_failure()->report(false);
                set_pending_failure(nullptr);
              });
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  Arguments a;
  if (!parseArguments(argc, argv, a)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  app_services().show_error_alert = printLines;
  app_services().show_warning_lines = printLines;
  app_services().ask_continue = answerNo;
  std::string declaration;
  if (!a.declaration.empty() && !readText(a.declaration, declaration)) return 1;
  // An unreadable descriptions file fails the build rather than giving
  // rules without the descriptions asked for.
  std::string descriptionsText;
  if (!a.descriptions.empty() && !readText(a.descriptions, descriptionsText)) return 1;
  std::string text = prologText(a, declaration);
  reportAmbiguous = a.reportAmbiguous;
  std::unique_ptr<RulesBuildInput> input;
  bool parsed = parseDefinition(text, a, input) && input;
  if (parsed && a.reportUnused) reportUnusedElements(input->elements, a.name);
  bool written = parsed && errorCount == 0 && writeRules(a, *input);
  sgml_parser().sgmlEndParse();
  if (!parsed) std::fputs("buildrules: the parse was abandoned\n", stderr);
  if (errorCount) std::fprintf(stderr, "buildrules: %d errors, no rules written\n", errorCount);
  return written ? 0 : 1;
}
