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

// loadRulesForDoctype, isCompiledRules, mapExternalId and openExternalFile:
// parser_external_files.cpp (the external-identifier map).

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
  if (!p.strictMode()) return error;
  if (error == sgml_err::kTextNotAllowed) return p.sgmlError(error);
  auto nameOf = [&](ElementIndex e) -> std::string {
    const char* name = p.callHook(parser_hooks().elements.elementName, e);
    return name ? name : "";
  };
  int container = p.contentModel().innermostElement();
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
int filterError(int) { return kFilterReport | kFilterAbort; }

EntityDescription* entityReference(EntityDescription* entity, int) { return entity; }

ElementIndex elementIndex(const char* name, int create) {
  return static_cast<ElementIndex>(sgml_parser().rules().defaultElementIndex(name, create != 0));
}
const char* elementName(ElementIndex element) { return sgml_parser().rules().elementName(element); }

// The definition, lookup and opening hooks are the entity manager's
// (entity_manager_hooks.cpp).
void pushEntityText(EntityDescription* entity) { sgml_parser().pushEntityText(entity); }
void entityEnded() { sgml_parser().entityEnded(); }

}  // namespace hook_defaults
