// Recognising markup declarations: "<!", the declaration keyword, and the
// loop over the declarations of a declaration subset.
#include <array>
#include <string>

#include "libnvlocal/format_message.h"
#include "sgml/parser_declarations.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace {

// Declaration keywords by index; 10 and 11 are what `declarationKeyword`
// answers for comment declarations and marked sections.
constexpr std::array<const char*, 12> kKeywords = {
    "ENTITY",    // 0
    "DOCTYPE",   // 1
    "ELEMENT",   // 2
    "ATTLIST",   // 3
    "NOTATION",  // 4
    "SHORTREF",  // 5
    "USEMAP",    // 6
    "LINKTYPE",  // 7
    "LINK",      // 8
    "SGML",      // 9
    "--",        // 10
    "[",         // 11
};

constexpr const char* kAllowedDeclarations =
    "Allowed markup declaration types are: ENTITY, ELEMENT, ATTLIST, NOTATION and comments.";

}  // namespace

// The end delimiter is tested before each character is taken, so a ">" at the current position
// ends the skip at once. The loop keeps no track of quotes, and a pending abort stops it wherever
// it stands.
void skipToDeclarationEnd(SgmlParser& p) {
  while (!p.abortPending()) {
    if (p.matchDelimiter(Delim::MDC)) return;
    int c = p.nextChar();
    if (c == kEndOfInput) return;
  }
}

void expectDeclarationEnd(SgmlParser& p, int error, const std::string& detail) {
  p.skipParameterSeparators();
  if (p.matchDelimiter(Delim::MDC)) return;
  p.sgmlError(error, detail);
  skipToDeclarationEnd(p);
}

std::string declarationEndText(const char* keyword) {
  return format_message_string("Expected \">\" to end the %1$s declaration.", {keyword});
}

// A match has already consumed the "<!", so a caller that only wants to look ahead has to call
// pushBackDeclarationStart afterwards, as startsDocumentType does.
bool SgmlParser::startsDeclaration() {
  const std::string& mdo = delimiter(Delim::MDO);
  return matchString(mdo.c_str()) > 0;
}

void SgmlParser::pushBackDeclarationStart() { pushBackString(delimiter(Delim::MDO)); }

// The answer is the position in kKeywords, so that table and the kKeyword constants of the header
// must keep the same order. The comparison is exact: "entity" gives -1 unless the name was folded
// while it was read.
int SgmlParser::keywordIndex(const std::string& text) {
  for (std::size_t i = 0; i < kKeywords.size(); ++i)
    if (text == kKeywords[i]) return static_cast<int>(i);
  return -1;
}

// Call this only after startsDeclaration has taken the "<!". For a comment or marked section the
// opening is pushed back, and the reader that follows starts at "<!" again; for a keyword the name
// stays consumed and the input stands behind it.
int SgmlParser::declarationKeyword() {
  int c = peekChar();
  if (c == '-') {
    nextChar();
    int after = peekChar();
    // A single dash is reported but still answered as a comment. At the end of input `after` is
    // negative, and a space stands in for it in the message.
    if (after != '-')
      sgmlError(sgml_err::kBadMarkupDeclaration,
                format_message_string("Expected \"<!--\" but got \"<!-%1$c\".", {after < 0 ? ' ' : after}));
    // The dash goes back before the "<!", because what is pushed back last is read first.
    pushBackChar('-');
    pushBackDeclarationStart();
    return kKeywordComment;
  }
  const std::string& mdc = delimiter(Delim::MDC);
  // "<!>" counts as a comment declaration. The cast keeps a delimiter byte above 127 from turning
  // negative where char is signed and so failing to equal `c`.
  if (!mdc.empty() && c == static_cast<unsigned char>(mdc[0])) {
    pushBackDeclarationStart();
    return kKeywordComment;
  }
  const std::string& dso = delimiter(Delim::DSO);
  if (!dso.empty() && c == static_cast<unsigned char>(dso[0])) {
    pushBackDeclarationStart();
    return kKeywordMarkedSection;
  }
  std::string name;
  readName(name, namecaseGeneral());
  return keywordIndex(name);
}

namespace {

void parseOneDeclaration(SgmlParser& p) {
  if (!p.startsDeclaration()) {
    p.sgmlError(sgml_err::kBadMarkupDeclaration, kAllowedDeclarations);
    // At least one character is taken here, so the loop in parseDeclarationSubset moves on even
    // when the text is no declaration at all.
    if (p.nextChar() != kEndOfInput) skipToDeclarationEnd(p);
    return;
  }
  int keyword = p.declarationKeyword();
  switch (keyword) {
    case kKeywordEntity: p.parseEntityDeclaration(); return;
    case kKeywordElement: p.parseElementDeclaration(); return;
    case kKeywordAttlist: p.parseAttlistDeclaration(); return;
    case kKeywordNotation: p.parseNotationDeclaration(); return;
    case kKeywordShortref:
    case kKeywordUsemap:
      p.sgmlError(sgml_err::kGeneralError, "SHORTREF, and USEMAP declarations are not currently supported.");
      skipToDeclarationEnd(p);
      return;
    case kKeywordComment:
      if (p.parseCommentDeclaration()) return;
      p.startsDeclaration();  // a broken comment declaration: skip it
      skipToDeclarationEnd(p);
      return;
    case kKeywordMarkedSection:
      if (p.skipPrologItem() != 0) return;
      p.startsDeclaration();
      break;
    // DOCTYPE, LINKTYPE, LINK, SGML and unknown names (-1) come here and share the error below the
    // switch.
    default:
      break;
  }
  p.sgmlError(sgml_err::kBadMarkupDeclaration, kAllowedDeclarations);
  skipToDeclarationEnd(p);
}

}  // namespace

// Separators, parameter entity references, comment declarations,
// processing instructions and marked-section boundaries come between the
// declarations.  An external subset ends when the entity open at its start
// has ended.
void SgmlParser::parseDeclarationSubset(int terminator) {
  pushParseMode(ParseMode::DeclarationSubset);
  int startDepth = openEntityDepth();
  // An entity opened inside the subset raises the depth and its end only brings it back. With a
  // start depth of 2, going to 3 and back to 2 continues; falling to 1 ends the subset.
  auto subsetEnded = [&] { return openEntityDepth() < startDepth; };
  while (!abortPending_ && !subsetEnded()) {
    if (skipPrologItem() != 0) continue;
    int c = peekChar();
    // The terminator is only peeked at and left for the caller to match, as parseInternalSubset
    // does. With kEndOfEntity no character ends the loop, only the entity depth, the end of input
    // or an abort.
    if (c == kEndOfInput || (terminator != kEndOfEntity && c == terminator)) break;
    parseOneDeclaration(*this);
  }
  popParseMode();
}
