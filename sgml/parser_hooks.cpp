/*
 * Fills the program-wide hook record with the parser's defaults, one table at a time. Whole tables
 * are assigned, so any entry a host had replaced is lost and must be set again after this call.
 */
#include "sgml/parser_hooks.h"

#include "sgml/parser_hook_defaults.h"

ParserHooks* installDefaultHooks() {
  ParserHooks& h = parser_hooks();
  using namespace hook_defaults;
  h.application = ApplicationFunctions{
      startElement, endElement, characterData, processingInstruction, dataEntity,
  };
  // Entries are matched by position and must follow the field order in ImportFunctions. Some
  // neighbours share a signature, such as ignoreStartTag and ignoreEndTag, so swapping them would
  // still compile.
  h.import = ImportFunctions{
      noSgmlDeclaration,  loadRulesForDoctype, isCompiledRules,  nullptr /* readMoreInput */,
      impliedStartTag,    canOmitEndTag,       impliedContainer, ignoreStartTag,
      ignoreEndTag,       contentError,        characterReference, commentStart,
      commentEnd,         commentText,         markedSectionStart, markedSectionEnd,
      reserved,           separatorText,       filterError,      mapExternalId,
      openExternalFile,   entityReference,     nullptr /* contentTokenHook */,
  };
  h.elements = ElementManagerFunctions{
      elementIndex, elementName, nullptr /* undeclaredAttribute */,
      nullptr /* undeclaredTokenValue */, nullptr /* unlistedTokenValue */,
  };
  h.entities = EntityManagerFunctions{
      defineTextEntity,   defineEntity, defineExternalEntity,     entityDeclarationComment,
      openExternalEntity, lookupEntity, parameterEntityReference, pushEntityText,
      entityEnded,
  };
  return &h;
}
