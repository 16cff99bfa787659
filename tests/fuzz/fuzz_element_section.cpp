// Fuzzes the reader of a rules file's `Elements` section, then walks the
// tables it installed: matching, tag omission and sorting must stay within
// the tables whatever indexes they hold.
#include <cstddef>
#include <cstdint>
#include <string>

#include "libnvlocal/app_services.h"
#include "sgml/byte_order.h"
#include "sgml/sgml_parser.h"

namespace {
int filter(int) { return kFilterReport; }
void dropLines(const char* const*) {}
int continueAll(const char* const*) { return 0; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  app_services().show_error_alert = dropLines;
  app_services().ask_continue = continueAll;
  SgmlParser& p = sgml_parser();
  p.setParseOptions(size % 2 == 0, false, 1, 2, true);
  p.sgmlReset();
  p.freeInputStack();
  parser_hooks().import.filterError = filter;
  SgmlDeclRecord record = SgmlDeclRecord::makeDefault(true);
  record.omittag = 1;
  p.installSgmlDeclaration(record, StringSpace());
  p.applySgmlDeclaration();
  ByteReader in(data, size);
  ParserRules& rules = p.rules();
  if (!rules.readElementSection(in, 0)) return 0;
  rules.checkIntegrity();
  ContentModel& cm = p.contentModel();
  int count = rules.elementCount();
  p.abortPoint([&] {
    for (int i = 0; i < count && i < 64; ++i) {
      cm.isAllowedHere(i);
      cm.defaultImpliedStartTag(i);
      cm.openElement(i, nullptr, false, false);
      cm.textTransition(127);
      cm.defaultCanOmitEndTag(i);
      cm.defaultImpliedContainer(i);
    }
    for (int i = 0; i < 64 && !cm.stack().empty(); ++i) cm.closeElementsForEndTag(-1);
  });
  rules.sortElementsByName();
  p.sgmlEndParse();
  return 0;
}
