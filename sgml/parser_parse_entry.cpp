// Parsing one document entity: its SGML declaration, prolog, instance and
// what may follow the instance; and the document element and fragments.
#include "sgml/parser_declarations.h"
#include "sgml/parser_hooks.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

bool SgmlParser::sgmlParse() {
  return abortPoint([&] { parseDocumentEntity(); });
}

namespace {
// Separators, comment declarations and processing instructions.
void skipMiscellany(SgmlParser& p) {
  p.pushParseMode(ParseMode::Content);
  while (!p.abortPending()) {
    if (p.skipSeparators()) continue;
    if (p.parseProcessingInstruction()) continue;
    if (p.parseCommentDeclaration()) continue;
    break;
  }
  p.popParseMode();
}
}  // namespace

void SgmlParser::parseDocumentEntity() {
  resetInstanceState();
  skipSeparators();
  parseSgmlDeclaration();
  parseProlog();
  parseInstance();
  finishDocumentEntity();
}

void SgmlParser::finishDocumentEntity() {
  skipMiscellany(*this);
  if (options_.fragmentMode) {
    while (!abortPending_ && peekChar() != kEndOfEntity && peekChar() != kEndOfInput) {
      long before = inputOffset();
      parseInstance();
      skipMiscellany(*this);
      if (inputOffset() == before && peekChar() >= 0) nextChar();  // never loop without reading
    }
  }
  if (peekChar() != kEndOfEntity && nextChar() != kEndOfInput)
    sgmlError(sgml_err::kGeneralError, "Characters found after the end of the document.");
  if (strictMode()) rules_.checkIdReferences();
}

void SgmlParser::parseInstance() {
  if (peekChar() == kEndOfInput) return;
  setErrorPhase(ErrorPhase::Instance);
  if (!options_.fragmentMode) {
    pushParseMode(ParseMode::Content);
    parseDocumentElement();
    popParseMode();
  } else {
    parseFragment();
  }
  if (markedSections_ > 0) {
    if (strictMode()) {
      sgmlError(sgml_err::kMarkedSectionEndWithoutStart, "The document contains unclosed marked sections.");
    } else {
      while (markedSections_ > 0 && !abortPending_) {
        pushBackString(delimiter(Delim::MSC) + delimiter(Delim::MDC));
        if (!parseMarkedSectionEnd()) break;
      }
    }
  }
  if (tagPending()) {
    resetInstanceState();
    sgmlError(sgml_err::kGeneralError, "Characters found after the end of the document.");
  }
  clearErrorPhase();
}

void SgmlParser::parseDocumentElement() {
  int stalled = 0;
  while (!abortPending_) {
    if (startNextElement()) break;
    if (pendingStartTag_ != -1 && impliedStart_ == -1 && ++stalled > 1) {
      endImplied_ = false;  // nothing can precede it: it opens as it is
      openPendingStartTag();
      break;
    }
    if (endImplied_) endImplied_ = false;  // nothing open to end
    if (readEnd_ != -2) readEnd_ = -2;
    if (peekChar() == kEndOfInput && !tagPending()) return;
  }
  if (abortPending_) return;
  parseElementContent();
  endCurrentElement();
  // End tags that close further levels (an AND group, say) are finished.
  while (!abortPending_ && !contentModel_.stack().empty() &&
         (contentModel_.pendingEndTag != -1 || endImplied_ || readEnd_ != -2)) {
    parseElementContent();
    endCurrentElement();
  }
}

void SgmlParser::parseFragment() {
  if (peekChar() == static_cast<unsigned char>(delimiter(Delim::MDO)[0])) {
    int status = parseMarkedSectionStart(true);
    (void)status;
  }
  contentModel_.openElement(-1, nullptr, false, false);
  while (!abortPending_) {
    parseContent();
    if (peekChar() == kEndOfInput) break;
    // An end tag closed the fragment level: clear it and go on.
    endImplied_ = false;
    readEnd_ = -2;
    contentModel_.pendingEndTag = -1;
    if (peekChar() == kEndOfEntity) nextChar();
  }
  flushData();
  while (!contentModel_.stack().empty()) contentModel_.popOpenElement(true);
}
