// Parameter entity references, character references, reference ends and
// comments: the references and comments that declarations and literals
// contain.
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "libnvlocal/format_message.h"
#include "sgml/code_page_byte.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

// PERO name [reference end]; -1 when no reference starts here, else the
// hook's answer (the entity's length).  `name` receives the name followed
// by the reference-end character.
int SgmlParser::readParameterEntityReference(std::string* name) {
  if (!matchDelimiter(Delim::PERO)) return -1;
  if (!classes_.isNameStart(peekChar())) {
    pushBackString(delimiter(Delim::PERO));
    return -1;
  }
  std::string entity;
  readName(entity, namecaseEntity());
  int namelen = quantity(Quantity::NAMELEN);
  if (static_cast<int>(entity.size()) >= namelen)
    sgmlError(sgml_err::kParameterEntityNameTooLong,
              format_message_string("The length of a parameter entity name must not exceed NAMELEN - 1 "
                                    "(%1$d) characters. The value of NAMELEN can be increased using an "
                                    "SGML Declaration.",
                                    {namelen - 1}));
  pushParseMode(ParseMode::EntityReference);
  int end = readReferenceEnd();
  popParseMode();
  if (name) {
    *name = entity;
    if (end) name->push_back(static_cast<char>(end));
  }
  int answer = callHook(parser_hooks().entities.parameterEntityReference, entity.c_str());
  return std::max(answer, 0);
}

// REFC or a record end after a reference name, consumed; 0 when neither.
int SgmlParser::readReferenceEnd() {
  const std::string& refc = delimiter(Delim::REFC);
  if (InputSource* s = plainSource(); s && refc.size() == 1) {  // the usual ";" in place
    int c = static_cast<unsigned char>(s->text[s->position]);
    if (c == static_cast<unsigned char>(refc[0]) && isPlainInput(c)) {
      s->passOver(1);
      return c;
    }
  }
  if (matchDelimiter(Delim::REFC)) return static_cast<unsigned char>(refc[0]);
  if (peekChar() == kCarriageReturn) return nextChar();
  return 0;
}

int SgmlParser::functionCharacter(const std::string& name) {
  std::string upper = name;
  upperCaseString(upper);
  if (upper == "RE") return kCarriageReturn;
  if (upper == "RS") return kLineFeed;
  if (upper == "SPACE") return ' ';
  if (upper == "TAB") return '\t';
  sgmlError(sgml_err::kBadFunctionName, "Expected \"RE\", \"RS\", \"SPACE\" or \"TAB\".");
  return -1;
}

namespace {
// Character numbers past this are no character of any set: an overflow.
constexpr long kLargestCharacterNumber = 0x10FFFF;

// The decimal value of `digits`, or -1 when it exceeds the largest
// character number (no overflow whatever the length).
long characterNumber(const std::string& digits) {
  long value = 0;
  for (char d : digits) {
    value = value * 10 + (d - '0');
    if (value > kLargestCharacterNumber) return -1;
  }
  return value;
}

// "x" followed by hexadecimal digits: the HTML form of a character number,
// which no function name has.
bool is_hex_reference(const std::string& name) {
  if (name.size() < 2 || (name[0] != 'x' && name[0] != 'X')) return false;
  return std::all_of(name.begin() + 1, name.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// The value of the digits after the "x", -1 past the largest character.
long hexCharacterNumber(const std::string& name) {
  long value = 0;
  for (std::size_t i = 1; i < name.size(); ++i) {
    char d = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    value = value * 16 + (d <= '9' ? d - '0' : d - 'a' + 10);
    if (value > kLargestCharacterNumber) return -1;
  }
  return value;
}
}  // namespace

// CRO (function name | number) [reference end].  Answers -1 when no
// reference starts here, 127 when the reference yields no character here
// (a strict parse reads a function character again as input, unless
// `pushBackFunction` is off; a lenient parse in content hands it to the
// host), else the character.  `name` receives the reference's text.
//
// A number beyond 255 cannot be one byte of the parser's data.  A strict
// parse takes the code page 1252 byte of the character when there is one
// (8364, the euro sign, is byte 128); else, when the document character
// set describes the number, it answers kCharacterKept, so that the caller
// keeps the reference as written (as data: "&#9474;" is a character of an
// HTML page); else it reports error 61 and answers 127.  A lenient parse
// hands the real number to the host in content, which keeps the
// reference, and answers kCharacterKept elsewhere.  A number too large to
// be any character is error 61 in both.
int SgmlParser::readCharacterReference(std::string* name, bool pushBackFunction) {
  if (!matchDelimiter(Delim::CRO)) return -1;
  int c = peekChar();
  bool isFunction = classes_.isNameStart(c);
  if (!isFunction && !classes_.isDigit(c)) {
    pushBackString(delimiter(Delim::CRO));
    return -1;
  }
  std::string text;
  int character = 127;
  bool outsideSet = false;
  long value = 0;
  if (isFunction) {
    readName(text, false);
    text = rawName();
    // A lenient parse reads HTML's hexadecimal references; a kept one is
    // kept in decimal, the one form of a reference stored in text.
    if (!strictMode() && is_hex_reference(text)) {
      isFunction = false;
      value = hexCharacterNumber(text);
      if (value >= 0) text = std::to_string(value);
    }
  } else {
    readNumber(text);
    value = characterNumber(text);
  }
  if (isFunction) {
    character = functionCharacter(text);
  } else {
    outsideSet = value > 255;
    if (value < 0) {
      sgmlError(sgml_err::kIncorrectCharacters,
                format_message_string("Character number %1$s is not a character of the character set.", {text}));
      outsideSet = false;  // nothing is kept
    } else if (outsideSet && strictMode() && codePageByte(value) >= 0) {
      value = codePageByte(value);
      outsideSet = false;
    } else if (outsideSet && strictMode() && !documentCharset_.describes(value)) {
      sgmlError(sgml_err::kIncorrectCharacters,
                format_message_string("Character number %1$s is not a character of the document character set.",
                                      {text}));
      value = -1;
      outsideSet = false;
    }
    character = static_cast<int>(value);
  }
  int end = readReferenceEnd();
  if (name) {
    *name = text;
    if (end == ';') name->push_back(';');
  }
  if (character < 0) return 127;
  if (isFunction && strictMode()) {
    if (pushBackFunction) pushBackChar(character);
    return 127;
  }
  if (!strictMode() && mode_ == ParseMode::Content) {
    callHook(parser_hooks().import.characterReference, character, isFunction ? 1 : 0, text.c_str(), end);
    return 127;
  }
  return outsideSet ? kCharacterKept : character;
}

bool SgmlParser::notationDeclared(const char* name) const {
  if (!name) return false;
  std::uint16_t index = notations.find(name);
  return index != NotationList::kNone && notations.isDefined(index);
}

// ERO name [reference end]: the entity's description (the host's answer
// in a lenient parse), or null.
EntityDescription* SgmlParser::readEntityReference() {
  if (pendingEntityReference_) {
    EntityDescription* pending = pendingEntityReference_;
    pendingEntityReference_ = nullptr;
    return pending;
  }
  referenceConsumed_ = false;
  if (!matchDelimiter(Delim::ERO)) return nullptr;
  if (!classes_.isNameStart(peekChar())) {
    pushBackString(delimiter(Delim::ERO));
    return nullptr;
  }
  referenceConsumed_ = true;
  std::string name;
  bool fold = namecaseEntity();
  if (!readWholePlainName(name, fold, quantity(Quantity::NAMELEN), true, false)) readName(name, fold);
  pushParseMode(ParseMode::EntityReference);
  int end = readReferenceEnd();
  popParseMode();
  EntityDescription* entity = callHook(parser_hooks().entities.lookupEntity, name.c_str(), 0);
  if (!strictMode()) return callHook(parser_hooks().import.entityReference, entity, end);
  if (!entity) {
    sgmlError(sgml_err::kGeneralEntityUndefined,
              format_message_string("The entity \"%1$s\" is referenced but not defined.", {name}));
    return nullptr;
  }
  bool externalData = entity->kind >= entity_kind::kNdata && entity->kind <= entity_kind::kExternalSdata;
  if (externalData && !notationDeclared(entity->notation)) {
    sgmlError(sgml_err::kUndefinedNotation,
              format_message_string("The definition of entity \"%1$s\" uses the undefined notation \"%2$s\".",
                                    {name, entity->notation ? entity->notation : ""}));
  }
  return entity;
}

// COM text COM.  In the HTML form "---" keeps one "-" as text, "--"
// followed by MDC ends the comment (the MDC is left for the caller) and
// "--" followed by anything else is text.
bool SgmlParser::readComment(bool htmlStyle) {
  if (!matchDelimiter(Delim::COM)) return false;
  bool htmlForm = htmlStyle && (htmlCommentRules || !strictMode());
  const std::string& com = delimiter(Delim::COM);
  comment_.clear();
  while (!abortPending_) {
    // Plain text up to the next character that may start COM goes in whole.
    if (InputSource* s = plainSource(); s && !com.empty()) {
      const char* text = s->text + s->position;
      std::size_t room = s->length - s->position;
      std::size_t i = 0;
      while (i < room && text[i] != com[0] && isPlainInput(static_cast<unsigned char>(text[i]))) ++i;
      if (i > 0) {
        comment_.append(text, i);
        s->passOver(i);
        continue;
      }
    }
    int c = nextChar();
    if (c == kEndOfInput) {
      reportCommentError(sgml_err::kEndOfFileInComment, nullptr);
      break;
    }
    if (c == kEndOfEntity) {
      sgmlError(sgml_err::kBadEntityEnd, "An entity which began outside the comment has ended.");
      continue;
    }
    pushBackChar(c);
    if (!matchDelimiter(Delim::COM)) {
      comment_.push_back(static_cast<char>(nextChar()));
      continue;
    }
    if (!htmlForm) break;
    if (peekChar() == '-') {  // "---": one dash is text, look again
      comment_.push_back('-');
      pushBackString(com.substr(1));  // the rest of the closer is read again
      continue;
    }
    std::string mdc = delimiter(Delim::MDC);
    if (matchString(mdc.c_str()) > 0) {
      pushBackString(mdc);
      break;
    }
    comment_ += com;
  }
  if (mode_ == ParseMode::Content || strictMode()) callHook(parser_hooks().import.commentText, comment_.c_str());
  return true;
}
