// Interim comment declarations, processing instructions and marked
// sections between prolog parts and declarations: enough for declaration
// subsets (INCLUDE and IGNORE sections whose status comes from parameter
// entities).  The comments and marked-sections module replaces this file.
#include <string>

#include "libnvlocal/format_message.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace {

// Consumes the items that may stand between declarations and tells the caller what was read. The
// prolog step tries each kind in a fixed order and answers a code for the first that matches. A
// marked section that is not ignored raises a shared count and leaves its content to be read as
// ordinary input, until its end lowers the count again. An ignored section is consumed whole and
// never counted.
constexpr int kErrBadMarkedSection = 70;
constexpr int kErrMarkedSectionEnd = 72;
constexpr int kErrEntityEndInIgnored = 73;

int openMarkedSections = 0;

// The status keywords up to "[": true when the section is ignored.
bool readMarkedSectionStatus(SgmlParser& p) {
  // Nothing sets this back to false, so IGNORE wins wherever it stands in the list: "IGNORE
  // INCLUDE [" still skips the section.
  bool ignore = false;
  for (;;) {
    if (p.abortPending()) return ignore;
    if (p.skipParameterSeparators() != 0) continue;
    int c = p.peekChar();
    if (c == kEndOfInput) {
      p.sgmlError(sgml_err::kUnexpectedEndOfFile, "End of file found in a marked section.");
      return ignore;
    }
    if (p.matchDelimiter(Delim::DSO)) return ignore;
    std::string keyword;
    if (p.readKeyword(keyword) == 0) {
      // Reading one character past the bad spot keeps the loop moving; otherwise the same input
      // would fail again.
      p.nextChar();
      p.sgmlError(kErrBadMarkedSection, format_message_string("Expected a \"%1$c\".", {'['}));
      continue;
    }
    if (keyword == "IGNORE") {
      ignore = true;
    } else if (keyword != "INCLUDE" && keyword != "TEMP" && keyword != "CDATA" && keyword != "RCDATA") {
      p.sgmlError(kErrBadMarkedSection,
                  format_message_string("Unrecognized keyword \"%1$s\".\nExpected IGNORE, INCLUDE, CDATA, RCDATA or TEMP.",
                                        {keyword}));
    }
  }
}

// Skips to the "]]>" that closes the section, nested sections included.
void skipIgnoredSection(SgmlParser& p) {
  // The section's own start is already consumed, so the count begins at 1. For "a<![b]]>c]]>" it
  // runs 1, 2, 1, 0.
  int depth = 1;
  while (depth > 0 && !p.abortPending()) {
    if (p.matchString("<![")) {
      ++depth;
      continue;
    }
    if (p.matchString("]]>")) {
      --depth;
      continue;
    }
    int c = p.nextChar();
    if (c == kEndOfInput) {
      p.sgmlError(sgml_err::kUnexpectedEndOfFile, "End of file found in a marked section.");
      return;
    }
    // The entity end is reported, but skipping goes on until the section closes or the input ends.
    if (c == kEndOfEntity) p.sgmlError(kErrEntityEndInIgnored);
  }
}

bool parseMarkedSectionStart(SgmlParser& p) {
  std::string start = p.delimiter(Delim::MDO) + p.delimiter(Delim::DSO);
  if (!p.matchString(start.c_str())) return false;
  p.pushParseMode(ParseMode::MarkupDeclaration);
  bool ignore = readMarkedSectionStatus(p);
  p.popParseMode();
  if (ignore)
    skipIgnoredSection(p);
  else
    ++openMarkedSections;
  return true;
}

bool parseMarkedSectionEnd(SgmlParser& p) {
  std::string end = p.delimiter(Delim::MSC) + p.delimiter(Delim::MDC);
  if (!p.matchString(end.c_str())) return false;
  // A stray end is reported yet stays consumed, and the count does not drop below zero.
  if (openMarkedSections == 0)
    p.sgmlError(kErrMarkedSectionEnd);
  else
    --openMarkedSections;
  return true;
}

}  // namespace

bool SgmlParser::parseCommentDeclaration() {
  std::string mdo = delimiter(Delim::MDO);
  std::string open = mdo + delimiter(Delim::COM);
  std::string empty = mdo + delimiter(Delim::MDC);
  if (matchString(empty.c_str())) return true;
  if (!matchString(open.c_str())) return false;
  // readComment begins by matching COM itself, so the opening one is put back and the first
  // comment is read like the later ones.
  pushBackString(delimiter(Delim::COM));
  while (!abortPending_) {
    if (readComment(false)) {
      callHook(parser_hooks().import.commentText, comment_.c_str());
      continue;
    }
    if (skipSeparators()) continue;
    if (matchDelimiter(Delim::MDC)) return true;
    int c = nextChar();
    if (c == kEndOfInput) {
      reportCommentError(sgml_err::kEndOfFileInComment, nullptr);
      return true;
    }
    sgmlError(sgml_err::kBadCommentDeclaration);
  }
  return true;
}

bool SgmlParser::parseProcessingInstruction() {
  if (!matchDelimiter(Delim::PIO)) return false;
  std::string text;
  while (!abortPending_) {
    if (matchDelimiter(Delim::PIC)) break;
    int c = nextChar();
    if (c == kEndOfInput) {
      sgmlError(sgml_err::kUnexpectedEndOfFile, "End of file found in a processing instruction.");
      break;
    }
    // Negative results are not characters: they are left out of the text and reading goes on.
    if (c >= 0) text.push_back(static_cast<char>(c));
  }
  callHook(parser_hooks().application.processingInstruction, text.c_str());
  return true;
}

int SgmlParser::skipPrologItem() {
  if (skipSeparators()) return 1;
  int c = peekChar();
  if (c == kEndOfEntity) {
    nextChar();
    return 3;
  }
  // The answer is -1 when no reference starts here, so 0 still means that one was consumed.
  if (readParameterEntityReference(nullptr) >= 0) return 2;
  if (parseCommentDeclaration()) return 5;
  if (parseProcessingInstruction()) return 6;
  if (parseMarkedSectionStart(*this)) return 7;
  if (parseMarkedSectionEnd(*this)) return 8;
  return 0;
}
