// The parser hook tables: how the parser reports to its host and asks it
// for rules, files and entity texts.
//
// One program-wide record of four consecutive tables, 42 entries in all,
// reached through `parser_hooks()` so that a host replaces single entries
// after a reset.  `installDefaultHooks` writes every default at each reset.
// Hooks are plain function pointers; the parser calls them through a
// boundary that keeps failures and exceptions from crossing in either
// direction (a parse abandoned inside a hook unwinds only after the hook
// has returned).  Texts are NUL-terminated.  A text a hook answers (the
// mapped file name) stays valid until the hook's next call; a text handed
// out through `openExternalFile` is allocated with `std::malloc` and
// becomes the caller's.
#pragma once

#include "sgml/entity_description.h"

struct ApplicationFunctions {  // "application functions", 5 entries
  void (*startElement)(ElementIndex element, AttributeSpecList* attributes);
  void (*endElement)(ElementIndex element);
  void (*characterData)(const char* text, int length);
  void (*processingInstruction)(const char* text);
  void (*dataEntity)(EntityDescription* entity);
};

struct ImportFunctions {  // "import functions", 23 entries
  void (*noSgmlDeclaration)();
  int (*loadRulesForDoctype)(const char* name, const char* publicId, const char* systemId);
  int (*isCompiledRules)(const char* name, const char* publicId, const char* systemId);
  void (*readMoreInput)();
  ElementIndex (*impliedStartTag)(ElementIndex element);
  int (*canOmitEndTag)(ElementIndex element);
  ElementIndex (*impliedContainer)(ElementIndex element);
  int (*ignoreStartTag)(ElementIndex element);
  int (*ignoreEndTag)(ElementIndex element);
  int (*contentError)(int error, ElementIndex element);
  void (*characterReference)(int character, int isFunctionName, const char* text,
                             int referenceEnd);
  void (*commentStart)();
  void (*commentEnd)();
  void (*commentText)(const char* text);
  void (*markedSectionStart)(const MarkedSectionStatus* status);
  void (*markedSectionEnd)();
  void (*reserved)();
  void (*separatorText)(const char* text);
  int (*filterError)(int error);  // bit 2: report, bit 1: abandon the parse
  const char* (*mapExternalId)(int kind, const char* publicId, const char* systemId);
  long (*openExternalFile)(int kind, char** text, const char* fileName);
  EntityDescription* (*entityReference)(EntityDescription* entity, int referenceEnd);
  int (*contentTokenHook)();  // answers 14 to be called again
};

struct ElementManagerFunctions {  // "element manager functions", 5 entries
  ElementIndex (*elementIndex)(const char* name, int create);
  const char* (*elementName)(ElementIndex element);
  int (*undeclaredAttribute)(const char* name, ElementIndex element);
  const char* (*undeclaredTokenValue)(ElementIndex element, const char* value);
  const char* (*unlistedTokenValue)(int attribute, const char* value);
};

struct EntityManagerFunctions {  // "entity manager functions", 9 entries
  void (*defineTextEntity)(const char* name, int parameter, const char* text);
  void (*defineEntity)(const char* name, int parameter, const char* text, int kind);
  void (*defineExternalEntity)(const char* name, const char* publicId, const char* systemId,
                               const char* notation, int kind, int parameter);
  void (*entityDeclarationComment)(const char* text);
  void (*openExternalEntity)(EntityDescription* entity);
  EntityDescription* (*lookupEntity)(const char* name, int parameter);
  int (*parameterEntityReference)(const char* name);
  void (*pushEntityText)(EntityDescription* entity);
  void (*entityEnded)();
};

struct ParserHooks {
  ApplicationFunctions application;
  ImportFunctions import;
  ElementManagerFunctions elements;
  EntityManagerFunctions entities;
};

inline constexpr int kParserHookCount = 42;

// Filter answers.
inline constexpr int kFilterAbort = 1;
inline constexpr int kFilterReport = 2;

// The program-wide record (inline: the parser reads a hook for nearly
// every token).
inline ParserHooks& parser_hooks() {
  static ParserHooks hooks{};
  return hooks;
}

// Writes the 42 defaults and answers the record.
ParserHooks* installDefaultHooks();
