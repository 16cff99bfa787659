// The parser's own answers to its hooks, installed at every reset.  Where
// the answer belongs to a part of the parser that is not built yet (rules
// tables, tag omission, entity definitions, the external-identifier map)
// the default is the neutral answer noted at its definition.
#pragma once

#include "sgml/parser_hooks.h"

namespace hook_defaults {
// Application functions: all do nothing.
void startElement(ElementIndex, AttributeSpecList*);
void endElement(ElementIndex);
void characterData(const char*, int);
void processingInstruction(const char*);
void dataEntity(EntityDescription*);
// Import functions.
void noSgmlDeclaration();
int loadRulesForDoctype(const char* name, const char* publicId, const char* systemId);
int isCompiledRules(const char* name, const char* publicId, const char* systemId);
ElementIndex impliedStartTag(ElementIndex element);
int canOmitEndTag(ElementIndex element);
ElementIndex impliedContainer(ElementIndex element);
int ignoreStartTag(ElementIndex);
int ignoreEndTag(ElementIndex);
int contentError(int error, ElementIndex element);
void characterReference(int, int, const char*, int);
void commentStart();
void commentEnd();
void commentText(const char*);
void markedSectionStart(const MarkedSectionStatus*);
void markedSectionEnd();
void reserved();
void separatorText(const char*);
int filterError(int error);
const char* mapExternalId(int kind, const char* publicId, const char* systemId);
long openExternalFile(int kind, char** text, const char* fileName);
EntityDescription* entityReference(EntityDescription* entity, int referenceEnd);
// Element manager functions.
ElementIndex elementIndex(const char* name, int create);
const char* elementName(ElementIndex element);
// Entity manager functions.
void defineTextEntity(const char* name, int parameter, const char* text);
void defineEntity(const char* name, int parameter, const char* text, int kind);
void defineExternalEntity(const char* name, const char* publicId, const char* systemId,
                          const char* notation, int kind, int parameter);
void entityDeclarationComment(const char* text);
void openExternalEntity(EntityDescription* entity);
EntityDescription* lookupEntity(const char* name, int parameter);
int parameterEntityReference(const char* name);
void pushEntityText(EntityDescription* entity);
void entityEnded();
}  // namespace hook_defaults
