// Comment declarations, processing instructions and the separators
// between prolog parts.
#include <algorithm>

#include "libnvlocal/format_message.h"
#include "sgml/parser_rules.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

// Modes 1 and 3, outside RCDATA content.
bool SgmlParser::processingInstructionsAllowed() const {
  if (mode_ != ParseMode::Content && mode_ != ParseMode::DeclarationSubset) return false;
  return mode_ != ParseMode::Content || contentModel_.contentType() != declared::kRcdata;
}

// MDO (COM | MDC) ...: the strict form is any number of comments and
// separators up to MDC; the HTML form is one comment.
bool SgmlParser::parseCommentDeclaration() {
  const std::string& mdo = delimiter(Delim::MDO);
  if (!matchDelimiter(Delim::MDO)) return false;
  const std::string& com = delimiter(Delim::COM);
  const std::string& mdc = delimiter(Delim::MDC);
  std::string next;
  if (matchString(com.c_str()) > 0) {
    next = com;
  } else if (matchString(mdc.c_str()) > 0) {
    next = mdc;
  }
  if (next.empty()) {
    pushBackString(mdo);
    return false;
  }
  pushBackString(next);
  bool toHost = strictMode() || mode_ == ParseMode::Content;
  if (toHost) callHook(parser_hooks().import.commentStart);
  if (htmlCommentRules || !strictMode()) {
    readComment(true);
    matchDelimiter(Delim::MDC);
  } else {
    while (!abortPending_ && !matchDelimiter(Delim::MDC)) {
      if (peekChar() == kEndOfInput) {
        sgmlError(sgml_err::kBadCommentDeclaration);
        break;
      }
      if (!readComment(false)) {  // what is no comment is skipped up to MDC
        sgmlError(sgml_err::kBadCommentDeclaration);
        while (!abortPending_ && peekChar() != kEndOfInput && !matchDelimiter(Delim::MDC)) nextChar();
        break;
      }
      skipSeparators();
    }
  }
  if (toHost) callHook(parser_hooks().import.commentEnd);
  return true;
}

// PIO text PIC.
bool SgmlParser::parseProcessingInstruction() {
  if (!matchDelimiter(Delim::PIO)) return false;
  std::string text;
  long limit = quantity(Quantity::PILEN);
  bool reported = false;
  int depth = openEntityDepth();
  while (!abortPending_ && !matchDelimiter(Delim::PIC)) {
    int c = nextChar();
    if (c == kEndOfInput) {
      sgmlError(sgml_err::kUnexpectedEndOfFile, "End of file found in a processing instruction.");
      return true;
    }
    if (c == kEndOfEntity) {
      if (openEntityDepth() < depth)
        sgmlError(sgml_err::kBadEntityEnd,
                  "An entity which began outside the processing instruction has ended.");
      depth = std::min(depth, openEntityDepth());
      continue;
    }
    if (static_cast<long>(text.size()) >= limit) {
      if (!reported)
        sgmlError(sgml_err::kProcessingInstructionTooLong,
                  format_message_string("Maximum length of a processing instruction is %1$d characters.",
                                        {quantity(Quantity::PILEN)}));
      reported = true;
      continue;
    }
    text.push_back(static_cast<char>(c));
  }
  if (strictMode() || mode_ == ParseMode::Content)
    callHook(parser_hooks().application.processingInstruction, text.c_str());
  return true;
}

// One step between prolog parts or in the declaration subset: 0 none,
// 1 separators, 2 parameter entity reference, 3 entity end, 5 comment
// declaration, 6 processing instruction, 7 marked section start, 8 marked
// section end.
int SgmlParser::skipPrologItem() {
  if (skipSeparators()) return 1;
  int c = peekChar();
  if (c == kEndOfEntity) {
    nextChar();
    return 3;
  }
  if (readParameterEntityReference(nullptr) >= 0) return 2;
  if (parseCommentDeclaration()) return 5;
  if (parseProcessingInstruction()) return 6;
  if (parseMarkedSectionStart(false) >= 0) return 7;
  if (parseMarkedSectionEnd()) return 8;
  return 0;
}
