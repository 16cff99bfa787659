// NOTATION declarations: a notation name and its external identifier,
// defined in the parser's notation list.
#include <string>

#include "sgml/parser_declarations.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

// Reads a notation's name and external identifier, each after a required separator, and defines
// the notation last, after the end of the declaration has been checked.
void SgmlParser::parseNotationDeclaration() {
  pushParseMode(ParseMode::MarkupDeclaration);
  requireParameterSeparator();
  std::string name;
  // Without a name the declaration is skipped, and this early exit pops the mode pushed above.
  if (readName(name, namecaseGeneral()) == 0) {
    sgmlError(decl_err::kMissingNotationName);
    skipToDeclarationEnd(*this);
    popParseMode();
    return;
  }
  requireParameterSeparator();
  std::string publicId;
  std::string systemId;
  readExternalId(PublicIdKind::Notation, publicId, systemId);
  expectDeclarationEnd(*this, sgml_err::kBadMarkupDeclaration, declarationEndText("NOTATION"));
  // An identifier that stayed empty is passed as null.
  notations.define(name.c_str(), publicId.empty() ? nullptr : publicId.c_str(),
                   systemId.empty() ? nullptr : systemId.c_str(), nullptr);
  popParseMode();
}
