// Fuzzes entity and character references, comments, processing
// instructions, marked sections and attribute specification lists: the
// first byte chooses strictness, whether errors abandon the parse, whether
// IGNORE sections are honoured and OMITTAG/SHORTTAG; the rest is read as
// prolog and content text with a few entities and one element declared.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "libnvlocal/app_services.h"
#include "sgml/entity_manager.h"
#include "sgml/sgml_parser.h"

namespace {

int filterAnswer = kFilterReport | kFilterAbort;
int filter(int) { return filterAnswer; }
void dropLines(const char* const*) {}
int continueAll(const char* const*) { return 0; }
int cancelAll(const char* const*, const char*, const char*) { return 1; }
// Documents name no real files here.
long noFile(int, char** text, const char*) {
  *text = nullptr;
  return 0;
}

void declare(SgmlParser& p) {
  EntityManagerFunctions& e = parser_hooks().entities;
  e.defineTextEntity("e", 0, "x&f;<![CDATA[y]]>");
  e.defineTextEntity("f", 0, "&#65;&e;");
  e.defineTextEntity("s", 1, "INCLUDE");
  e.defineTextEntity("i", 1, "IGNORE");
  e.defineTextEntity("self", 1, "%self;");
  e.defineTextEntity("#DEFAULT", 0, "NOT DEFINED");
  e.defineEntity("cd", 0, "data", entity_kind::kCdata);
  e.defineEntity("pi", 0, "pi", entity_kind::kProcessingInstruction);
  e.defineExternalEntity("ext", "-//Q//X//EN", "ext.ent", nullptr, entity_kind::kExternalText, 1);
  ParserRules& r = p.rules();
  r.initElementTable();
  r.declareElements({"IMG"});
  r.setDeclaredContent(declared::kEmpty);
  r.beginAttributeList({"IMG"});
  const struct {
    const char* name;
    int value;
    int kind;
    const char* text;
  } attributes[] = {{"SRC", 0, 0, nullptr}, {"N", 12, 3, nullptr}, {"E", 1, 3, nullptr}, {"F", 8, 5, "A"},
                    {"K", 6, 1, nullptr}};
  for (const auto& a : attributes) {
    r.addAttributeDefinition(a.name);
    r.setDeclaredValue(a.value);
    r.setAttributeDefault(a.text, a.kind);
  }
  r.addAttributeDefinition("ALIGN");
  r.setDeclaredValue(15);
  r.storeValueGroup({"LEFT", "RIGHT"});
  r.setAttributeDefault("LEFT", 4);
  r.endAttributeList();
}

// One step of text: markup the readers know, or one character.
void step(SgmlParser& p, int img) {
  if (p.skipPrologItem() != 0) return;
  if (EntityDescription* e = p.readEntityReference()) {
    if (e->kind == entity_kind::kText) p.pushEntityText(e);
    return;
  }
  if (p.readCharacterReference(nullptr) != -1) return;
  if (p.peekChar() == '<') {
    p.nextChar();
    p.readAttributeSpecList(img, p.globalAttributeList());
    return;
  }
  p.nextChar();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  app_services().show_error_alert = dropLines;
  app_services().ask_continue = continueAll;
  app_services().ask_want_to_cancel = cancelAll;
  SgmlParser& p = sgml_parser();
  bool strict = (data[0] & 1) != 0;
  p.setParseOptions(strict, false, 1, 2, (data[0] & 4) != 0);
  p.sgmlReset();
  p.freeInputStack();
  filterAnswer = (data[0] & 2) ? kFilterReport : kFilterReport | kFilterAbort;
  parser_hooks().import.filterError = filter;
  parser_hooks().import.openExternalFile = noFile;
  SgmlDeclRecord record = SgmlDeclRecord::makeDefault(strict);
  record.omittag = (data[0] & 8) ? 1 : 0;
  record.shorttag = (data[0] & 16) ? 1 : 0;
  p.installSgmlDeclaration(record, StringSpace());
  p.applySgmlDeclaration();
  p.allocateParserBuffers();
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  p.abortPoint([&] {
    declare(p);
    int img = p.rules().defaultElementIndex("IMG", false);
    p.pushParseMode((data[0] & 32) ? ParseMode::DeclarationSubset : ParseMode::Content);
    p.startDocumentInput(text.data(), text.size());
    for (int guard = 0; guard < 100000 && p.peekChar() != kEndOfInput; ++guard) step(p, img);
  });
  if (!p.checkInputIntegrity()) std::abort();
  p.freeInputStack();
  p.closeAllEntities();
  p.sgmlEndParse();
  return 0;
}
