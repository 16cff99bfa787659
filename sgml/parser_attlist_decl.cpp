// ATTLIST declarations: the associated element types (or notations) and
// the attribute definitions, built into the rule tables step by step.
#include <array>
#include <string>

#include "libnvlocal/format_message.h"
#include "sgml/parser_declarations.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace {

// The kValue codes below are positions in kDeclaredValues, except kValueGroup: at 15 it lies one
// past the last keyword, so the keyword search cannot yield it.
constexpr int kValueCdata = 0;
constexpr int kValueNotation = 10;
constexpr int kValueGroup = 15;
// Code 4 is the empty slot of kDefaults: a plain default value has no keyword, and the slot keeps
// FIXED at 5.
constexpr int kDefaultValue = 4;
constexpr int kDefaultFixed = 5;

// Declared-value keywords by code (NOTATION and the group are read apart).
constexpr std::array<const char*, 15> kDeclaredValues = {
    "CDATA",     // 0
    "ENTITY",    // 1
    "ENTITIES",  // 2
    "ID",        // 3
    "IDREF",     // 4
    "IDREFS",    // 5
    "NAME",      // 6
    "NAMES",     // 7
    "NMTOKEN",   // 8
    "NMTOKENS",  // 9
    "NOTATION",  // 10
    "NUMBER",    // 11
    "NUMBERS",   // 12
    "NUTOKEN",   // 13
    "NUTOKENS",  // 14
};

// Default keywords after RNI by code.
constexpr std::array<const char*, 6> kDefaults = {"REQUIRED", "CURRENT", "CONREF", "IMPLIED", "", "FIXED"};

constexpr const char* kListEnd =
    "Expected an attribute definition, a parameter separator, or \">\" to end the ATTLIST declaration.";

// Peeks without reading, and compares the first character of the delimiter only. An empty
// delimiter never matches.
bool nextIs(SgmlParser& p, Delim role) {
  const std::string& d = p.delimiter(role);
  return !d.empty() && p.peekChar() == static_cast<unsigned char>(d[0]);
}

// The element types or notations the list is for; false when none.
bool readAssociatedTypes(SgmlParser& p) {
  bool fold = p.namecaseGeneral();
  if (p.matchDelimiter(Delim::RNI)) {
    std::string keyword;
    p.readKeyword(keyword);  // NOTATION; not compared
    p.requireParameterSeparator();
    if (nextIs(p, Delim::GRPO))
      p.parseNameGroup(fold);
    else if (std::string name; p.readName(name, fold) == 0)
      p.sgmlError(decl_err::kMissingAttlistElement);
    // Reached even after a missing name was reported, so the definitions that follow are still
    // read. The names read above are not passed on.
    p.rules().beginNotationAttributeList();
    return true;
  }
  std::vector<std::string> names;
  if (nextIs(p, Delim::GRPO)) {
    // False here means no attribute list was begun, so the caller must not end one.
    if (p.parseNameGroup(fold) == 0) return false;
    names = p.groupNames();
  } else {
    std::string name;
    if (p.readName(name, fold) == 0) {
      p.sgmlError(decl_err::kMissingAttlistElement);
      return false;
    }
    names.push_back(name);
  }
  p.rules().beginAttributeList(names);
  return true;
}

// Sets the declared value of the definition just added; `definition` itself serves only to name it
// in the error.
void readDeclaredValue(SgmlParser& p, int definition) {
  bool fold = p.namecaseGeneral();
  ParserRules& rules = p.rules();
  if (nextIs(p, Delim::GRPO)) {
    // The code is set before the group is read, so it stands even when the group yields no tokens.
    rules.setDeclaredValue(kValueGroup);
    if (p.parseNameTokenGroup(fold) > 0) rules.storeValueGroup(p.groupTokens());
    return;
  }
  std::string keyword;
  p.readName(keyword, fold);
  // The keyword table is upper case, so the name is raised even when general names are not folded.
  SgmlParser::upperCaseString(keyword);
  for (std::size_t code = 0; code < kDeclaredValues.size(); ++code) {
    if (keyword != kDeclaredValues[code]) continue;
    rules.setDeclaredValue(static_cast<int>(code));
    if (code != kValueNotation) return;
    p.requireParameterSeparator();
    if (p.parseNameGroup(fold) > 0) rules.storeValueGroup(p.groupNames());
    return;
  }
  p.sgmlErrorWithName(decl_err::kBadDeclaredValue,
                      "Allowed values are: NOTATION, CDATA, ENTITY(IES), ID, IDREF(S), NAME(S), NMTOKEN(S), "
                      "NUMBER(S), NUTOKEN(S), or a name token group",
                      definition);
  // An unknown keyword is reported and then taken as CDATA, so the definition can go on to its
  // default.
  rules.setDeclaredValue(kValueCdata);
}

// A default value: an attribute value literal or a name token.  Values of
// tokenised attributes are folded like names and their blanks normalised.
std::string readDefaultValue(SgmlParser& p, int definition) {
  const AttributeDefinition* def = p.rules().attribute(definition);
  // A definition that cannot be found counts as CDATA.
  bool tokenised = def && def->declaredValue != kValueCdata;
  bool fold = tokenised && p.namecaseGeneral();
  std::string value;
  int quote = p.peekChar();
  if (quote != '"' && quote != '\'') {
    p.readNameTokenChecked(value, fold);
    return value;
  }
  // A default value literal is read as a parameter literal: parameter
  // entity and character references in it are replaced.
  p.readParameterLiteral(value, 0, true);
  if (fold)
    for (char& c : value) c = static_cast<char>(p.foldCase(static_cast<unsigned char>(c)));
  if (!tokenised) {
    // As in start tags: record ends and tabs become spaces, record starts go.
    std::string cdata;
    // For example, "a", TAB, "b", CR, LF becomes "a b ": the trailing blank stays, unlike in
    // tokenised values.
    for (char c : value) {
      if (c == '\n') continue;
      cdata.push_back(c == '\r' || c == '\t' ? ' ' : c);
    }
    return cdata;
  }
  std::string normal;
  for (char c : value) {
    bool blank = SgmlParser::isSeparatorChar(static_cast<unsigned char>(c));
    // Drops leading blanks and all but the first of a run. " a", TAB, SPACE, "b " gives "a b "
    // here, and the last blank goes below.
    if (blank && (normal.empty() || normal.back() == ' ')) continue;
    normal.push_back(blank ? ' ' : c);
  }
  if (!normal.empty() && normal.back() == ' ') normal.pop_back();
  return normal;
}

void readDefault(SgmlParser& p, int definition) {
  ParserRules& rules = p.rules();
  if (p.matchDelimiter(Delim::RNI)) {
    std::string keyword;
    p.readKeyword(keyword);
    int kind = -1;
    // The first test passes over the empty slot 4, so an empty keyword matches nothing and leaves
    // `kind` at -1.
    for (std::size_t code = 0; code < kDefaults.size(); ++code)
      if (*kDefaults[code] && keyword == kDefaults[code]) kind = static_cast<int>(code);
    // REQUIRED, CURRENT, CONREF and IMPLIED (0 to 3) take no value, so nothing more is read.
    if (kind >= 0 && kind != kDefaultFixed) {
      rules.setAttributeDefault(nullptr, kind);
      return;
    }
    if (kind == kDefaultFixed) {
      p.requireParameterSeparator();
      rules.setAttributeDefault(readDefaultValue(p, definition).c_str(), kDefaultFixed);
      return;
    }
    p.sgmlErrorWithName(decl_err::kBadDefault,
                        "Expected a default value or one of #FIXED, #REQUIRED, #CURRENT, #CONREF or #IMPLIED.",
                        definition);
    p.skipParameterSeparators();
  }
  // Reached without RNI, or after an unknown keyword was reported; whatever follows is then read
  // as an ordinary default value.
  rules.setAttributeDefault(readDefaultValue(p, definition).c_str(), kDefaultValue);
}

// One definition: name, declared value, default; false when no name.
bool readDefinition(SgmlParser& p) {
  std::string name;
  if (p.readName(name, p.namecaseGeneral()) == 0) return false;
  int definition = p.rules().addAttributeDefinition(name);
  p.requireParameterSeparator();
  // Must come before the default: readDefaultValue looks up the declared value set here to choose
  // between CDATA and token treatment.
  readDeclaredValue(p, definition);
  p.requireParameterSeparator();
  readDefault(p, definition);
  return true;
}

}  // namespace

void SgmlParser::parseAttlistDeclaration() {
  pushParseMode(ParseMode::MarkupDeclaration);
  requireParameterSeparator();
  // On failure no list was begun, so this path skips endAttributeList but still restores the parse
  // mode.
  if (!readAssociatedTypes(*this)) {
    skipToDeclarationEnd(*this);
    popParseMode();
    return;
  }
  int count = 0;
  bool reported = false;
  for (;;) {
    skipParameterSeparators();
    // MDC is tested before each definition, so a declaration may close right after its last one.
    if (abortPending_ || matchDelimiter(Delim::MDC)) break;
    if (!readDefinition(*this)) {
      // With no definition read yet the message says one is missing; later it lists what could
      // have followed.
      sgmlError(count == 0 ? decl_err::kMissingAttributeDefinition : sgml_err::kBadMarkupDeclaration,
                count == 0 ? "Missing attribute definition." : kListEnd);
      reported = true;
      skipToDeclarationEnd(*this);
      break;
    }
    ++count;
  }
  // Covers a declaration closed by MDC before its first definition; `reported` prevents a second
  // message after the error in the loop.
  if (count == 0 && !reported && !abortPending_)
    sgmlError(decl_err::kMissingAttributeDefinition, "Missing attribute definition.");
  // Runs on each way out of the loop, abort included, to pair with the begin call in
  // readAssociatedTypes.
  rules().endAttributeList();
  popParseMode();
}
