// The quiet host the SGML fuzz targets share: alerts dropped, questions
// answered, no files, and a parser reset under the default declaration with
// the flags of the input's first byte.
#pragma once

#include <cstdint>

#include "libnvlocal/app_services.h"
#include "sgml/sgml_parser.h"

namespace sgml_fuzz {

inline int filterAnswer = kFilterReport | kFilterAbort;
inline int filter(int) { return filterAnswer; }
inline void dropLines(const char* const*) {}
inline int continueAll(const char* const*) { return 0; }
inline int cancelAll(const char* const*, const char*, const char*) { return 1; }
// Documents name no real files here.
inline long noFile(int, char** text, const char*) {
  *text = nullptr;
  return 0;
}

// Resets the parser for one input, quiet and without files, and leaves the
// SGML declaration to the input.  Flag bits: 1 strict, 2 errors do not
// abandon the parse.
inline SgmlParser& quietParser(std::uint8_t flags, bool fragment, bool honourIgnore) {
  app_services().show_error_alert = dropLines;
  app_services().ask_continue = continueAll;
  app_services().ask_want_to_cancel = cancelAll;
  SgmlParser& p = sgml_parser();
  p.setParseOptions((flags & 1) != 0, fragment, 1, 2, honourIgnore);
  p.sgmlReset();
  p.freeInputStack();
  filterAnswer = (flags & 2) ? kFilterReport : kFilterReport | kFilterAbort;
  parser_hooks().import.filterError = filter;
  parser_hooks().import.openExternalFile = noFile;
  return p;
}

// As quietParser, then under the default declaration.  Further flag bits:
// 8 OMITTAG, 16 SHORTTAG.
inline SgmlParser& resetParser(std::uint8_t flags, bool fragment, bool honourIgnore) {
  SgmlParser& p = quietParser(flags, fragment, honourIgnore);
  bool strict = (flags & 1) != 0;
  SgmlDeclRecord record = SgmlDeclRecord::makeDefault(strict);
  record.omittag = (flags & 8) ? 1 : 0;
  record.shorttag = (flags & 16) ? 1 : 0;
  p.installSgmlDeclaration(record, StringSpace());
  p.applySgmlDeclaration();
  p.allocateParserBuffers();
  return p;
}

}  // namespace sgml_fuzz
