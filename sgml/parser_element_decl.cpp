// ELEMENT declarations: element types (with rank suffixes), omitted tag
// minimisation, declared content or a model group and its exceptions.
#include <string>
#include <vector>

#include "libnvlocal/format_message.h"
#include "sgml/parser_declarations.h"
#include "sgml/sgml_messages.h"
#include "sgml/sgml_parser.h"

namespace {

bool isDigit(int c) { return c >= '0' && c <= '9'; }
bool isMinimisationChar(int c) { return c == '-' || c == 'O' || c == 'o'; }

// A name or a name group, each name with the rank suffix appended.
bool readElementTypes(SgmlParser& p, std::vector<std::string>& names) {
  bool fold = p.namecaseGeneral();
  if (p.peekChar() == static_cast<unsigned char>(p.delimiter(Delim::GRPO)[0])) {
    if (p.parseNameGroup(fold) == 0) return false;
    names = p.groupNames();
  } else {
    std::string name;
    if (p.readName(name, fold) == 0) {
      p.sgmlError(sgml_err::kBadElementName);
      return false;
    }
    names.push_back(name);
  }
  // The rank suffix must follow the name or group directly, as no separators are skipped before
  // this test. "(h|p)1" gives the names "h1" and "p1".
  if (!isDigit(p.peekChar())) return true;
  std::string suffix;
  p.readNumber(suffix);
  int namelen = p.quantity(Quantity::NAMELEN);
  for (std::string& name : names) {
    // With a NAMELEN of 8, a stem of 7 characters and the suffix "12" make 9 and are reported. The
    // suffix is appended anyway, so the overlong name is still declared if the parse goes on.
    if (static_cast<int>(name.size() + suffix.size()) > namelen)
      p.sgmlError(sgml_err::kNameTooLong,
                  format_message_string("When the rank suffix \"%1$s\" is appended to rank stem \"%2$s\" the name "
                                        "exceeds NAMELEN (%3$d) characters. The value of NAMELEN can be increased "
                                        "using an SGML Declaration.",
                                        {suffix, name, namelen}));
    name += suffix;
  }
  return true;
}

// "- O" and the like: bit 0 start tag, bit 1 end tag omissible.
void readMinimisation(SgmlParser& p) {
  // Without minimisation characters setMinimisation is not called, and their absence is an error
  // only when OMITTAG is in force.
  if (!isMinimisationChar(p.peekChar())) {
    if (p.omittag()) p.sgmlError(decl_err::kMissingMinimisation);
    return;
  }
  int start = p.nextChar();
  p.skipParameterSeparators();
  int end = p.peekChar();
  if (isMinimisationChar(end)) {
    p.nextChar();
  } else {
    // A stray character in its place is taken for it.
    p.sgmlError(decl_err::kBadMinimisation);
    // The end of input, a separator and the "(" of a model group are left in place. In "- (a)" the
    // group thus remains whole for readContent, and the missing end tag character counts as "-",
    // not omissible.
    if (end >= 0 && !SgmlParser::isSeparatorChar(end) && end != static_cast<unsigned char>(p.delimiter(Delim::GRPO)[0]))
      p.nextChar();
    end = '-';
  }
  // "- O" gives 0 | 2 = 2, "O -" gives 1 and "O O" gives 3.
  int flags = (start == '-' ? 0 : 1) | (end == '-' ? 0 : 2);
  p.rules().setMinimisation(flags);
  p.requireParameterSeparator();
}

// The comparison is exact, so the caller has to upper-case the keyword first.
int declaredContentOf(const std::string& keyword) {
  if (keyword == "CDATA") return declared::kCdata;
  if (keyword == "RCDATA") return declared::kRcdata;
  if (keyword == "EMPTY") return declared::kEmpty;
  return -1;
}

void readExceptions(SgmlParser& p) {
  p.skipParameterSeparators();
  const std::string grpo = p.delimiter(Delim::GRPO);
  std::string minus = p.delimiter(Delim::MINUS) + grpo;
  // Sign and "(" are matched together, so a lone "-" is not consumed. The "(" is then pushed back
  // so that setExclusions finds the group from its opening. Exclusions have to come first: in
  // "+(a) -(b)" the second part is left over, and expectDeclarationEnd reports it.
  if (p.matchString(minus.c_str())) {
    p.pushBackString(grpo);
    p.modelCompiler().setExclusions();
    p.skipParameterSeparators();
  }
  std::string plus = p.delimiter(Delim::PLUS) + grpo;
  if (p.matchString(plus.c_str())) {
    p.pushBackString(grpo);
    p.modelCompiler().setInclusions();
  }
}

void readContent(SgmlParser& p) {
  int c = SgmlParser::toUpperAscii(p.peekChar());
  bool fold = p.namecaseGeneral();
  // The first letter alone selects this branch, so a misspelt "EMTPY" gets the error about
  // declared content. No exceptions are read after these keywords.
  if (c == 'C' || c == 'E' || c == 'R') {
    std::string keyword;
    p.readName(keyword, fold);
    SgmlParser::upperCaseString(keyword);
    int content = declaredContentOf(keyword);
    if (content < 0) {
      p.sgmlError(decl_err::kBadDeclaredContent, "Allowed content types are: CDATA, RCDATA and EMPTY");
      // A usable content value is set even after the error, since the parse may go on.
      content = declared::kMixed;
    }
    p.rules().setDeclaredContent(content);
    return;
  }
  if (c == static_cast<unsigned char>(p.delimiter(Delim::GRPO)[0])) {
    p.rules().setDeclaredContent(declared::kElement);
    // Exceptions are read only after a group that parsed; otherwise the rest is left to
    // expectDeclarationEnd.
    if (p.modelCompiler().parseModelGroup()) readExceptions(p);
    return;
  }
  std::string keyword;
  p.readName(keyword, fold);
  SgmlParser::upperCaseString(keyword);
  if (keyword != "ANY")
    p.sgmlError(rules_err::kBadContentModel,
                "Allowed content models are, ANY or a model group or a declared content of CDATA, RCDATA, and "
                "EMPTY.");
  // Any other word is treated like ANY once it has been reported, exceptions included.
  p.rules().setDeclaredContent(declared::kAny);
  readExceptions(p);
}

}  // namespace

// Starts behind the keyword, which declarationKeyword has consumed. Both ways out check the entity
// boundary and then pop the parse mode, and a new exit has to do the same.
void SgmlParser::parseElementDeclaration() {
  pushParseMode(ParseMode::MarkupDeclaration);
  guardEntityBoundary("element declaration");
  requireParameterSeparator();
  std::vector<std::string> names;
  if (!readElementTypes(*this, names)) {
    skipToDeclarationEnd(*this);
    checkEntityBoundaryEnd();
    popParseMode();
    return;
  }
  // This has to come before readMinimisation and readContent: the rule setters they call are given
  // no element names and rely on the elements declared here.
  rules().declareElements(names);
  requireParameterSeparator();
  readMinimisation(*this);
  readContent(*this);
  expectDeclarationEnd(*this, sgml_err::kBadMarkupDeclaration, declarationEndText("ELEMENT"));
  checkEntityBoundaryEnd();
  popParseMode();
}
