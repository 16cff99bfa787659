// Names, name tokens, numbers, keywords, and name (token) groups.
#include <algorithm>

#include "libnvlocal/format_message.h"
#include "sgml/parser_hook_defaults.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace {
constexpr int kKeywordLimit = 64;  // longer than any keyword of the syntax
}  // namespace


void SgmlParser::reportNameTooLong() {
  sgmlError(sgml_err::kNameTooLong,
            format_message_string("The length of a name must not exceed NAMELEN (%1$d) characters. "
                                  "The value of NAMELEN can be increased using an SGML Declaration.",
                                  {quantity(Quantity::NAMELEN)}));
}

// Reads name characters (digits only for numbers) into `out`, folded when
// asked, and unfolded into the raw name.  Past `limit` the characters are
// consumed but not stored, after one error 1.
int SgmlParser::readNameChars(std::string& out, bool fold, int limit, bool needStart,
                              bool digitsOnly) {
  if (readWholePlainName(out, fold, limit, needStart, digitsOnly)) return static_cast<int>(out.size());
  out.clear();
  rawText_ = nullptr;
  rawName_.clear();
  int c = peekChar();
  bool starts = digitsOnly ? classes_.isDigit(c) : needStart ? classes_.isNameStart(c) : classes_.isNameChar(c);
  if (!starts) return 0;
  bool reported = false;
  for (;;) {
    bool ended = false;
    if (static_cast<int>(out.size()) < limit &&
        readPlainName(out, fold, digitsOnly, static_cast<std::size_t>(limit) - out.size(), ended)) {
      if (ended) break;
      continue;
    }
    c = peekChar();
    bool more = digitsOnly ? classes_.isDigit(c) : classes_.isNameChar(c);
    if (!more || abortPending_) break;
    nextChar();
    if (static_cast<int>(out.size()) >= limit) {
      if (!reported) reportNameTooLong();
      reported = true;
      continue;
    }
    out.push_back(static_cast<char>(fold ? classes_.foldCase(c) : c));
    rawName_.push_back(static_cast<char>(c));
  }
  return static_cast<int>(out.size());
}

// The length of the name (number) standing whole in the top source as
// plain characters, within `limit`, with a plain character after it; 0
// when there is none (or it cannot be told in place).  `take` sees each of
// its characters.
template <class Take>
std::size_t SgmlParser::scanPlainName(int limit, std::uint16_t startMask, std::uint16_t mask, Take&& take) {
  InputSource* s = plainSource();
  if (!s || limit <= 0) return 0;
  const char* text = s->text + s->position;
  std::size_t room = s->length - s->position;
  int first = static_cast<unsigned char>(text[0]);
  if (!isPlainInput(first) || !classes_.is(first, startMask)) return 0;
  take(first);
  std::size_t n = std::min(room, static_cast<std::size_t>(limit));
  std::size_t i = 1;
  for (; i < n; ++i) {
    int c = static_cast<unsigned char>(text[i]);
    if (!classes_.is(c, mask) || !isPlainInput(c)) break;
    take(c);
  }
  if (i >= room) return 0;  // the name may go on in the next source
  int after = static_cast<unsigned char>(text[i]);
  if (!isPlainInput(after) || classes_.is(after, mask)) return 0;  // a record end, or too long
  return i;
}

std::size_t SgmlParser::plainNameLength(int limit, bool needStart, bool digitsOnly) {
  std::uint16_t startMask = digitsOnly  ? charclass::kDigit
                            : needStart ? charclass::kNameStartMask
                                        : charclass::kNameCharMask;
  std::uint16_t mask = digitsOnly ? charclass::kDigit : charclass::kNameCharMask;
  return scanPlainName(limit, startMask, mask, [](int) {});
}

// plainNameLength for a tag's name, hashed (folded by `fold` when given)
// as the element table hashes names, in the same pass.
std::size_t SgmlParser::plainTagNameLength(const CharClasses* fold, std::size_t& hash) {
  std::size_t h = ParserRules::kNameHashStart;
  auto hashed = [&](int c) {
    h = ParserRules::nameHashStep(h, static_cast<unsigned char>(fold ? fold->foldCase(c) : c));
  };
  std::size_t n =
      scanPlainName(quantity(Quantity::NAMELEN), charclass::kNameStartMask, charclass::kNameCharMask, hashed);
  hash = h;
  return n;
}


// The usual case in one pass: the whole name stands in the top source.
bool SgmlParser::readWholePlainName(std::string& out, bool fold, int limit, bool needStart, bool digitsOnly) {
  std::size_t length = plainNameLength(limit, needStart, digitsOnly);
  if (length == 0) return false;
  const char* text = plainSource()->text + plainSource()->position;
  out.assign(text, length);
  if (fold) upperFold(out);
  takePlainName(length);
  return true;
}

// The name of a start (`create` 0) or end tag (1) and its element, as
// readName and the element-index hook answer them.  A name that stands
// whole in the input is read in one pass; with the parser's own lookup it
// is also looked up where it stands, and `name` is filled only for an
// unknown element.  `length` is the name's length either way.
int SgmlParser::readTagName(std::string& name, int create, std::size_t& length) {
  const CharClasses* fold = namecaseGeneral() ? &classes_ : nullptr;
  bool ownLookup = parser_hooks().elements.elementIndex == &hook_defaults::elementIndex && !rules_.sorted;
  std::size_t hash = 0;
  if (std::size_t n = plainTagNameLength(fold, hash); n > 0) {
    const char* text = plainSource()->text + plainSource()->position;
    int element = ownLookup ? rules_.hashedIndexOf(text, n, fold, hash) : -1;
    std::uint64_t written = 0;
    if (element >= 0 && n <= ParserRules::kWrittenNameMax && scanShortName(text, n, written) == n)
      rules_.rememberWrittenName(written, fold != nullptr, element);
    takePlainName(n);
    length = n;
    if (element >= 0) return element;
    name.assign(text, n);
    if (fold) upperFold(name);
    if (ownLookup) return create ? -9 : -1;  // as the lookup answers an absent name
    return elementIndexOf(name.c_str(), create);
  }
  readName(name, namecaseGeneral());
  length = name.size();
  return elementIndexOf(name.c_str(), create);
}

void SgmlParser::upperFold(std::string& text) const {
  for (char& c : text) c = static_cast<char>(classes_.foldCase(static_cast<unsigned char>(c)));
}

// The name characters (digits) of the top source that read as themselves,
// at most `room`, appended to `out` (folded when asked) and the raw name.
bool SgmlParser::readPlainName(std::string& out, bool fold, bool digitsOnly, std::size_t room, bool& ended) {
  InputSource* s = plainSource();
  if (!s) return false;
  const char* text = s->text + s->position;
  std::size_t n = std::min(room, s->length - s->position);
  std::uint16_t mask = digitsOnly ? charclass::kDigit : charclass::kNameCharMask;
  std::size_t i = 0;
  for (; i < n; ++i) {
    int c = static_cast<unsigned char>(text[i]);
    if (!isPlainInput(c) || !classes_.is(c, mask)) break;
  }
  if (i == 0) return false;
  ended = i < n && isPlainInput(static_cast<unsigned char>(text[i]));
  rawName_.append(text, i);
  std::size_t at = out.size();
  out.append(text, i);
  if (fold)
    for (std::size_t k = at; k < out.size(); ++k)
      out[k] = static_cast<char>(classes_.foldCase(static_cast<unsigned char>(out[k])));
  s->passOver(i);
  return true;
}

int SgmlParser::readName(std::string& out, bool fold) {
  return readNameChars(out, fold, quantity(Quantity::NAMELEN), true, false);
}

int SgmlParser::readNameToken(std::string& out, bool fold, int limit) {
  return readNameChars(out, fold, limit, false, false);
}

int SgmlParser::readNameTokenChecked(std::string& out, bool fold) {
  return readNameToken(out, fold, quantity(Quantity::NAMELEN));
}

int SgmlParser::readNumber(std::string& out) {
  return readNameChars(out, false, quantity(Quantity::NAMELEN), false, true);
}

int SgmlParser::readKeyword(std::string& out) {
  out.clear();
  for (;;) {
    int c = peekChar();
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter || abortPending_) break;
    nextChar();
    if (static_cast<int>(out.size()) < kKeywordLimit) out.push_back(static_cast<char>(toUpperAscii(c)));
  }
  return static_cast<int>(out.size());
}

bool SgmlParser::expectKeyword(const char* keyword, int error) {
  std::string found;
  readKeyword(found);
  if (found == keyword) return true;
  sgmlError(error, format_message_string("Expected \"%1$s\" but found \"%2$s\".", {keyword, found}));
  return false;
}

// Skips separators inside a group and adds their level change; a level
// below zero is error 74.  `after`: what the separators follow ("'('.",
// "connector.") or null after a name.
void SgmlParser::skipGroupSeparators(int& level, const char* after) {
  level += groupSeparatorLevel(true);
  if (level >= 0) return;
  if (after)
    sgmlError(sgml_err::kBadEntityEndInSeparators,
              format_message_string("An entity cannot end as part of the separators following a %1$s",
                                    {after}));
  else
    sgmlError(sgml_err::kBadEntityEndInSeparators,
              "An entity which started outside the model group has ended.");
}

int SgmlParser::parseNameGroup(bool fold) { return parseGroup(fold, false); }
int SgmlParser::parseNameTokenGroup(bool fold) { return parseGroup(fold, true); }

// ( name [connector name]* ) with the connector of the group: the first
// one met, or 0 once two different ones have been met.
int SgmlParser::parseGroup(bool fold, bool tokens) {
  std::vector<std::string>& names = tokens ? groupTokens_ : groupNames_;
  const char* what = tokens ? "name token" : "name";
  names.clear();
  groupConnector_ = 0;
  if (!matchDelimiter(Delim::GRPO)) {
    sgmlError(sgml_err::kBadNameGroup, "Expected a '('.");
    return 0;
  }
  int level = 0;
  skipGroupSeparators(level, "'('.");
  std::string name;
  auto readMember = [&]() -> bool {
    int length = tokens ? readNameTokenChecked(name, fold) : readName(name, fold);
    if (length > 0) return true;
    sgmlError(sgml_err::kBadNameGroup, format_message_string("Expected a %1$s.", {what}));
    return false;
  };
  if (!readMember()) return 0;
  names.push_back(name);
  skipGroupSeparators(level, nullptr);
  bool first = true;
  while (!abortPending_ && !matchDelimiter(Delim::GRPC)) {
    if (static_cast<int>(names.size()) >= quantity(Quantity::GRPCNT)) {
      sgmlError(sgml_err::kTooManyNamesInGroup,
                format_message_string(tokens ? "The number of names in a name token group cannot exceed GRPCNT (%1$d)."
                                             : "The number of names in a name group cannot exceed GRPCNT (%1$d).",
                                      {quantity(Quantity::GRPCNT)}));
    }
    int connector = readConnector();
    if (connector == 0) {
      sgmlError(sgml_err::kBadNameGroup, "Expected a connector: '|', ',', or '&'.");
      return static_cast<int>(names.size());
    }
    if (first) groupConnector_ = connector;
    else if (connector != groupConnector_) groupConnector_ = 0;
    first = false;
    skipGroupSeparators(level, "connector.");
    if (!readMember()) return static_cast<int>(names.size());
    if (std::find(names.begin(), names.end(), name) != names.end())
      sgmlError(sgml_err::kTokenRepeatedInGroup,
                format_message_string(tokens ? "The name \"%1$s\" has already been used in this name token group."
                                             : "The name \"%1$s\" has already been used in this name group.",
                                      {name}));
    else if (static_cast<int>(names.size()) < quantity(Quantity::GRPCNT))
      names.push_back(name);
    skipGroupSeparators(level, nullptr);
  }
  if (level > 0) sgmlError(sgml_err::kEntityEndOutsideGroup);
  return static_cast<int>(names.size());
}

// The connector next in the input ('|', ',' or '&' as the declaration
// spells OR, SEQ and AND), consumed; 0 when none.
int SgmlParser::readConnector() {
  if (matchDelimiter(Delim::OR)) return '|';
  if (matchDelimiter(Delim::SEQ)) return ',';
  if (matchDelimiter(Delim::AND)) return '&';
  return 0;
}
