// The SGML declaration: the default, installing and applying a declaration,
// and the parser of "<!SGML ...>".  The parser fills the installed record
// in place, so a lenient host that goes on after an error keeps what was
// read so far.
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <span>

#include "libnvlocal/format_message.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace {
// Found text is cut to this many characters when it is quoted in a message, since a wrong literal
// may be very long.
constexpr std::size_t kFoundLimit = 64;
constexpr std::size_t kDelimiterLimit = 512;
constexpr long kNumberLimit = 0x7fffffff;
}  // namespace

void SgmlParser::setDefaultSgmlDeclaration() {
  // The record must exist before applySgmlDeclaration runs at the end, which does nothing without
  // one. Strings, character set and APPINFO are reset with it so that nothing of an earlier
  // declaration remains.
  decl_ = std::make_unique<SgmlDeclRecord>(SgmlDeclRecord::makeDefault(strictMode()));
  declStrings_ = StringSpace();
  documentCharset_ = DocumentCharset::html();
  hasAppinfo_ = false;
  appinfo_.clear();
  applySgmlDeclaration();
}

void SgmlParser::installSgmlDeclaration(const SgmlDeclRecord& record, const StringSpace& strings) {
  // The record holds offsets into the string space, so the two are replaced together. Nothing
  // takes effect yet: delimiters, quantities and features change only with applySgmlDeclaration,
  // and the character classes after that.
  decl_ = std::make_unique<SgmlDeclRecord>(record);
  declStrings_ = strings;
}

void SgmlParser::freeSgmlDeclaration() {
  // Delimiters, quantities and feature flags already applied keep their values. Without a record
  // applySgmlDeclaration returns at once, and parseSgmlDeclaration makes a default one first.
  decl_.reset();
  declStrings_ = StringSpace();
  documentCharset_ = DocumentCharset::html();
  hasAppinfo_ = false;
  appinfo_.clear();
}

// Every role gets its reference delimiter, then the declaration's
// replacements (role letter + text, one string each) take their places.
void SgmlParser::applySgmlDeclaration() {
  if (!decl_) return;
  for (int i = 0; i < kQuantityCount; ++i) quantities_[i] = decl_->quantities[i];
  delimiters_ = referenceDelimiters();
  // The replacements lie one after another in the string space, so the start and the count are
  // enough to walk them. A delimiter of 3 characters is stored as 4 and a NUL, which moves the
  // offset on by 5.
  std::uint32_t offset = decl_->firstDelimiter;
  for (int i = 0; i < decl_->delimiterCount; ++i) {
    const char* stored = declStrings_.at(offset);
    std::size_t length = std::strlen(stored);
    // An empty string has not even a role letter, so it ends the walk whatever the count says.
    if (length == 0) break;
    int role = delimiterOfLetter(stored[0]);
    // The first character selects the role and the rest is the delimiter text. SHORTREF and
    // unknown letters are stepped over, leaving the reference delimiters in place.
    if (role >= 0 && role != static_cast<int>(Delim::SHORTREF)) delimiters_[role] = stored + 1;
    offset += static_cast<std::uint32_t>(length + 1);
  }
  // This has to follow the replacements, because it tests whether ERO still has its reference
  // text.
  applyEntityRefOpen();
  omittag_ = decl_->omittag != 0;
  shorttag_ = decl_->shorttag != 0;
  formal_ = decl_->formal != 0;
}

// The program's entity reference open character stands in for the
// reference ERO; a declaration that replaced ERO itself keeps its own.
void SgmlParser::applyEntityRefOpen() {
  std::string& ero = delimiters_[static_cast<int>(Delim::ERO)];
  if (entityRefOpenChar != '&' && ero == referenceDelimiter(Delim::ERO))
    ero = std::string(1, static_cast<char>(entityRefOpenChar));
}

void SgmlParser::initCharClasses() {
  std::string lcnmstrt, ucnmstrt, lcnmchar, ucnmchar;
  bool hasCharLists = false;
  // An offset of 0 means the declaration set no list, and the strings stay empty. The upper-case
  // list decides for its lower-case partner too, as naming() stores them together.
  if (decl_ && decl_->ucnmstrt) {
    ucnmstrt = declStrings_.at(decl_->ucnmstrt);
    lcnmstrt = declStrings_.at(decl_->lcnmstrt);
  }
  if (decl_ && decl_->ucnmchar) {
    ucnmchar = declStrings_.at(decl_->ucnmchar);
    lcnmchar = declStrings_.at(decl_->lcnmchar);
    // Tells build() that the name characters come from the declaration, which it could not learn
    // from the strings when both are empty.
    hasCharLists = true;
  }
  // The classes are built from the delimiters as well, so applySgmlDeclaration must have run
  // first. After a change of either, the classes have to be built again.
  classes_.build(lcnmstrt, ucnmstrt, lcnmchar, ucnmchar, hasCharLists, delimiters_, entityRefOpenChar);
  // The controls stand for themselves in code page 1252; the other bytes
  // are characters of their own, whatever number the set gives them.
  for (int c = 0; c <= 127; ++c)
    if ((c < 32 || c == 127) && !documentCharset_.describes(c)) classes_.markNonSgml(c);
}

void SgmlParser::initParserBuffers() {
  rawText_ = nullptr;
  rawName_.clear();
  groupNames_.clear();
  groupTokens_.clear();
  publicId_.clear();
  systemId_.clear();
  comment_.clear();
  comment_.reserve(4096);
  initCharClasses();
}

// The buffers grow as they are filled; only the classes depend on the
// declaration.
void SgmlParser::allocateParserBuffers() { initCharClasses(); }

void SgmlParser::freeParserBuffers() {
  rawText_ = nullptr;
  rawName_.clear();
  groupNames_.clear();
  groupTokens_.clear();
  publicId_.clear();
  systemId_.clear();
  comment_.clear();
  comment_.shrink_to_fit();
}

// ---------------------------------------------------------------------------
// The declaration text.  One method per section, each opening with the
// part of the grammar it reads.

class SgmlDeclarationReader {
 public:
  // The references go straight to the parser's own record and strings, so decl_ must not be null
  // and must not be replaced while the reader lives. Strings read here are added behind those
  // already present.
  explicit SgmlDeclarationReader(SgmlParser& parser) : p_(parser), r_(*parser.decl_), s_(parser.declStrings_) {}
  void read();

 private:
  void ps() { p_.skipParameterSeparators(); }
  std::string peekKeyword();
  std::string keyword();
  bool number(long& value);
  bool nextIsDigit() { return p_.charClasses().isDigit(p_.peekChar()); }
  void numbers();
  std::uint8_t yesNo(int error);
  void expectedOneOf(int error, const char* first, const char* second, const std::string& found);
  void documentCharset();
  // described: the numbers the descriptions describe are added to it
  // (null: the syntax's character set, which describes no document
  // characters).
  void charsetPairs(int error, DocumentCharset* described);
  void characterDescriptions(int error, DocumentCharset* described);
  // A list of (name number) pairs ending before `end`: the capacities
  // and the quantities.
  struct NamedNumberList {
    // This word ends the list and is left in the input for the next section, as "SCOPE" is after
    // the capacities.
    const char* end;
    int error;
    // Turns a name into its place in the values, or a negative number when the name is unknown.
    int (*indexOf)(const char* name);
    // Both messages are formats that take the name as %1$s.
    const char* unknownName;
    const char* badNumber;
  };
  void namedNumbers(const NamedNumberList& list, std::span<std::int32_t> values);
  void capacitySet();
  void scope();
  void syntax();
  void publicSyntax();
  void shunchar();
  void functions();
  void naming();
  std::string namingList();
  void checkNaming(const std::string lists[4]);
  void delimiters();
  void names();
  void quantities();
  void features();
  std::uint8_t featureWithNumber(const char* name, const char* what, std::int32_t* count);
  void appinfo();

  SgmlParser& p_;
  SgmlDeclRecord& r_;
  StringSpace& s_;
  // Starts at 0, so number() has a value to answer even when the first number of the declaration
  // is missing.
  long lastNumber_ = 0;
};

bool SgmlParser::startsSgmlDeclaration() {
  const std::string& mdo = delimiter(Delim::MDO);
  // On success the opening delimiter is consumed while the S is only peeked, so readKeyword still
  // gets the whole word. For "<!DOCTYPE" the "<!" is pushed back and the input is as before.
  if (matchString(mdo.c_str()) == 0) return false;
  int c = peekChar();
  if (c == 'S' || c == 's') return true;
  pushBackString(mdo);
  return false;
}

bool SgmlParser::parseSgmlDeclaration() {
  if (!startsSgmlDeclaration()) {
    // The input is tested a second time after the hook, so a declaration the host puts in front
    // during the call is parsed like one in the document.
    callHook(parser_hooks().import.noSgmlDeclaration);
    if (!startsSgmlDeclaration()) return false;
  }
  // The reader fills an existing record. Sections that only name a public set, and names that are
  // not listed, therefore keep the values the record already had.
  if (!decl_) setDefaultSgmlDeclaration();
  std::string keyword;
  readKeyword(keyword);
  if (keyword != "SGML") sgmlError(sgml_err::kBadMarkupDeclaration, "Expected an SGML declaration.");
  pushParseMode(ParseMode::MarkupDeclaration);
  setErrorPhase(ErrorPhase::SgmlDeclaration);
  SgmlDeclarationReader(*this).read();
  // The order counts: applying sets the delimiters, and allocateParserBuffers then builds the
  // character classes from them. Until this point the declaration itself is read with the earlier
  // delimiters.
  applySgmlDeclaration();
  allocateParserBuffers();
  popParseMode();
  clearErrorPhase();
  return true;
}

// "ISO 8879:1986" ps charset capacity scope syntax features appinfo MDC
void SgmlDeclarationReader::read() {
  ps();
  std::string literal;
  p_.readMinimumLiteral(literal);
  if (literal != "ISO 8879:1986") {
    std::string detail = format_message_string("Expected \"%1$s\" but found \"%2$s\".",
                                               {"ISO 8879:1986", literal.substr(0, kFoundLimit)});
    // The form with a hyphen in place of the colon is a known variant and gets only a warning; any
    // other text is an error. Reading goes on in both cases.
    if (literal == "ISO 8879-1986")
      p_.sgmlWarning(sgml_warn::kRecoverableSgmlDeclaration, detail);
    else
      p_.sgmlError(sgml_err::kBadSgmlDeclaration, detail);
  }
  // Here a separator is demanded. The ps() calls between the sections accept its absence, since
  // the keywords that follow are checked on their own.
  p_.requireParameterSeparator();
  documentCharset();
  ps();
  capacitySet();
  ps();
  scope();
  ps();
  syntax();
  ps();
  features();
  ps();
  appinfo();
  ps();
  if (!p_.matchDelimiter(Delim::MDC))
    p_.sgmlError(sgml_err::kBadSgmlDeclaration,
                 format_message_string("Expected \">\" to end the %1$s declaration.", {"SGML"}));
}

std::string SgmlDeclarationReader::keyword() {
  std::string word;
  p_.readKeyword(word);
  return word;
}

std::string SgmlDeclarationReader::peekKeyword() {
  std::string word = keyword();
  // The word goes back into the input, so a caller that accepts it must read it again with
  // keyword(). An empty answer means that no keyword stands here, and several loops use that as
  // their end.
  p_.pushBackString(word);
  return word;
}

// Digits; a missing number answers the previous number read.
bool SgmlDeclarationReader::number(long& value) {
  std::string digits;
  if (p_.readNumber(digits) == 0) {
    value = lastNumber_;
    return false;
  }
  long long parsed = std::strtoll(digits.c_str(), nullptr, 10);
  // Values above 2147483647 are held at that limit, so 3000000000 becomes 2147483647. More than 10
  // digits also give the limit, even with leading zeros. The result always fits the 32-bit fields
  // of the record.
  value = parsed > kNumberLimit || digits.size() > 10 ? kNumberLimit : static_cast<long>(parsed);
  lastNumber_ = value;
  return true;
}

// Any number of character numbers, each followed by ps.
void SgmlDeclarationReader::numbers() {
  long ignored;
  // The numbers are read only to get past them. The abort test, as in the other loops here, lets a
  // host that gave up end the reading.
  while (nextIsDigit() && !p_.abortPending()) {
    number(ignored);
    ps();
  }
}

void SgmlDeclarationReader::expectedOneOf(int error, const char* first, const char* second,
                                          const std::string& found) {
  p_.sgmlError(error, format_message_string("Expected \"%1$s\" or \"%2$s\" but found \"%3$s\".",
                                            {first, second, found.substr(0, kFoundLimit)}));
}

std::uint8_t SgmlDeclarationReader::yesNo(int error) {
  std::string word = keyword();
  if (word == "YES") return 1;
  // Any word but YES counts as NO; one that is neither is reported as well.
  if (word != "NO") expectedOneOf(error, "YES", "NO", word);
  return 0;
}

// CHARSET (BASESET public-id DESCSET descriptions)+
void SgmlDeclarationReader::documentCharset() {
  p_.expectKeyword("CHARSET", sgml_err::kBadCharset);
  ps();
  // The set is built apart and then replaces the old one whole, so characters described earlier do
  // not linger.
  DocumentCharset described;
  charsetPairs(sgml_err::kBadCharset, &described);
  p_.documentCharset_ = described;
}

void SgmlDeclarationReader::charsetPairs(int error, DocumentCharset* described) {
  // At least one BASESET is required, so its absence is an error only on the first round. Later
  // any other word, such as CAPACITY, ends the list and stays in the input.
  for (bool first = true; !p_.abortPending(); first = false) {
    if (peekKeyword() != "BASESET") {
      if (first) p_.expectKeyword("BASESET", error);
      return;
    }
    keyword();
    ps();
    p_.readPublicId(PublicIdKind::CharacterSet);
    ps();
    p_.expectKeyword("DESCSET", error);
    ps();
    characterDescriptions(error, described);
  }
}

// (described-number count (base-number | minimum-literal | UNUSED))+
void SgmlDeclarationReader::characterDescriptions(int error, DocumentCharset* described) {
  if (!nextIsDigit()) p_.sgmlError(error, "Expected a character set number.");
  long first = 0, count = 0, value;
  while (nextIsDigit() && !p_.abortPending()) {
    number(first);
    ps();
    // Without a count, number() answers the number just read: after a lone 65 the count is 65 too,
    // and the error has been reported.
    if (!number(count)) p_.sgmlError(error, "Expected the number of characters.");
    ps();
    // Only whether the range is used matters; the base number or literal is not kept. "0 9 UNUSED
    // 9 2 9" leaves 0 to 8 undescribed and describes two characters from 9.
    bool used = true;
    if (nextIsDigit()) {
      number(value);
    } else if (p_.peekLiteralStart()) {
      std::string ignored;
      p_.readMinimumLiteral(ignored);
    } else if (peekKeyword() == "UNUSED") {
      keyword();
      used = false;
    } else {
      p_.sgmlError(error, "Expected a character set number.");
      used = false;
    }
    // The syntax section passes null: its text is checked in the same way, but it must not alter
    // the document's character set.
    if (used && described) described->describe(first, count);
    ps();
  }
}

void SgmlDeclarationReader::namedNumbers(const NamedNumberList& list, std::span<std::int32_t> values) {
  for (;;) {
    std::string name = peekKeyword();
    // The word is only peeked, so the end word stays for the next section. An empty name also ends
    // the list, as otherwise the loop would never move on.
    if (name.empty() || name == list.end || p_.abortPending()) return;
    keyword();
    ps();
    int index = list.indexOf(name.c_str());
    // An unknown name is reported, but its number is still read below. That keeps names and
    // numbers in step for the pairs that follow.
    if (index < 0) p_.sgmlError(list.error, format_message_string(list.unknownName, {name}));
    long value;
    if (!number(value)) p_.sgmlError(list.error, format_message_string(list.badNumber, {name}));
    // A missing number was reported, and the value stored is then the previous number read. The
    // bounds test covers unknown names and any index beyond the record's array.
    if (index >= 0 && static_cast<std::size_t>(index) < values.size())
      values[static_cast<std::size_t>(index)] = static_cast<std::int32_t>(value);
    ps();
  }
}

// CAPACITY (PUBLIC public-id | SGMLREF (name number)*)
void SgmlDeclarationReader::capacitySet() {
  p_.expectKeyword("CAPACITY", sgml_err::kBadCapacitySet);
  ps();
  std::string word = keyword();
  if (word == "PUBLIC") {
    ps();
    // The identifier is read and the capacities stay as they were; only the SGMLREF form changes
    // them.
    p_.readPublicId(PublicIdKind::CapacitySet);
    return;
  }
  if (word != "SGMLREF") {
    expectedOneOf(sgml_err::kBadCapacitySet, "PUBLIC", "SGMLREF", word);
    return;
  }
  ps();
  namedNumbers({"SCOPE", sgml_err::kBadCapacitySet, capacityIndex,
                "\"%1$s\" is not a capacity set keyword.",
                "Bad or missing number specification for capacity %1$s."},
               r_.capacities);
}

// SCOPE (DOCUMENT | INSTANCE)
void SgmlDeclarationReader::scope() {
  p_.expectKeyword("SCOPE", sgml_err::kBadScope);
  ps();
  std::string word = keyword();
  if (word == "DOCUMENT" || word == "INSTANCE") {
    // INSTANCE is kept as 1 and DOCUMENT as 0. With any other word the record keeps its earlier
    // scope.
    r_.scope = word == "INSTANCE" ? 1 : 0;
    return;
  }
  expectedOneOf(sgml_err::kBadScope, "DOCUMENT", "INSTANCE", word);
}

// SYNTAX (PUBLIC public-id [SWITCHES (number number)*] | full syntax)
void SgmlDeclarationReader::syntax() {
  p_.expectKeyword("SYNTAX", sgml_err::kBadSyntax);
  ps();
  // PUBLIC is only peeked: publicSyntax() reads it again, while the full form needs its first
  // keyword untouched. With a public syntax the naming, delimiters and quantities in the record do
  // not change.
  if (peekKeyword() == "PUBLIC") {
    publicSyntax();
    return;
  }
  shunchar();
  ps();
  charsetPairs(sgml_err::kBadSyntax, nullptr);
  ps();
  functions();
  ps();
  naming();
  ps();
  delimiters();
  ps();
  names();
  ps();
  quantities();
}

void SgmlDeclarationReader::publicSyntax() {
  keyword();
  ps();
  p_.readPublicId(PublicIdKind::ConcreteSyntax);
  ps();
  if (peekKeyword() != "SWITCHES") return;
  keyword();
  ps();
  long value;
  // The numbers come in pairs and are not kept. In "5 6 7" the 7 has no partner, which is
  // reported.
  while (nextIsDigit() && !p_.abortPending()) {
    number(value);
    ps();
    if (!number(value))
      p_.sgmlError(sgml_err::kBadSyntax,
                   "Bad or missing number in SWITCHES portion of public concrete syntax specification.");
    ps();
  }
}

// SHUNCHAR (NONE | (CONTROLS | number) number*)
void SgmlDeclarationReader::shunchar() {
  p_.expectKeyword("SHUNCHAR", sgml_err::kBadSyntax);
  ps();
  if (nextIsDigit()) {
    // Only the form is recorded: 0 for a list of numbers, 1 for NONE and 2 for CONTROLS. The
    // character numbers themselves are read and dropped.
    r_.shunchar = 0;
    numbers();
    return;
  }
  std::string word = keyword();
  if (word == "NONE") {
    r_.shunchar = 1;
    return;
  }
  if (word == "CONTROLS") {
    r_.shunchar = 2;
    ps();
    numbers();
    return;
  }
  if (word.empty())
    p_.sgmlError(sgml_err::kBadSyntax, format_message_string("Expected %1$s, %2$s or a number", {"NONE", "CONTROLS"}));
  else
    expectedOneOf(sgml_err::kBadSyntax, "NONE", "CONTROLS", word);
}

// FUNCTION RE n RS n SPACE n (name class n)*
void SgmlDeclarationReader::functions() {
  p_.expectKeyword("FUNCTION", sgml_err::kBadSyntax);
  ps();
  long value;
  // The three must come in this order. Their numbers are checked for presence but not stored, so
  // they do not change the parser's own record ends and blanks.
  for (const char* name : {"RE", "RS", "SPACE"}) {
    p_.expectKeyword(name, sgml_err::kBadSyntax);
    ps();
    if (!number(value))
      p_.sgmlError(sgml_err::kBadSyntax,
                   format_message_string("Bad or missing character number for function character %1$s.", {name}));
    ps();
  }
  static const char* const kClasses[] = {"FUNCHAR", "SEPCHAR", "MSOCHAR", "MSICHAR", "MSSCHAR"};
  while (!p_.abortPending()) {
    std::string word = peekKeyword();
    // NAMING stays in the input for naming(). An empty word ends the loop as well, because nothing
    // more could be read as a function name.
    if (word.empty() || word == "NAMING") return;
    std::string name;
    p_.readName(name, true);
    ps();
    std::string cls = keyword();
    // A wrong class is reported, yet the number after it is read too, so the next function starts
    // at its name.
    bool known = false;
    for (const char* k : kClasses) known = known || cls == k;
    if (!known)
      p_.sgmlError(sgml_err::kBadSyntax,
                   format_message_string("Bad function class. Expected one of %1$s, %2$s, %3$s, %4$s or %5$s "
                                         "but found \"%6$s\".",
                                         {kClasses[0], kClasses[1], kClasses[2], kClasses[3], kClasses[4], cls}));
    ps();
    if (!number(value))
      p_.sgmlError(sgml_err::kBadSyntax,
                   format_message_string("Bad or missing character number for function character %1$s.", {name}));
    ps();
  }
}

// One or more parameter literals, joined.
std::string SgmlDeclarationReader::namingList() {
  std::string joined, literal;
  // The first literal is required and the rest are optional, hence the test at the end. Literals
  // "-" and "." in a row give the list "-.".
  do {
    p_.readParameterLiteral(literal, 0, true);
    joined += literal;
    ps();
  } while (p_.peekLiteralStart() && !p_.abortPending());
  return joined;
}

// NAMING LCNMSTRT lit+ UCNMSTRT lit+ LCNMCHAR lit+ UCNMCHAR lit+
//        NAMECASE GENERAL (YES|NO) ENTITY (YES|NO)
void SgmlDeclarationReader::naming() {
  p_.expectKeyword("NAMING", sgml_err::kBadSyntax);
  ps();
  static const char* const kLists[4] = {"LCNMSTRT", "UCNMSTRT", "LCNMCHAR", "UCNMCHAR"};
  std::string lists[4];
  for (int i = 0; i < 4; ++i) {
    p_.expectKeyword(kLists[i], sgml_err::kBadSyntax);
    ps();
    lists[i] = namingList();
  }
  // The checks only report. The lists are stored even after an error, and initCharClasses later
  // reads them through these four offsets.
  checkNaming(lists);
  r_.lcnmstrt = s_.add(lists[0]);
  r_.ucnmstrt = s_.add(lists[1]);
  r_.lcnmchar = s_.add(lists[2]);
  r_.ucnmchar = s_.add(lists[3]);
  p_.expectKeyword("NAMECASE", sgml_err::kBadSyntax);
  ps();
  p_.expectKeyword("GENERAL", sgml_err::kBadSyntax);
  ps();
  r_.namecaseGeneral = yesNo(sgml_err::kBadSyntax);
  ps();
  p_.expectKeyword("ENTITY", sgml_err::kBadSyntax);
  ps();
  r_.namecaseEntity = yesNo(sgml_err::kBadSyntax);
}

void SgmlDeclarationReader::checkNaming(const std::string lists[4]) {
  for (int i = 0; i < 4; ++i) {
    for (unsigned char c : lists[i]) {
      // isalnum depends on the locale, and the limit of 128 keeps accented letters allowed
      // whatever it says.
      bool reserved = std::isalnum(c) && c < 128;
      if (reserved || SgmlParser::isSeparatorChar(c)) {
        p_.sgmlError(sgml_err::kBadNaming,
                     "A character assigned to LCNMCHAR, UCNMCHAR, LCNMSTRT or UCNMSTRT cannot be an upper- or "
                     "lower-case letter, a digit, RE, RS, SPACE or SEPCHAR.");
        // Setting i to 4 ends the outer loop along with the break, so there is one message however
        // many characters are wrong.
        i = 4;
        break;
      }
    }
  }
  // The lists pair up by position, the third lower-case character with the third upper-case one,
  // so unequal lengths would leave characters without a partner.
  if (lists[1].size() != lists[0].size())
    p_.sgmlError(sgml_err::kBadNaming, "UCNMSTRT must have the same number of characters as LCNMSTRT.");
  if (lists[3].size() != lists[2].size())
    p_.sgmlError(sgml_err::kBadNaming, "UCNMCHAR must have the same number of characters as LCNMCHAR.");
  // Both cases are joined before the comparison, so a character in LCNMSTRT is also caught when it
  // turns up in UCNMCHAR.
  std::string starts = lists[0] + lists[1];
  std::string chars = lists[2] + lists[3];
  if (starts.find_first_of(chars) != std::string::npos)
    p_.sgmlError(sgml_err::kBadNaming,
                 "A character assigned to LCNMCHAR or UCNMCHAR cannot be assigned to LCNMSTRT or UCNMSTRT.");
}

// DELIM GENERAL SGMLREF (role literal)* SHORTREF (SGMLREF | NONE) literal*
void SgmlDeclarationReader::delimiters() {
  for (const char* word : {"DELIM", "GENERAL", "SGMLREF"}) {
    p_.expectKeyword(word, sgml_err::kBadSyntax);
    ps();
  }
  // Replacements of an earlier declaration are forgotten here. Their strings may remain in the
  // space, but nothing points to them once the count is 0.
  r_.firstDelimiter = 0;
  r_.delimiterCount = 0;
  while (!p_.abortPending()) {
    std::string role = keyword();
    // SHORTREF is consumed here, so what follows the loop starts at the word after it.
    if (role == "SHORTREF") break;
    int index = delimiterIndex(role);
    ps();
    if (index < 0) {
      p_.sgmlError(sgml_err::kBadSyntax,
                   format_message_string("Expected a general delimter name but found \"%1$s\".",
                                         {role.substr(0, kFoundLimit)}));
      // Without a word to read the loop could not advance, so it gives up here. After an unknown
      // but readable role the literal is still read, to reach the next pair.
      if (role.empty()) return;
    }
    std::string literal;
    p_.readParameterLiteral(literal, 0, true);
    ps();
    if (index < 0) continue;
    // This is the form applySgmlDeclaration takes apart: one role letter, then the delimiter, so
    // "</" is stored as three characters. Text beyond 512 characters is cut off.
    std::string stored(1, delimiterLetter(static_cast<Delim>(index)));
    stored += literal.substr(0, kDelimiterLimit);
    std::uint32_t offset = s_.add(stored);
    // Only the first replacement sets the start. The others must follow it directly in the string
    // space, so nothing else may be added to s_ within this loop.
    if (r_.delimiterCount++ == 0) r_.firstDelimiter = offset;
  }
  ps();
  std::string word = keyword();
  if (word == "SGMLREF" || word == "NONE")
    r_.shortref = word == "NONE" ? 1 : 0;
  else
    expectedOneOf(sgml_err::kBadSyntax, "SGMLREF", "NONE", word);
  ps();
  std::string ignored;
  // The short reference delimiters are read to reach the next section and then dropped; the record
  // holds just the SGMLREF or NONE choice.
  while (p_.peekLiteralStart() && !p_.abortPending()) {
    p_.readParameterLiteral(ignored, 0, true);
    ps();
  }
}

// NAMES SGMLREF
void SgmlDeclarationReader::names() {
  p_.expectKeyword("NAMES", sgml_err::kBadSyntax);
  ps();
  p_.expectKeyword("SGMLREF", sgml_err::kBadSyntax);
}

// QUANTITY SGMLREF (name number)*
void SgmlDeclarationReader::quantities() {
  p_.expectKeyword("QUANTITY", sgml_err::kBadQuantitySet);
  ps();
  p_.expectKeyword("SGMLREF", sgml_err::kBadQuantitySet);
  ps();
  // The values go into the record only. They reach the parser's quantities when
  // parseSgmlDeclaration applies it, so limits met while reading are still the earlier ones.
  namedNumbers({"FEATURES", sgml_err::kBadQuantitySet, quantityIndex,
                "\"%1$s\" is not a quantity set keyword.",
                "Bad or missing number specification for %1$s."},
               r_.quantities);
}

// NAME (YES number | NO); the number goes to `count` when given one.
std::uint8_t SgmlDeclarationReader::featureWithNumber(const char* name, const char* what,
                                                      std::int32_t* count) {
  p_.expectKeyword(name, sgml_err::kBadFeatureUse);
  ps();
  std::uint8_t yes = yesNo(sgml_err::kBadFeatureUse);
  ps();
  // NO takes no number, so this returns before looking for one, and `count` keeps the value it
  // had.
  if (!yes) return 0;
  long value;
  if (!number(value))
    p_.sgmlError(sgml_err::kBadFeatureUse,
                 format_message_string("Bad or missing number specification for %1$s.", {what}));
  // SIMPLE passes null: its number must be present but is not kept. If the number is missing, the
  // count becomes the last number read.
  if (count) *count = static_cast<std::int32_t>(value);
  ps();
  return yes;
}

// FEATURES MINIMIZE DATATAG x OMITTAG x RANK x SHORTTAG x
//          LINK SIMPLE x [n] IMPLICIT x EXPLICIT x [n]
//          OTHER CONCUR x [n] SUBDOC x [n] FORMAL x
void SgmlDeclarationReader::features() {
  // Each step reads the separators after its word too, so the next one starts at a keyword. The
  // calls below follow the order of the text and cannot be rearranged.
  auto flag = [&](const char* name) {
    p_.expectKeyword(name, sgml_err::kBadFeatureUse);
    ps();
    std::uint8_t value = yesNo(sgml_err::kBadFeatureUse);
    ps();
    return value;
  };
  auto section = [&](const char* name) {
    p_.expectKeyword(name, sgml_err::kBadFeatureUse);
    ps();
  };
  section("FEATURES");
  section("MINIMIZE");
  r_.datatag = flag("DATATAG");
  r_.omittag = flag("OMITTAG");
  r_.rank = flag("RANK");
  r_.shorttag = flag("SHORTTAG");
  section("LINK");
  r_.simple = featureWithNumber("SIMPLE", "simple link processes", nullptr);
  r_.implicit = flag("IMPLICIT");
  r_.explicitLink = featureWithNumber("EXPLICIT", "explicit link processes", &r_.explicitCount);
  section("OTHER");
  r_.concur = featureWithNumber("CONCUR", "concurrent document types", &r_.concurCount);
  r_.subdoc = featureWithNumber("SUBDOC", "open subdocument entities", &r_.subdocCount);
  r_.formal = flag("FORMAL");
}

// APPINFO (NONE | minimum-literal); the literal is kept for the host.
void SgmlDeclarationReader::appinfo() {
  // Cleared first, so that NONE or a wrong word does not leave the text of an earlier declaration
  // for the host.
  p_.hasAppinfo_ = false;
  p_.appinfo_.clear();
  p_.expectKeyword("APPINFO", sgml_err::kBadAppinfo);
  ps();
  if (p_.peekLiteralStart()) {
    p_.readMinimumLiteral(p_.appinfo_);
    // The flag is kept apart from the text, so an empty literal can be told from NONE.
    p_.hasAppinfo_ = true;
    return;
  }
  std::string word = keyword();
  if (word != "NONE")
    p_.sgmlError(sgml_err::kBadAppinfo, format_message_string("Expected \"%1$s\" but found \"%2$s\".",
                                                              {"NONE", word.substr(0, kFoundLimit)}));
}
