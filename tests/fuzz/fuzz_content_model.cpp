// Fuzzes the model-group reader and compiler, then the matcher over the
// compiled automaton.  Input: a flags byte (strict, OMITTAG, errors
// abandon the parse, ambiguity checks), then up to a NUL the model group
// text for element X, then element choices that drive the matcher: each
// byte opens (even) or ends (odd) one of the elements made so far.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "libnvlocal/app_services.h"
#include "sgml/sgml_parser.h"

namespace {

int filterAnswer = kFilterReport | kFilterAbort;
int filter(int) { return filterAnswer; }
void dropLines(const char* const*) {}
int continueAll(const char* const*) { return 0; }

void setUp(std::uint8_t flags) {
  SgmlParser& p = sgml_parser();
  p.setParseOptions((flags & 1) != 0, false, 1, 2, true);
  p.sgmlReset();
  p.freeInputStack();
  filterAnswer = (flags & 4) ? kFilterReport | kFilterAbort : kFilterReport;
  parser_hooks().import.filterError = filter;
  SgmlDeclRecord record = SgmlDeclRecord::makeDefault((flags & 1) != 0);
  record.omittag = (flags & 2) ? 1 : 0;
  record.quantity(Quantity::GRPLVL) = 40;
  record.quantity(Quantity::GRPGTCNT) = 400;
  p.installSgmlDeclaration(record, StringSpace());
  p.applySgmlDeclaration();
  p.allocateParserBuffers();
  p.rules().initElementTable();
  p.modelCompiler().ambiguityCheck = (flags & 8) != 0;
}

void drive(const std::uint8_t* data, std::size_t size) {
  SgmlParser& p = sgml_parser();
  ContentModel& cm = p.contentModel();
  int count = p.rules().elementCount();
  if (count == 0) return;
  for (std::size_t i = 0; i < size && i < 200; ++i) {
    int element = (data[i] >> 1) % count;
    if (data[i] & 1) {
      cm.closeElementsForEndTag(cm.stack().empty() ? element : -1);
      continue;
    }
    if (cm.isAllowedHere(element) || p.contentModel().defaultImpliedStartTag(element) < 0)
      cm.openElement(element, nullptr, false, false);
    else
      cm.textTransition(127);
    cm.defaultCanOmitEndTag(element);
    cm.defaultImpliedContainer(element);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  app_services().show_error_alert = dropLines;
  app_services().ask_continue = continueAll;
  setUp(data[0]);
  SgmlParser& p = sgml_parser();
  const char* text = reinterpret_cast<const char*>(data) + 1;
  std::size_t length = size - 1;
  const void* nul = std::memchr(text, 0, length);
  std::size_t modelLength = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : length;
  std::string model(text, modelLength);
  p.startDocumentInput(model.data(), model.size());
  p.abortPoint([&] {
    p.rules().declareElements({"X"});
    p.modelCompiler().parseModelGroup();
    if (!p.rules().checkIntegrity()) std::abort();
    p.rules().documentTypeName = "X";
    std::size_t rest = modelLength + 1 < length ? length - modelLength - 1 : 0;
    drive(data + 1 + modelLength + 1, rest);
  });
  if (!p.rules().checkIntegrity()) std::abort();
  p.freeInputStack();
  p.closeAllEntities();
  p.sgmlEndParse();
  return 0;
}
