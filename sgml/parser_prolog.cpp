// The prolog: what may surround the document type declaration, and the
// declarations that would need features the parser does not support.
#include <string>

#include "sgml/parser_declarations.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

void SgmlParser::skipOtherProlog() {
  pushParseMode(ParseMode::Content);
  while (!abortPending_) {
    if (skipSeparators()) continue;
    if (parseProcessingInstruction()) continue;
    if (parseCommentDeclaration()) continue;
    break;
  }
  popParseMode();
}

// A second DOCTYPE needs CONCUR and a LINKTYPE needs LINK: both are
// reported and skipped.
void SgmlParser::parseProlog() {
  documentElement = -1;
  skipOtherProlog();
  parseDocumentType();
  while (!abortPending_) {
    skipOtherProlog();
    if (!startsDeclaration()) return;
    int c = toUpperAscii(peekChar());
    if (c != 'D' && c != 'L') {
      pushBackDeclarationStart();
      return;
    }
    sgmlError(c == 'D' ? decl_err::kConcurNeedsFeature : decl_err::kLinkNeedsFeature);
    skipToDeclarationEnd(*this);
  }
}
