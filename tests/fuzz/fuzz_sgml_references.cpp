// Fuzzes entity and character references, comments, processing
// instructions, marked sections and start-tag attributes: the
// first byte chooses strictness, whether errors abandon the parse, whether
// IGNORE sections are honoured and OMITTAG/SHORTTAG; the rest is read as
// prolog and content text with a few entities and one element declared.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sgml/entity_manager.h"
#include "sgml/sgml_parser.h"
#include "tests/fuzz/sgml_fuzz_host.h"

namespace {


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
  SgmlParser& p = sgml_fuzz::resetParser(data[0], false, (data[0] & 4) != 0);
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
