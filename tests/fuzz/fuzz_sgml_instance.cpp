// Fuzzes the parse of a whole document entity from text: the first byte
// chooses strictness, whether errors abandon the parse, OMITTAG, SHORTTAG,
// fragment mode and the HTML end rule of CDATA content; the rest is the
// document, parsed under a small fixed set of element declarations (with
// mixed, element, CDATA, RCDATA, EMPTY and ANY content, omissible tags,
// an inclusion and an exclusion) and a few entities.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sgml/entity_manager.h"
#include "sgml/sgml_parser.h"
#include "tests/fuzz/sgml_fuzz_host.h"

namespace {


struct Declared {
  const char* name;
  int minimisation;
  const char* model;  // model group, or null with `content`
  int content;
  const char* inclusions;
  const char* exclusions;
};

const Declared kElements[] = {
    {"DOC", 3, "(HEAD?,BODY)", declared::kElement, nullptr, nullptr},
    {"HEAD", 3, "(TITLE)", declared::kElement, nullptr, nullptr},
    {"TITLE", 0, "(#PCDATA)", declared::kMixed, nullptr, nullptr},
    {"BODY", 3, "(P|UL|PRE|RC|BR|ANY)*", declared::kElement, "(EM)", nullptr},
    {"P", 2, "(#PCDATA|EM|BR)*", declared::kMixed, nullptr, nullptr},
    {"UL", 0, "(LI+)", declared::kElement, nullptr, "(UL)"},
    {"LI", 2, "(#PCDATA|P|UL)*", declared::kMixed, nullptr, nullptr},
    {"EM", 0, "(#PCDATA)", declared::kMixed, nullptr, nullptr},
    {"PRE", 0, nullptr, declared::kCdata, nullptr, nullptr},
    {"RC", 0, nullptr, declared::kRcdata, nullptr, nullptr},
    {"BR", 2, nullptr, declared::kEmpty, nullptr, nullptr},
    {"ANY", 0, nullptr, declared::kAny, nullptr, nullptr},
};

void readModel(SgmlParser& p, const char* text, void (*read)(SgmlParser&)) {
  std::string source = text;
  p.startDocumentInput(source.data(), source.size());
  read(p);
  p.freeInputStack();
}

void declare(SgmlParser& p) {
  EntityManagerFunctions& e = parser_hooks().entities;
  e.defineTextEntity("e", 0, "x<em>&f;</em>");
  e.defineTextEntity("f", 0, "&#65;");
  e.defineEntity("cd", 0, "data", entity_kind::kCdata);
  e.defineEntity("sd", 0, "[sd]", entity_kind::kSdata);
  e.defineEntity("pi", 0, "pi", entity_kind::kProcessingInstruction);
  ParserRules& r = p.rules();
  r.initElementTable();
  for (const Declared& d : kElements) {
    r.declareElements({d.name});
    r.setMinimisation(d.minimisation);
    r.setDeclaredContent(d.content);
    if (d.model) readModel(p, d.model, [](SgmlParser& q) { q.modelCompiler().parseModelGroup(); });
    if (d.exclusions) readModel(p, d.exclusions, [](SgmlParser& q) { q.modelCompiler().setExclusions(); });
    if (d.inclusions) readModel(p, d.inclusions, [](SgmlParser& q) { q.modelCompiler().setInclusions(); });
  }
  r.documentTypeName = "DOC";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  SgmlParser& p = sgml_fuzz::resetParser(data[0], (data[0] & 32) != 0, true);
  p.htmlCdataEndRule = (data[0] & 64) != 0;
  bool declared = p.abortPoint([&] { declare(p); });
  if (declared) {
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    p.startDocumentInput(text.data(), text.size());
    if (p.sgmlParse()) p.sgmlEndParse();
  }
  if (!p.checkInputIntegrity()) std::abort();
  p.freeInputStack();
  p.closeAllEntities();
  p.sgmlEndParse();
  return 0;
}
