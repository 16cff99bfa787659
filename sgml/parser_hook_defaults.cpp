/*
 * Supplies the answers the parser falls back on where a host has not put in a hook of its own.
 * Many do nothing or give a fixed answer. The rest reach the program-wide parser through
 * sgml_parser(), since plain function pointers carry no object, and pass the question to its
 * content model, rules or entity handling. Where one answer needs another hook, it goes through
 * the hook table, so a host's replacement is used there too.
 */
#include "sgml/parser_hook_defaults.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "libnvlocal/format_message.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace hook_defaults {

void startElement(ElementIndex, AttributeSpecList*) {}
void endElement(ElementIndex) {}
void characterData(const char*, int) {}
void processingInstruction(const char*) {}
void dataEntity(EntityDescription*) {}

void noSgmlDeclaration() {}

// Until the library's rules reader exists a rules file that is found is
// not loaded; the errors for a missing file are reported.
int loadRulesForDoctype(const char* name, const char* publicId, const char* systemId) {
  SgmlParser& p = sgml_parser();
  if (!name) {
    p.sgmlError(sgml_err::kBadDoctype, "Document type declaration is missing.");
    return 0;
  }
  const char* file = p.callHook(parser_hooks().import.mapExternalId, 2, publicId, systemId);
  // A mapped name ends the matter without an error. The answer is still 0, as on every path here.
  if (file) return 0;
  if (systemId)
    p.sgmlError(sgml_err::kBadDoctype,
                format_message_string("Can't find the rules file (DTD) %1$s.", {systemId}));
  else
    p.sgmlError(sgml_err::kBadDoctype,
                "Can't find the rules file (DTD) because a system identifier wasn't specified.");
  return 0;
}

// Until the rules-file release check exists every mapped file counts as
// compiled rules.
int isCompiledRules(const char*, const char*, const char*) { return 1; }

// This and the next two tag omission answers come from the content model's own defaults, so a host
// can replace one and leave the others in force.
ElementIndex impliedStartTag(ElementIndex element) {
  return static_cast<ElementIndex>(sgml_parser().contentModel().defaultImpliedStartTag(element));
}
int canOmitEndTag(ElementIndex element) { return sgml_parser().contentModel().defaultCanOmitEndTag(element); }
ElementIndex impliedContainer(ElementIndex element) {
  return static_cast<ElementIndex>(sgml_parser().contentModel().defaultImpliedContainer(element));
}
int ignoreStartTag(ElementIndex) { return 0; }
int ignoreEndTag(ElementIndex) { return 0; }

// A lenient parse reports no content errors.
int contentError(int error, ElementIndex element) {
  SgmlParser& p = sgml_parser();
  // The lenient answer is the error code itself, with sgmlError not called.
  if (!p.strictMode()) return error;
  if (error == sgml_err::kTextNotAllowed) return p.sgmlError(error);
  // The hook may answer null, from which a std::string must not be built, so an unnamed element
  // shows as an empty name.
  auto nameOf = [&](ElementIndex e) -> std::string {
    const char* name = p.callHook(parser_hooks().elements.elementName, e);
    return name ? name : "";
  };
  int container = p.contentModel().innermostElement();
  // The message naming both elements needs a container. When innermostElement() answers a negative
  // index, the general message below is used instead.
  if (error == sgml_err::kInvalidElement && container >= 0)
    return p.sgmlError(error, format_message_string("The element %1$s is not allowed at this point in its container %2$s.",
                                                    {nameOf(element), nameOf(static_cast<ElementIndex>(container))}));
  return p.sgmlError(error, format_message_string("Bad element is %1$s.", {nameOf(element)}));
}

void characterReference(int, int, const char*, int) {}
void commentStart() {}
void commentEnd() {}
void commentText(const char*) {}
void markedSectionStart(const MarkedSectionStatus*) {}
void markedSectionEnd() {}
void reserved() {}
void separatorText(const char*) {}
// Both bits are set, 2 | 1 = 3: each error is reported and the parse abandoned unless a host
// answers otherwise.
int filterError(int) { return kFilterReport | kFilterAbort; }

// Until the external-identifier map exists: the system identifier.
const char* mapExternalId(int, const char*, const char* systemId) { return systemId; }

// Reads the whole file; 0 and a null text when it cannot be read.
long openExternalFile(int, char** text, const char* fileName) {
  *text = nullptr;
  if (!fileName) return 0;
  // Binary mode keeps CR and LF as they stand in the file; the input stack does its own record end
  // handling.
  std::FILE* file = std::fopen(fileName, "rb");
  if (!file) return 0;
  std::string content;
  char block[4096];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, file)) > 0;) content.append(block, got);
  std::fclose(file);
  // One byte more than the content, for the closing NUL, which the answered length leaves out: a
  // file of 10 bytes takes 11 and answers 10. An empty file also answers 0, but with a text that
  // is not null, which sets it apart from a failure.
  char* copy = static_cast<char*>(std::malloc(content.size() + 1));
  if (!copy) return 0;
  content.copy(copy, content.size());
  copy[content.size()] = '\0';
  *text = copy;
  return static_cast<long>(content.size());
}

EntityDescription* entityReference(EntityDescription* entity, int) { return entity; }

ElementIndex elementIndex(const char* name, int create) {
  // The hook type uses int for the flag, so any value other than 0 asks for creation.
  return static_cast<ElementIndex>(sgml_parser().rules().defaultElementIndex(name, create != 0));
}
const char* elementName(ElementIndex element) { return sgml_parser().rules().elementName(element); }

// The definition, lookup and opening hooks are the entity manager's
// (entity_manager_hooks.cpp).
void pushEntityText(EntityDescription* entity) { sgml_parser().pushEntityText(entity); }
void entityEnded() { sgml_parser().entityEnded(); }

}  // namespace hook_defaults
