// Literals (minimum, parameter, system) and external identifiers.
#include <cstdlib>

#include "libnvlocal/format_message.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace {

// Public text class a kind of public identifier requires (-1: any).
int textClassOf(PublicIdKind kind) {
  switch (kind) {
    case PublicIdKind::DocumentType: return 3;    // DTD
    case PublicIdKind::CharacterSet: return 1;    // CHARSET
    case PublicIdKind::ConcreteSyntax: return 11;  // SYNTAX
    case PublicIdKind::CapacitySet: return 0;     // CAPACITY
    case PublicIdKind::Entity: return -1;
    case PublicIdKind::Notation: return 8;        // NOTATION
  }
  return -1;
}

}  // namespace

bool SgmlParser::isMinimumDataChar(int c) const {
  if (c < 0) return false;
  if (classes_.is(c, charclass::kDigit | charclass::kLower | charclass::kUpper | charclass::kSpecial))
    return true;
  return c == kCarriageReturn || c == kLineFeed || c == ' ';
}

void SgmlParser::checkLitlen(long length, const char* literalName) {
  if (length <= quantity(Quantity::LITLEN)) return;
  sgmlError(sgml_err::kLiteralTooLong,
            format_message_string("The \"%1$s\" exceeds LITLEN (%2$d) characters. The value for LITLEN "
                                  "can be increased using an SGML Declaration.",
                                  {literalName, quantity(Quantity::LITLEN)}));
}

const std::string* SgmlParser::literalDelimiter() {
  if (matchDelimiter(Delim::LIT)) return &delimiter(Delim::LIT);
  if (matchDelimiter(Delim::LITA)) return &delimiter(Delim::LITA);
  return nullptr;
}

bool SgmlParser::peekLiteralStart() {
  const std::string* open = literalDelimiter();
  if (open) pushBackString(*open);
  return open != nullptr;
}

bool SgmlParser::literalEndsHere(const std::string& close) { return matchString(close.c_str()) > 0; }

// A minimum literal: record ends and spaces collapse to single spaces (none
// at either end); only minimum data characters are allowed.
void SgmlParser::readMinimumLiteral(std::string& out) {
  out.clear();
  pushParseMode(ParseMode::Literal);
  const std::string* open = literalDelimiter();
  if (!open) {
    sgmlError(sgml_err::kBadLiteralDelimiter);
    popParseMode();
    return;
  }
  std::string close = *open;
  long length = 0;
  bool reported = false;
  while (!abortPending_ && !literalEndsHere(close)) {
    int c = nextChar();
    if (c == kEndOfInput) {
      sgmlError(sgml_err::kUnexpectedEndOfFile, "End of file found before end of minimum literal.");
      break;
    }
    if (c == kEndOfEntity) {
      sgmlError(sgml_err::kBadEntityEnd, "An entity which began outside the minimum literal has ended.");
      continue;
    }
    if (c == kLineFeed) continue;
    if (c == kCarriageReturn || c == ' ') {
      if (!out.empty() && out.back() != ' ') {
        c = ' ';
      } else {
        continue;
      }
    } else if (!isMinimumDataChar(c)) {
      sgmlError(sgml_err::kWrongCharacterType,
                format_message_string("'%1$c' (%2$d) is not a minimum data character.", {c, c}));
      continue;
    }
    ++length;
    if (length > quantity(Quantity::LITLEN)) {
      if (!reported) checkLitlen(length, "minimum literal");
      reported = true;
      continue;
    }
    out.push_back(static_cast<char>(c));
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  popParseMode();
}

// Adds `text` to a literal while it stays within LITLEN (error 48 once).
void SgmlParser::LiteralBuilder::add(SgmlParser& parser, const std::string& text) {
  for (char ch : text) {
    ++length;
    if (length > parser.quantity(Quantity::LITLEN)) {
      if (!reported) parser.checkLitlen(length, "parameter literal");
      reported = true;
      return;
    }
    out.push_back(ch);
  }
}

// A character reference in a declared entity text: replaced by its
// character, or kept as written when its number cannot be held in a byte
// of the text (above 255, or 127, which marks "no character"), so that it
// is checked where the entity is used.
void SgmlParser::entityTextCharacterReference(LiteralBuilder& literal, const std::string& name) {
  std::string bare = name;
  if (!bare.empty() && bare.back() == ';') bare.pop_back();
  int ch = -1;
  if (classes_.isDigit(static_cast<unsigned char>(bare[0]))) {
    std::size_t digits = bare.find_first_not_of('0');
    bool small = digits == std::string::npos || bare.size() - digits <= 3;
    ch = small ? std::atoi(bare.c_str()) : 256;
    if (ch > 255 || ch == 127) {
      // Written with its reference end, so that text after it cannot join it.
      literal.add(*this, std::string(1, static_cast<char>(entityRefOpenChar)) + "#" + bare + ";");
      return;
    }
  } else {
    ch = functionCharacter(bare);
  }
  if (ch >= 0) literal.add(*this, std::string(1, static_cast<char>(ch)));
}

// A reference inside a parameter literal: true when one was read.  With
// `expand` every reference is replaced; otherwise (an entity text)
// character references go through entityTextCharacterReference.
// Parameter entity references are replaced in both.
bool SgmlParser::literalReference(LiteralBuilder& literal, bool expand) {
  int c = peekChar();
  std::string name;
  if (c == static_cast<unsigned char>(delimiter(Delim::CRO)[0]) && !expand) {
    if (readCharacterReferenceText(name)) {
      entityTextCharacterReference(literal, name);
      return true;
    }
  } else if (c == static_cast<unsigned char>(delimiter(Delim::CRO)[0])) {
    int ch = readCharacterReference(&name, true);
    if (ch == kCharacterKept) {  // outside the character set: kept as written
      literal.add(*this, delimiter(Delim::CRO) + name);
      return true;
    }
    if (ch >= 0) {
      if (ch != 127) literal.add(*this, std::string(1, static_cast<char>(ch)));
      return true;
    }
  }
  return c == static_cast<unsigned char>(delimiter(Delim::PERO)[0]) && readParameterEntityReference(&name) >= 0;
}

// CRO (name | number) [reference end], read as text into `name` (with
// ";" when that ended it); false, with nothing consumed, when no reference
// starts here.
bool SgmlParser::readCharacterReferenceText(std::string& name) {
  if (!matchDelimiter(Delim::CRO)) return false;
  int c = peekChar();
  name.clear();
  if (classes_.isNameStart(c)) {
    readName(name, false);
    name = rawName();
  } else if (classes_.isDigit(c)) {
    readNumber(name);
  } else {
    pushBackString(delimiter(Delim::CRO));
    return false;
  }
  if (readReferenceEnd() == ';') name.push_back(';');
  return true;
}

// A parameter literal; references are replaced, all of them with `expand`
// (or when the parser forces it), otherwise as an entity text keeps them.  `startCount` characters
// already count against LITLEN.
void SgmlParser::readParameterLiteral(std::string& out, int startCount, bool expand) {
  out.clear();
  expand = expand || forceLiteralExpansion;
  pushParseMode(ParseMode::Literal);
  const std::string* open = literalDelimiter();
  if (!open) {
    sgmlError(sgml_err::kBadLiteralDelimiter);
    popParseMode();
    return;
  }
  std::string close = *open;
  int startDepth = openEntityDepth();
  LiteralBuilder literal{out, startCount};
  while (!abortPending_) {
    int c = peekChar();
    bool inside = openEntityDepth() > startDepth;  // an entity opened in the literal
    if (c == kEndOfEntity) {
      nextChar();
      if (openEntityDepth() < startDepth) sgmlError(sgml_err::kBadEntityEnd, "Bad end of entity in parameter literal.");
      continue;
    }
    if (c == kEndOfInput) {
      sgmlError(sgml_err::kUnexpectedEndOfFile, "End of file found before end of parameter literal.");
      break;
    }
    if (!inside && literalEndsHere(close)) break;
    if (literalReference(literal, expand)) continue;
    c = nextChar();
    literal.add(*this, std::string(1, static_cast<char>(c)));
  }
  popParseMode();
}

void SgmlParser::readSystemLiteral() {
  systemId_.clear();
  int quote = nextChar();
  if (quote != '"' && quote != '\'') {
    pushBackChar(quote);
    sgmlError(sgml_err::kBadSystemIdentifier);
    return;
  }
  long limit = quantity(Quantity::LITLEN);
  for (;;) {
    int c = nextChar();
    if (c == quote || abortPending_) break;
    if (c == kEndOfInput) {
      sgmlError(sgml_err::kUnexpectedEndOfFile, "End of file found before end of system identifier.");
      break;
    }
    if (c == kEndOfEntity) continue;
    if (static_cast<long>(systemId_.size()) >= limit) {
      sgmlError(sgml_err::kSystemDataTooLong);
      while (c != quote && c != kEndOfInput && !abortPending_) c = nextChar();
      break;
    }
    systemId_.push_back(static_cast<char>(c));
  }
  checkLitlen(static_cast<long>(systemId_.size()), "System Identifier");
}

void SgmlParser::readPublicId(PublicIdKind kind) {
  readMinimumLiteral(publicId_);
  if (formal_ && checkPublicIdentifier) checkPublicIdentifier(publicId_, textClassOf(kind));
}

// SYSTEM [literal] or PUBLIC literal [literal].  Without a system literal a
// SPACE is pushed back, so that a required separator after it is met.
void SgmlParser::readExternalId(PublicIdKind kind, std::string& publicId, std::string& systemId) {
  publicId.clear();
  systemId.clear();
  publicId_.clear();
  systemId_.clear();
  std::string keyword;
  readKeyword(keyword);
  if (keyword != "SYSTEM" && keyword != "PUBLIC") {
    sgmlError(sgml_err::kBadExternalId, "Expected \"SYSTEM\" or \"PUBLIC\".");
    return;
  }
  if (keyword == "PUBLIC") {
    skipParameterSeparators();
    readPublicId(kind);
    publicId = publicId_;
  }
  skipParameterSeparators();
  int c = peekChar();
  if (c == '"' || c == '\'') {
    readSystemLiteral();
    systemId = systemId_;
    return;
  }
  pushBackChar(' ');
}
