/*
 * Answers the clipboard, parsing and doctype calls with null or false and ignores loaded rules;
 * the destructor is the default one.
 */
#include "app/sgml_application.h"

// Shut-down step D3: the layer holds nothing yet.
SgmlApplication::~SgmlApplication() = default;

Document* SgmlApplication::clipboardDocument() { return nullptr; }
bool SgmlApplication::reparseDocumentInto(Document*, Document*) { return false; }
bool SgmlApplication::parseTextInto(const char*, Document*) { return false; }
void SgmlApplication::rulesLoaded(CompiledRules*) {}
bool SgmlApplication::addDoctypeRecord(void*) { return false; }
