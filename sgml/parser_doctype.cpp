// The document type declaration: its name, external identifier and
// internal subset, and what decides between compiled rules and the
// external subset.
#include <cstdlib>
#include <string>

#include "libnvlocal/format_message.h"
#include "sgml/parser_declarations.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace {

constexpr int kHostTookElement = -9;

const char* orNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// The document element named by the document type name (created when
// unknown); -1 when there is none.
int findDocumentElement(SgmlParser& p) {
  const std::string& name = p.rules().documentTypeName;
  if (name.empty()) return -1;
  int element = p.callHook(parser_hooks().elements.elementIndex, name.c_str(), 1);
  return element == kHostTookElement ? -1 : element;
}

void noDocumentType(SgmlParser& p) {
  p.callHook(parser_hooks().import.loadRulesForDoctype, static_cast<const char*>(nullptr),
             static_cast<const char*>(nullptr), static_cast<const char*>(nullptr));
  p.documentElement = findDocumentElement(p);
}

// "<!" and a D next: a document type declaration follows.
bool startsDocumentType(SgmlParser& p) {
  if (!p.startsDeclaration()) return false;
  int c = p.peekChar();
  if (c == 'D' || c == 'd') return true;
  p.pushBackDeclarationStart();
  return false;
}

void parseInternalSubset(SgmlParser& p) {
  const std::string& dsc = p.delimiter(Delim::DSC);
  p.parseDeclarationSubset(static_cast<unsigned char>(dsc[0]));
  if (!p.matchDelimiter(Delim::DSC)) p.sgmlError(sgml_err::kBadDoctype, "Expected \"]\" to end the declaration subset.");
}

// The external subset, read through the entity manager as an entity of
// its own; nothing is parsed when its text could not be read or opened.
void parseExternalSubset(SgmlParser& p) {
  const std::string& name = p.rules().documentTypeName;
  EntityDescription entity;
  entity.name = name.c_str();
  entity.kind = entity_kind::kText;
  entity.publicId = orNull(p.dtdPublicId);
  entity.systemId = orNull(p.dtdSystemId);
  entity.external = 1;
  p.callHook(parser_hooks().entities.openExternalEntity, &entity);
  if (!entity.text) return;
  int depth = p.openEntityDepth();
  p.callHook(parser_hooks().entities.pushEntityText, &entity);
  if (entity.text) std::free(entity.text);  // a hook that did not take the text
  if (p.openEntityDepth() <= depth) return;
  p.setErrorPhase(ErrorPhase::ExternalSubset);
  p.parseDeclarationSubset(kEndOfEntity);
  p.setErrorPhase(ErrorPhase::DocumentType);
  p.rules().sorted = false;
}

void loadCompiledRules(SgmlParser& p) {
  const char* name = p.rules().documentTypeName.c_str();
  if (p.rules().elementCount() != 0)
    p.sgmlError(sgml_err::kBadDoctype,
                format_message_string("The rules file with public ID \"%1$s\" and system ID \"%2$s\" has been "
                                      "compiled but the document type declaration subset in the document "
                                      "contains an ELEMENT or ATTLIST declaration.",
                                      {p.dtdPublicId, p.dtdSystemId}));
  p.rules().sorted = true;
  p.callHook(parser_hooks().import.loadRulesForDoctype, name, orNull(p.dtdPublicId), orNull(p.dtdSystemId));
}

// Name, external identifier and internal subset; answers whether a
// subset was given.
bool readDoctypeParts(SgmlParser& p) {
  p.requireParameterSeparator();
  std::string name;
  if (p.readName(name, p.namecaseGeneral()) == 0)
    p.sgmlError(sgml_err::kBadDoctype, "The document type name is bad or missing.");
  p.rules().documentTypeName = name;
  p.skipParameterSeparators();
  int c = p.peekChar();
  if (c == 'P' || c == 'S' || c == 'p' || c == 's') {
    p.readExternalId(PublicIdKind::DocumentType, p.dtdPublicId, p.dtdSystemId);
    p.skipParameterSeparators();
  }
  bool subset = p.matchDelimiter(Delim::DSO);
  if (subset) parseInternalSubset(p);
  return subset;
}

// Compiled rules or the external subset for an external identifier.
void readExternalRules(SgmlParser& p) {
  const std::string& name = p.rules().documentTypeName;
  int compiled = p.callHook(parser_hooks().import.isCompiledRules, name.c_str(), orNull(p.dtdPublicId),
                            orNull(p.dtdSystemId));
  if (compiled)
    loadCompiledRules(p);
  else
    parseExternalSubset(p);
}

void finishDoctype(SgmlParser& p) {
  expectDeclarationEnd(p, sgml_err::kBadDoctype, declarationEndText("DOCTYPE"));
  p.popParseMode();
  p.clearErrorPhase();
}

}  // namespace

void SgmlParser::parseDocumentType() {
  dtdPublicId.clear();
  dtdSystemId.clear();
  if (!startsDocumentType(*this)) {
    noDocumentType(*this);
    return;
  }
  std::string keyword;
  readName(keyword, namecaseGeneral());
  upperCaseString(keyword);
  if (keyword != "DOCTYPE") sgmlError(sgml_err::kBadDoctype, "Expected \"DOCTYPE\".");
  pushParseMode(ParseMode::MarkupDeclaration);
  setErrorPhase(ErrorPhase::DocumentType);
  bool subset = readDoctypeParts(*this);
  if (dtdPublicId.empty() && dtdSystemId.empty() && !subset) {
    // As without a declaration: the host's default rules, no error.
    noDocumentType(*this);
    finishDoctype(*this);
    return;
  }
  // With an internal subset alone its declarations are the rules.
  if (!dtdPublicId.empty() || !dtdSystemId.empty()) readExternalRules(*this);
  documentElement = findDocumentElement(*this);
  if (documentElement < 0)
    sgmlError(sgml_err::kBadDoctype, format_message_string("Document type name, \"%1$s\", must be an element in "
                                                           "the rules file.",
                                                           {rules().documentTypeName}));
  finishDoctype(*this);
}
