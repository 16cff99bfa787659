// The forwarding functions in the parser's hook tables: each calls the
// matching operation of the builder that is parsing now.
#include "document/build/document_builder_state.h"
#include "sgml/editable_rules.h"
#include "sgml/sgml_parser.h"

namespace {

// There is no test for null: the current builder must be set before a hook can run, and also
// before install_builder_hooks(true), which asks it about tokens.
DocumentBuilder& b() { return *builder_state().current; }

// The hook tables hold plain functions with no place for an object, so each forwarder finds its
// builder through the shared state.
void startElement(ElementIndex e, AttributeSpecList* a) { b().startElement(e, a); }
void endElement(ElementIndex e) { b().endElement(e); }
void characterData(const char* text, int length) { b().characterData(text, length); }
void processingInstruction(const char* text) { b().processingInstruction(text); }
void dataEntity(EntityDescription* entity) { b().dataEntity(entity); }

int loadRulesForDoctype(const char* n, const char* p, const char* s) { return b().loadRulesForDoctype(n, p, s); }
int isCompiledRules(const char* n, const char* p, const char* s) { return b().usesRulesFile(n, p, s); }
// The parser asks for input in one way only; the kind of source the builder was given decides
// which reader supplies it.
void readMoreInput() {
  switch (b().sourceKind()) {
    case DocumentBuilder::SourceKind::Stream: b().readStreamInput(); return;
    case DocumentBuilder::SourceKind::Text: b().readTextInput(); return;
    case DocumentBuilder::SourceKind::Document: b().readDocumentInput(); return;
  }
}
ElementIndex impliedStartTag(ElementIndex e) { return b().impliedStartTag(e); }
int canOmitEndTag(ElementIndex e) { return b().canOmitEndTag(e); }
ElementIndex impliedContainer(ElementIndex e) { return b().impliedContainer(e); }
int ignoreStartTag(ElementIndex e) { return b().ignoreStartTag(e); }
int ignoreEndTag(ElementIndex e) { return b().ignoreEndTag(e); }
void characterReference(int c, int f, const char* t, int end) { b().characterReference(c, f, t, end); }
// A comment is opened as a container node, so the text that follows lands inside it until
// commentEnd leaves it.
void commentStart() { b().comment(); }
// The builder's endElement leaves the node at the point whatever element it is given, so closing
// the current element also closes a comment.
void commentEnd() { b().closeCurrentElement(); }
void commentText(const char* text) { b().commentText(text); }
void markedSectionStart(const MarkedSectionStatus* status) { b().markedSectionStart(status); }
void markedSectionEnd() { b().markedSectionEnd(); }
void separatorText(const char* text) { b().separatorText(text); }
int filterError(int error) { return b().filterError(error); }
EntityDescription* entityReference(EntityDescription* entity, int end) { return b().entityReference(entity, end); }
int contentTokenHook() { return b().prescanMarkup(); }

ElementIndex elementIndex(const char* name, int noAsk) { return b().elementIndex(name, noAsk); }
// The one forwarder that passes the builder by: names come from the rules the parser is using at
// the time.
const char* elementName(ElementIndex element) { return sgml_parser().rules().elementName(element); }
// These three are asked about names and values the rules do not have. The builder's own answers,
// -1 and null, offer no replacement.
int undeclaredAttribute(const char* name, ElementIndex element) { return b().attributeIndex(name, element); }
const char* undeclaredTokenValue(ElementIndex element, const char* value) {
  return b().attributeValueReplacement(element, value);
}
const char* unlistedTokenValue(int attribute, const char* value) {
  return b().nameGroupValueReplacement(attribute, value);
}

void defineTextEntity(const char* name, int parameter, const char* text) {
  b().internalEntityDeclared(name, parameter, text);
}
void defineEntity(const char* name, int parameter, const char* text, int kind) {
  b().entityDeclared(name, parameter, text, kind);
}
void defineExternalEntity(const char* name, const char* publicId, const char* systemId, const char* notation, int kind,
                          int parameter) {
  // The identifiers change places here: the hook receives public before system, the builder takes
  // system before public. Both are plain strings, so the compiler would not notice a mix-up.
  b().externalEntityDeclared(name, systemId, publicId, notation, kind, parameter);
}
// The parser hands over the comment only; the name is the one being declared.
void entityDeclarationComment(const char* text) { b().entityComment(nullptr, 0, text); }
EntityDescription* lookupEntity(const char* name, int parameter) { return b().lookupEntityStub(name, parameter); }
int parameterEntityReference(const char* name) { return b().parameterEntityReference(name); }

}  // namespace

// Made on the first call and kept until the program ends. There is one state for the whole
// program, so two parses cannot run side by side, and values left by one parse stay until
// something resets them.
BuilderState& builder_state() {
  static BuilderState state;
  return state;
}

// Meant to be called twice for a parse: with false to set the main hooks, then with true once
// input has been read. The second call touches only the comment hooks and the token hook and
// leaves the rest in place.
void install_builder_hooks(bool comments) {
  ParserHooks& h = parser_hooks();
  if (comments) {
    h.import.commentStart = commentStart;
    h.import.commentText = commentText;
    h.import.commentEnd = commentEnd;
    // Asked once the first input is read: the parser recognises tokens
    // quicker when nobody looks before each.
    h.import.contentTokenHook = b().watchesTokens() ? contentTokenHook : nullptr;
    return;
  }
  // From here on the hooks are set whatever the builder is. A new hook needs a forwarder above
  // with the exact signature of its table entry, and an assignment here.
  h.application.startElement = startElement;
  h.application.endElement = endElement;
  h.application.characterData = characterData;
  h.application.processingInstruction = processingInstruction;
  h.application.dataEntity = dataEntity;
  h.import.loadRulesForDoctype = loadRulesForDoctype;
  h.import.isCompiledRules = isCompiledRules;
  h.import.readMoreInput = readMoreInput;
  h.import.impliedStartTag = impliedStartTag;
  h.import.canOmitEndTag = canOmitEndTag;
  h.import.impliedContainer = impliedContainer;
  h.import.ignoreStartTag = ignoreStartTag;
  h.import.ignoreEndTag = ignoreEndTag;
  h.import.characterReference = characterReference;
  h.import.markedSectionStart = markedSectionStart;
  h.import.markedSectionEnd = markedSectionEnd;
  h.import.separatorText = separatorText;
  h.import.filterError = filterError;
  h.import.entityReference = entityReference;
  // Set for the start of the parse even if the builder does not watch tokens; the later call with
  // comments decides whether it stays.
  h.import.contentTokenHook = contentTokenHook;
  h.elements.elementIndex = elementIndex;
  h.elements.elementName = elementName;
  h.elements.undeclaredAttribute = undeclaredAttribute;
  h.elements.undeclaredTokenValue = undeclaredTokenValue;
  h.elements.unlistedTokenValue = unlistedTokenValue;
  // The entity hooks feed the same tables that the reference hooks read, so declarations have to
  // arrive before the references that use them.
  h.entities.defineTextEntity = defineTextEntity;
  h.entities.defineEntity = defineEntity;
  h.entities.defineExternalEntity = defineExternalEntity;
  h.entities.entityDeclarationComment = entityDeclarationComment;
  h.entities.lookupEntity = lookupEntity;
  h.entities.parameterEntityReference = parameterEntityReference;
}
