// Character classes, names, numbers, keywords, groups, literals and
// external identifiers.
#include <gtest/gtest.h>

#include "tests/sgml/sgml_test_host.h"

namespace {

// A strict parser whose NAMELEN is `namelen` (through a declaration record).
void setNamelen(SgmlParser& p, int namelen) {
  // The new NAMELEN takes effect step by step: the changed record is installed, then applied, and
  // the buffers are allocated last, so that what is built there follows the new quantity. Another
  // order would leave the parser working from the previous values.
  SgmlDeclRecord record = SgmlDeclRecord::makeDefault(true);
  record.quantity(Quantity::NAMELEN) = namelen;
  p.installSgmlDeclaration(record, StringSpace());
  p.applySgmlDeclaration();
  p.allocateParserBuffers();
}

TEST(CharClasses, ReferenceClassesAndStopCharacters) {
  SgmlTestHost host(true);
  const CharClasses& c = host.parser().charClasses();
  EXPECT_TRUE(c.isNameStart('a') && c.isNameStart('Z'));
  // A hyphen and a full stop may continue a name but not begin one, which is why "-a" is not a
  // name while "a-" is.
  EXPECT_FALSE(c.isNameStart('1') || c.isNameStart('-') || c.isNameStart('.'));
  EXPECT_TRUE(c.isNameChar('1') && c.isNameChar('-') && c.isNameChar('.'));
  EXPECT_FALSE(c.isNameChar('_') || c.isNameChar(' '));
  // The loop runs over int because the stop set also holds negative codes. One of them, -1, is
  // what nextChar gives at the end of the input, so a scanning loop that tests only isStop ends
  // there as well.
  for (int stop : {int{'<'}, int{'&'}, int{']'}, int{'/'}, 0, 255, -1, -2, -10}) EXPECT_TRUE(c.isStop(stop)) << stop;
  EXPECT_FALSE(c.isStop('a'));
  EXPECT_EQ(c.classOf('\t'), charclass::kTab);
  EXPECT_EQ(c.foldCase('q'), 'Q');
  EXPECT_EQ(c.foldCase('-'), '-');
  // The class table is built by allocateParserBuffers, so the changed delimiter is expected to be
  // a stop character only after that call.
  host.parser().entityRefOpenChar = '$';
  host.parser().allocateParserBuffers();
  EXPECT_TRUE(host.parser().charClasses().isStop('$'));
  host.parser().entityRefOpenChar = '&';
}

struct NameCase {
  int namelen;
  const char* input;
  bool fold;
  const char* name;  // stored
  // Error numbers in the order in which they are reported; an empty list means that the name is
  // accepted silently.
  std::vector<int> errors;
  int next;  // the character after the name
};

// With NAMELEN 8 the nine letters of "abcdefghi>" store ABCDEFGH, report error 1 once and still
// consume the "i", so '>' comes next. A name that runs to the end of the input leaves -1 as the
// next character. The row with fold false keeps its lower case.
const NameCase kNames[] = {
    {8, "abcdefgh ", true, "ABCDEFGH", {}, ' '},
    {8, "abcdefghi>", true, "ABCDEFGH", {1}, '>'},
    {8, "ab-c.9x,", false, "ab-c.9x", {}, ','},
    {40, "a123456789012345678901234567890", true, "A123456789012345678901234567890", {}, -1},
    {72, "abcdefghij", true, "ABCDEFGHIJ", {}, -1},
    {3, "abcd", true, "ABC", {1}, -1},
};

TEST(Names, NamesUnderNamelen) {
  for (const NameCase& c : kNames) {
    // Each row gets its own host, so neither the recorded errors nor the NAMELEN of one row can
    // reach the next.
    SgmlTestHost host(true, kFilterReport);
    setNamelen(host.parser(), c.namelen);
    host.input(c.input);
    std::string name;
    // Calls in these tests that are expected to report an error go through host.run, and the
    // numbers and message parts are then found in host.errors and host.alerts.
    host.run([&] { host.parser().readName(name, c.fold); });
    EXPECT_EQ(name, c.name) << c.input;
    EXPECT_EQ(host.errors, c.errors) << c.input;
    // This shows that the excess characters of a long name are read and dropped. If they stayed in
    // the input, the caller would take them for a second name.
    EXPECT_EQ(host.parser().nextChar(), c.next) << c.input;
  }
}

TEST(Names, FoldedNameKeepsTheRawName) {
  SgmlTestHost host(true);
  host.input("MixEd");
  std::string name;
  // The return value is the number of characters read. Folding changes only the caller's string,
  // and rawName still has the spelling of the input.
  EXPECT_EQ(host.parser().readName(name, true), 5);
  EXPECT_EQ(name, "MIXED");
  EXPECT_EQ(host.parser().rawName(), "MixEd");
}

TEST(Names, TooLongMessageNamesNamelen) {
  SgmlTestHost host(true, kFilterReport);
  // NAMELEN is not set here, so the default of 8 from the message applies, and ten letters exceed
  // it.
  host.input("abcdefghij");
  std::string name;
  host.run([&] { host.parser().readName(name, true); });
  ASSERT_EQ(host.alerts.size(), 1u);
  // A message is spread over several entries of the alert. Entries 1 and 2 are joined with a space
  // to give the sentence, and entry 0 is not part of it.
  EXPECT_EQ(host.alerts[0][1] + " " + host.alerts[0][2],
            "The length of a name must not exceed NAMELEN (8) characters. The value of NAMELEN can "
            "be increased using an SGML Declaration.");
}

TEST(Names, TokensNumbersAndKeywords) {
  SgmlTestHost host(true);
  host.input("9lives 123x sgmlRef2");
  std::string out;
  // A result of 0 means that nothing was consumed: the next call still starts at the 9 and reads
  // all six characters of "9lives".
  EXPECT_EQ(host.parser().readName(out, true), 0);  // a digit cannot start a name
  EXPECT_EQ(host.parser().readNameTokenChecked(out, true), 6);
  EXPECT_EQ(out, "9LIVES");
  host.parser().skipSeparators();
  EXPECT_EQ(host.parser().readNumber(out), 3);
  EXPECT_EQ(out, "123");
  // The number ends before the first character that is not a digit. This call then takes the 'x',
  // so that skipSeparators below starts at the space; otherwise the keyword would not be reached.
  EXPECT_EQ(host.parser().nextChar(), 'x');
  host.parser().skipSeparators();
  // A keyword consists of letters only and is folded to upper case, so "sgmlRef2" gives seven
  // letters and leaves the 2 unread.
  EXPECT_EQ(host.parser().readKeyword(out), 7);
  EXPECT_EQ(out, "SGMLREF");
  EXPECT_EQ(host.parser().nextChar(), '2');
}

TEST(Names, ExpectKeywordReportsWhatItFound) {
  SgmlTestHost host(true, kFilterReport);
  host.input("capacitx");
  // The second argument is the error number to report on a mismatch. The word is read to its end
  // and folded before the comparison, so the message shows CAPACITX although the input is in lower
  // case.
  host.run([&] { EXPECT_FALSE(host.parser().expectKeyword("CAPACITY", 88)); });
  EXPECT_EQ(host.errors, std::vector<int>{88});
  EXPECT_EQ(host.alerts[0][1], "Expected \"CAPACITY\" but found \"CAPACITX\".");
}

struct GroupCase {
  const char* input;
  // Chooses parseNameTokenGroup, whose members may begin with a digit, instead of parseNameGroup.
  bool tokens;
  std::vector<std::string> names;
  // Compared only in rows without errors; 0 there means that the group mixed its connectors.
  int connector;
  std::vector<int> errors;
};

// A mixed group such as "(a|b,c)" is accepted with connector 0. A duplicate is reported but stored
// once, so "(a|a)" gives one name and error 75. Error 30 ends the group and keeps the names read
// so far: "(a b)" still has A. Beyond the limit of 3, D and E report 31 once each and are not
// stored.
const GroupCase kGroups[] = {
    {"(a|b|c)", false, {"A", "B", "C"}, '|', {}},
    {"( a , b ,c )", false, {"A", "B", "C"}, ',', {}},
    {"(a|b,c)", false, {"A", "B", "C"}, 0, {}},
    {"(a & b)", false, {"A", "B"}, '&', {}},
    {"(a|a)", false, {"A"}, '|', {75}},
    {"(1a|2b)", true, {"1A", "2B"}, '|', {}},
    {"(1a|2b)", false, {}, 0, {30}},
    {"a|b", false, {}, 0, {30}},
    {"(a b)", false, {"A"}, 0, {30}},
    {"(a|)", false, {"A"}, '|', {30}},
    {"(a|b|c|d|e)", false, {"A", "B", "C"}, '|', {31, 31}},  // GRPCNT 3 below
};

TEST(Groups, NameAndTokenGroups) {
  for (const GroupCase& c : kGroups) {
    SgmlTestHost host(true, kFilterReport);
    // The row that needs the lower GRPCNT is recognised by its expected errors alone. Another row
    // expecting two 31s would get the limit of 3 too.
    if (c.errors == std::vector<int>{31, 31}) {
      SgmlDeclRecord record = SgmlDeclRecord::makeDefault(true);
      record.quantity(Quantity::GRPCNT) = 3;
      host.parser().installSgmlDeclaration(record, StringSpace());
      host.parser().applySgmlDeclaration();
    }
    host.input(c.input);
    // The starting value matches no row, so a parse that ends before it returns a count makes the
    // comparison below fail.
    int count = -1;
    host.run([&] {
      count = c.tokens ? host.parser().parseNameTokenGroup(true) : host.parser().parseNameGroup(true);
    });
    const std::vector<std::string>& names = c.tokens ? host.parser().groupTokens() : host.parser().groupNames();
    EXPECT_EQ(names, c.names) << c.input;
    // The count is that of the names kept, not of the tokens read: "(a|a)" counts 1.
    EXPECT_EQ(count, static_cast<int>(c.names.size())) << c.input;
    EXPECT_EQ(host.errors, c.errors) << c.input;
    if (c.errors.empty()) {
      EXPECT_EQ(host.parser().groupConnector(), c.connector) << c.input;
    }
  }
}

// The description made by lookupGroupEntity points into this string, so a test must set the text
// before the parse and leave it alone until the entity has been read.
std::string groupEntityText;
EntityDescription groupEntity;
// Any name finds the same entity, whose text is whatever groupEntityText holds at that moment. The
// description is a single global object, so the returned pointer outlives the call, but the next
// lookup overwrites it.
EntityDescription* lookupGroupEntity(const char* name, int) {
  // Starting from an empty description clears whatever was left in it by an earlier reference.
  groupEntity = EntityDescription{};
  groupEntity.name = name;
  groupEntity.text = groupEntityText.data();
  groupEntity.length = static_cast<int>(groupEntityText.size());
  groupEntity.kind = entity_kind::kText;
  groupEntity.parameter = 1;
  return &groupEntity;
}

// An entity may supply members of a group, as "b|c" does in "(a|%e;)", but the group has to close
// at the level where it opened. With "b|c)" the bracket comes from inside the entity while "(" was
// outside: all three names are kept and 76 is reported.
TEST(Groups, ParameterEntitiesMustEndInTheirGroup) {
  struct Case {
    const char* entity;
    const char* input;
    std::vector<std::string> names;
    std::vector<int> errors;
  } cases[] = {
      {"b|c", "(a|%e;)", {"A", "B", "C"}, {}},
      {"b|c", "(a|%e;|d)", {"A", "B", "C", "D"}, {}},
      {"b|c)", "(a|%e;", {"A", "B", "C"}, {76}},
  };
  for (const Case& c : cases) {
    SgmlTestHost host(true, kFilterReport);
    parser_hooks().entities.lookupEntity = lookupGroupEntity;
    groupEntityText = c.entity;
    host.input(c.input);
    host.run([&] { host.parser().parseNameGroup(true); });
    EXPECT_EQ(host.parser().groupNames(), c.names) << c.input;
    EXPECT_EQ(host.errors, c.errors) << c.input;
  }
  // A group whose entity ends before ")" after beginning before "(".
  SgmlTestHost host(true, kFilterReport);
  parser_hooks().entities.lookupEntity = lookupGroupEntity;
  groupEntityText = "(a|b";
  host.input("%e;)");
  // This step enters %e; before the group is parsed, so that "(" is read from the entity and ")"
  // from the outer input. That is the reverse of the third case above and reports 74 instead of
  // 76.
  host.parser().skipDeclarationSeparator();
  host.run([&] { host.parser().parseNameGroup(true); });
  EXPECT_EQ(host.errors, std::vector<int>{74});
}

TEST(Literals, MinimumLiteralCollapsesSpaces) {
  SgmlTestHost host(true);
  host.input("\"  a  \r\n b  \" 'ISO 8879:1986'");
  std::string out;
  host.parser().readMinimumLiteral(out);
  // Leading and trailing white space is dropped, and the inner run of spaces, CR and LF becomes
  // one space.
  EXPECT_EQ(out, "a b");
  host.parser().skipSeparators();
  host.parser().readMinimumLiteral(out);
  EXPECT_EQ(out, "ISO 8879:1986");
  EXPECT_EQ(host.parser().parseModeDepth(), 0);  // the literal mode was popped
}

// The three ways to fail: a character that is not allowed, no opening quote, and the input ending
// before the closing quote.
TEST(Literals, MinimumLiteralErrors) {
  struct Case {
    const char* input;
    std::vector<int> errors;
    const char* detail;
  } cases[] = {
      {"\"a*b\"", {8}, "'*' (42) is not a minimum data character."},
      {"a", {9}, nullptr},
      {"\"abc", {199}, "End of file found before end of minimum literal."},
  };
  for (const Case& c : cases) {
    SgmlTestHost host(true, kFilterReport);
    host.input(c.input);
    std::string out;
    host.run([&] { host.parser().readMinimumLiteral(out); });
    EXPECT_EQ(host.errors, c.errors) << c.input;
    if (c.detail) {
      EXPECT_EQ(host.alerts.at(0).at(1), c.detail);
    }
  }
}

TEST(Literals, LiteralsLongerThanLitlen) {
  SgmlTestHost host(true, kFilterReport);
  // The 300 characters exceed the literal limit of 240, so 60 are dropped in each literal.
  std::string long_text = "\"" + std::string(300, 'x') + "\"";
  host.input(long_text + " " + long_text);
  std::string out;
  host.run([&] { host.parser().readMinimumLiteral(out); });
  EXPECT_EQ(out.size(), 240u);
  EXPECT_EQ(host.errors, std::vector<int>{48});
  // Works only because the overlong literal was consumed up to its closing quote; the second
  // literal is then the next thing after the space.
  host.parser().skipSeparators();
  host.run([&] { host.parser().readParameterLiteral(out, 0, true); });
  EXPECT_EQ(out.size(), 240u);
  // The list keeps growing over the life of the host: one 48 for each of the two literals, not one
  // for each extra character.
  EXPECT_EQ(host.errors, (std::vector<int>{48, 48}));
  EXPECT_EQ(host.parser().nextChar(), kEndOfInput);
}

TEST(Literals, ParameterLiteralReferences) {
  SgmlTestHost host(true, kFilterReport);
  parser_hooks().entities.lookupEntity = lookupGroupEntity;
  groupEntityText = "ent";
  // Four literals read in order by one parser. The first two have the same text and are read with
  // the last argument true and then false, to show that a number fitting in a byte and a parameter
  // entity are replaced either way.
  host.input("'a&#66;c%e;d' 'a&#66;c%e;d' 'x&#RE;&#402y' \"it's\"");
  std::string out;
  host.parser().readParameterLiteral(out, 0, true);
  EXPECT_EQ(out, "aBcentd");
  host.parser().skipSeparators();
  host.parser().readParameterLiteral(out, 0, false);
  EXPECT_EQ(out, "aBcentd");  // an entity text: only wide numbers are kept
  host.parser().skipSeparators();
  host.parser().readParameterLiteral(out, 0, false);
  // RE becomes a carriage return, while 402 does not fit in a byte and stays a reference. The
  // input has no semicolon after 402; the kept form gets one, so that the following "y" cannot run
  // into it.
  EXPECT_EQ(out, "x\r&#402;y");
  host.parser().skipSeparators();
  host.parser().readParameterLiteral(out, 0, true);
  // An apostrophe is plain data in a literal that was opened with a double quote.
  EXPECT_EQ(out, "it's");
  EXPECT_TRUE(host.errors.empty());
}

TEST(Literals, FunctionReferenceInAStrictExpandedLiteral) {
  SgmlTestHost host(true);
  host.input("'x&#RE;y'");
  std::string out;
  host.parser().readParameterLiteral(out, 0, true);
  EXPECT_EQ(out, "x\ry");
}

TEST(Literals, SystemLiterals) {
  SgmlTestHost host(true, kFilterReport);
  host.input("'sys.dtd' x");
  host.parser().readSystemLiteral();
  // The system identifier is left in the parser's own buffer, not in a string of the caller, so a
  // later system literal replaces it.
  EXPECT_EQ(host.parser().systemIdBuffer(), "sys.dtd");
  host.parser().skipSeparators();
  host.run([&] { host.parser().readSystemLiteral(); });
  EXPECT_EQ(host.errors, std::vector<int>{54});
  // A second host starts with an empty error list. A system literal over 240 characters reports 7,
  // not the 48 of the other literals, but is cut and consumed in the same way.
  SgmlTestHost longer(true, kFilterReport);
  longer.input("\"" + std::string(250, 's') + "\"");
  longer.run([&] { longer.parser().readSystemLiteral(); });
  EXPECT_EQ(longer.errors, std::vector<int>{7});
  EXPECT_EQ(longer.parser().systemIdBuffer().size(), 240u);
  EXPECT_EQ(longer.parser().nextChar(), kEndOfInput);
}

TEST(ExternalIds, PublicSystemAndMissingLiteral) {
  SgmlTestHost host(true, kFilterReport);
  host.input("PUBLIC \"-//W3C//DTD HTML 3.2//EN\"  'html32.dtd'>SYSTEM>SYSTEM \"a.dtd\" > bad");
  std::string pub, sys;
  host.parser().readExternalId(PublicIdKind::DocumentType, pub, sys);
  EXPECT_EQ(pub, "-//W3C//DTD HTML 3.2//EN");
  EXPECT_EQ(sys, "html32.dtd");
  EXPECT_EQ(host.parser().nextChar(), '>');
  // SYSTEM without a literal is accepted. Both strings must be cleared by the call, since they
  // still hold the identifiers of the first read.
  host.parser().readExternalId(PublicIdKind::DocumentType, pub, sys);
  EXPECT_EQ(pub, "");
  EXPECT_EQ(sys, "");
  EXPECT_EQ(host.parser().skipParameterSeparators(), 1);  // the SPACE given back
  EXPECT_EQ(host.parser().nextChar(), '>');
  host.parser().readExternalId(PublicIdKind::Entity, pub, sys);
  EXPECT_EQ(sys, "a.dtd");
  host.parser().skipSeparators();
  EXPECT_EQ(host.parser().nextChar(), '>');
  host.parser().skipSeparators();
  host.run([&] { host.parser().readExternalId(PublicIdKind::Entity, pub, sys); });
  EXPECT_EQ(host.errors, std::vector<int>{10});
  // The size is tested first, so the alert is indexed only if one was recorded.
  EXPECT_TRUE(host.errors.size() == 1 && host.alerts[0][1] == "Expected \"SYSTEM\" or \"PUBLIC\".");
}

// -2 means that the check was not called; it differs from -1, which is a real argument standing
// for any text class.
int checkedClass = -2;
bool recordCheck(const std::string&, int textClass) {
  checkedClass = textClass;
  return true;
}

TEST(ExternalIds, FormalPublicIdentifiersAreCheckedWhenFormalIsYes) {
  SgmlTestHost host(true);
  SgmlDeclRecord record = SgmlDeclRecord::makeDefault(true);
  record.formal = 1;
  // The formal setting, like a quantity, has to be installed and applied before it affects the
  // reading of a public identifier.
  host.parser().installSgmlDeclaration(record, StringSpace());
  host.parser().applySgmlDeclaration();
  host.parser().checkPublicIdentifier = recordCheck;
  checkedClass = -2;
  host.input("PUBLIC \"-//A//NOTATION B//EN\"");
  std::string pub, sys;
  host.parser().readExternalId(PublicIdKind::Notation, pub, sys);
  // The real check is put back directly after the read, so recordCheck sees only this one
  // identifier.
  host.parser().checkPublicIdentifier = checkFormalPublicIdentifier;
  EXPECT_EQ(checkedClass, 8);
}

TEST(ExternalIds, FormalPublicIdentifierCheck) {
  struct Case {
    const char* text;
    // The class that the caller requires, or -1 for any known one. "ENTITIES" passes with -1 but
    // fails with 3, where DTD is wanted, and "BOOK" fails even with -1.
    int textClass;
    const char* detail;  // null: formal
  } cases[] = {
      {"-//W3C//DTD HTML 3.2 Final//EN", 3, nullptr},
      {"ISO 8879:1986//ENTITIES Added Latin 1//EN", -1, nullptr},
      {"+//IDN example.com//NOTATION -//Unavailable//EN//2.0", 8, nullptr},
      {"-/W3C//DTD X//EN", 3, "Expected \"//\" to follow the '+' or '-'."},
      {"ISO 8879:1986", -1, "The formal public identifier \"ISO 8879:1986\" only contains an owner identifier."},
      {"-//W3C//ENTITIES X//EN", 3, "Expected a public text class name DTD but found \"ENTITIES\"."},
      {"-//W3C//BOOK X//EN", -1, "Expected a public text class name  but found \"BOOK\"."},
      {"-//W3C//DTD", 3, "Expected a SPACE following the public text class."},
      {"-//W3C//DTD X", 3, "Expected \"//\" to follow the public text description."},
      {"-//W3C//DTD X*Y//EN", 3, "Expected an RE, RS, space, letter, digit, or one of '()+,-./:=?, but found * (42)."},
  };
  for (const Case& c : cases) {
    SgmlTestHost host(true, kFilterReport);
    bool formal = false;
    host.run([&] { formal = checkFormalPublicIdentifier(c.text, c.textClass); });
    EXPECT_EQ(formal, c.detail == nullptr) << c.text;
    if (c.detail) {
      // Every kind of defect reports the same number, 90, so only the text tells them apart. The
      // assertion stops the test before alerts[0] is indexed in an empty list.
      ASSERT_EQ(host.errors, std::vector<int>{90}) << c.text;
      std::string shown;
      // Joins the parts from index 1 on with single spaces, because the message may be split at
      // different places in each case.
      for (std::size_t i = 1; i < host.alerts[0].size(); ++i) shown += (i > 1 ? " " : "") + host.alerts[0][i];
      EXPECT_EQ(shown, c.detail);
    }
  }
}

}  // namespace
