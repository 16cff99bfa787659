// Parsing, applying and storing SGML declarations.
#include <gtest/gtest.h>

#include "sgml/byte_order.h"
#include "sgml/sgml_declaration.h"
#include "tests/sgml/sgml_test_host.h"

namespace {

// A declaration with the reference concrete syntax; `syntaxTail` replaces
// the part from NAMING to QUANTITY inclusive when given.
std::string declaration(const std::string& naming, const std::string& delim, const std::string& quantity,
                        const std::string& literal = "ISO 8879:1986") {
  // The delimiter and quantity texts follow SGMLREF, so an empty string leaves the reference
  // values in force. The rest is fixed, and the tests below rely on its numbers, such as TOTALCAP
  // 200000 and SUBDOC YES 3.
  return "<!SGML \"" + literal + "\"\n"
         "CHARSET BASESET \"ISO 646:1983//CHARSET International Reference Version (IRV)//ESC 2/5 4/0\"\n"
         "  DESCSET 0 9 UNUSED 9 2 9 11 2 UNUSED 13 1 13 14 18 UNUSED 32 95 32 127 1 UNUSED\n"
         "CAPACITY SGMLREF TOTALCAP 200000\n"
         "SCOPE DOCUMENT\n"
         "SYNTAX SHUNCHAR CONTROLS 0 1 127\n"
         "  BASESET \"ISO 646:1983//CHARSET International Reference Version (IRV)//ESC 2/5 4/0\"\n"
         "  DESCSET 0 128 0\n"
         "  FUNCTION RE 13 RS 10 SPACE 32 TAB SEPCHAR 9\n"
         "  NAMING " + naming + "\n"
         "  DELIM GENERAL SGMLREF " + delim + " SHORTREF SGMLREF\n"
         "  NAMES SGMLREF\n"
         "  QUANTITY SGMLREF " + quantity + "\n"
         "FEATURES MINIMIZE DATATAG NO OMITTAG YES RANK NO SHORTTAG YES\n"
         "  LINK SIMPLE NO IMPLICIT NO EXPLICIT YES 2\n"
         "  OTHER CONCUR NO SUBDOC YES 3 FORMAL NO\n"
         "APPINFO NONE>";
}

const char* const kNaming =
    "LCNMSTRT \"\" UCNMSTRT \"\" LCNMCHAR \".-\" UCNMCHAR \".-\" NAMECASE GENERAL YES ENTITY NO";

// completed tells whether run came to its end without a raised failure, parsed what the parser
// answered. When a failure cuts the run short, parsed keeps its false.
struct Parsed {
  bool completed = false;
  bool parsed = false;
};

Parsed parse(SgmlTestHost& host, const std::string& text) {
  Parsed result;
  host.input(text);
  result.completed = host.run([&] { result.parsed = host.parser().parseSgmlDeclaration(); });
  return result;
}

TEST(SgmlDeclaration, NoDeclarationKeepsTheDefault) {
  for (bool strict : {true, false}) {
    SgmlTestHost host(strict);
    Parsed r = parse(host, "<!DOCTYPE x>");
    EXPECT_TRUE(r.completed);
    EXPECT_FALSE(r.parsed);
    EXPECT_EQ(host.parser().quantity(Quantity::NAMELEN), strict ? 8 : 32);
    EXPECT_EQ(host.parser().quantity(Quantity::TAGLVL), strict ? 24 : 48);
    std::string keyword;
    // matchString answers the length matched. All nine characters are still there, so looking for
    // a declaration has used up no input.
    EXPECT_EQ(host.parser().matchString("<!DOCTYPE"), 9);
  }
}

// Kept outside the test because the hook takes no argument, and because the parser is given a
// pointer into this string, which has to stay alive and unchanged while it is read.
std::string pushedDeclaration;
void offerDeclaration() {
  sgml_parser().pushInputSource(pushedDeclaration.data(), pushedDeclaration.size(), false, false);
}

TEST(SgmlDeclaration, HostMayOfferADeclaration) {
  SgmlTestHost host(true);
  pushedDeclaration = declaration(kNaming, "", "NAMELEN 20");
  parser_hooks().import.noSgmlDeclaration = offerDeclaration;
  Parsed r = parse(host, "<x>");
  EXPECT_TRUE(r.parsed);
  EXPECT_EQ(host.parser().quantity(Quantity::NAMELEN), 20);
  // Once the offered declaration is used up, reading goes on with the host's own text from its
  // first character.
  EXPECT_EQ(host.parser().nextChar(), '<');
  EXPECT_EQ(host.parser().nextChar(), 'x');
}

TEST(SgmlDeclaration, FieldsOfAFullDeclaration) {
  SgmlTestHost host(true);
  Parsed r = parse(host, declaration(kNaming, "", "NAMELEN 72 ATTCNT 99"));
  ASSERT_TRUE(r.completed && r.parsed);
  EXPECT_TRUE(host.errors.empty());
  const SgmlDeclRecord& d = *host.parser().declaration();
  // TOTALCAP is set in the text. The next capacity is not mentioned there and keeps the 35000 that
  // SGMLREF stands for.
  EXPECT_EQ(d.capacities[0], 200000);
  EXPECT_EQ(d.capacities[1], 35000);
  // The value 2 is for CONTROLS; a record with SHUNCHAR NONE holds 1, as the stored image below
  // shows.
  EXPECT_EQ(d.shunchar, 2);
  EXPECT_EQ(d.explicitLink, 1);
  EXPECT_EQ(d.explicitCount, 2);
  EXPECT_EQ(d.subdoc, 1);
  EXPECT_EQ(d.subdocCount, 3);
  EXPECT_EQ(d.omittag, 1);
  EXPECT_EQ(host.parser().quantity(Quantity::NAMELEN), 72);
  EXPECT_EQ(host.parser().quantity(Quantity::ATTCNT), 99);
  EXPECT_EQ(host.parser().quantity(Quantity::LITLEN), 240);
  // The larger NAMELEN holds for the rest of the parse.
  host.input(std::string(72, 'n') + " ");
  std::string name;
  // 72 characters are exactly the new limit and far above the default of 8, so a name read whole
  // and without an error shows that the limit is in force.
  host.parser().readName(name, true);
  EXPECT_EQ(name.size(), 72u);
  EXPECT_TRUE(host.errors.empty());
}

// The APPINFO literal is kept, normalised as a minimum literal; NONE and a
// reset leave none.
TEST(SgmlDeclaration, AppinfoIsKeptForTheHost) {
  // Blanks at both ends go, and a run of blanks or line ends becomes one space. An empty literal
  // is kept as an empty string and so differs from NONE, which leaves a null pointer. A word that
  // is neither a literal nor NONE is error 98.
  struct Case {
    const char* appinfo;
    const char* kept;  // null: none
    std::vector<int> errors;
  } cases[] = {
      {"NONE", nullptr, {}},
      {"\"  SDA  x\r\ny \"", "SDA x y", {}},
      {"'ab'", "ab", {}},
      {"\"\"", "", {}},
      {"SOME", nullptr, {98}},
  };
  for (const Case& c : cases) {
    SgmlTestHost host(true, kFilterReport);
    std::string text = declaration(kNaming, "", "");
    // Searching from the end finds the NONE after APPINFO, which is the last parameter.
    text.replace(text.rfind("NONE"), 4, c.appinfo);
    parse(host, text);
    EXPECT_EQ(host.errors, c.errors) << c.appinfo;
    const std::string* kept = host.parser().appinfo();
    if (!c.kept) {
      EXPECT_EQ(kept, nullptr) << c.appinfo;
      continue;
    }
    ASSERT_NE(kept, nullptr) << c.appinfo;
    EXPECT_EQ(*kept, c.kept);
    host.parser().sgmlReset();
    EXPECT_EQ(host.parser().appinfo(), nullptr) << "a reset forgets it";
  }
}

// A reference to a number past code page 1252 is a character where the
// declaration's document character set describes the number (the default
// declaration has HTML's, ISO 10646); elsewhere it is error 61.
TEST(SgmlDeclaration, DocumentCharsetDecidesWhichReferencesAreCharacters) {
  // Has to stay the same, letter for letter, as the DESCSET line in declaration(): it is searched
  // for below to find the place where the extra ranges go in.
  const std::string iso646 = "DESCSET 0 9 UNUSED 9 2 9 11 2 UNUSED 13 1 13 14 18 UNUSED 32 95 32 127 1 UNUSED";
  // The range "160 1000 160" describes 1000 numbers, 160 to 1159, so 300 is a character and 1160
  // is the first one outside. The same range marked UNUSED describes none. 1114111 is the highest
  // Unicode number, and 57343 is the last of the surrogates.
  struct Case {
    const char* descset;  // null: no declaration
    const char* reference;
    bool character;
  } cases[] = {
      {nullptr, "&#9474;", true},
      {nullptr, "&#1114111;", true},
      {nullptr, "&#57343;", false},  // a surrogate
      {"", "&#300;", false},          // the declaration's own set: ISO 646
      {"", "&#8364;", true},          // code page 1252 holds the euro sign
      {" 160 1000 160", "&#300;", true},
      {" 160 1000 160", "&#1160;", false},
      {" 160 1000 UNUSED", "&#300;", false},
  };
  for (const Case& c : cases) {
    SgmlTestHost host(true, kFilterReport);
    // A null descset parses nothing, so the default declaration stays in force; an empty one
    // parses the declaration without an extra range.
    if (c.descset) {
      std::string text = declaration(kNaming, "", "");
      text.insert(text.find(iso646) + iso646.size(), c.descset);
      ASSERT_TRUE(parse(host, text).parsed);
      ASSERT_EQ(host.errors, std::vector<int>{}) << c.descset;
    }
    host.parser().pushParseMode(ParseMode::Content);
    host.input(std::string(c.reference) + "x");
    int answer = 0;
    host.run([&] { answer = host.parser().readCharacterReference(nullptr); });
    std::string label = std::string(c.descset ? c.descset : "(default)") + " " + c.reference;
    // The parser answers 127 for a reference it does not take as a character.
    EXPECT_EQ(answer != 127, c.character) << label;
    EXPECT_EQ(host.errors, c.character ? std::vector<int>{} : std::vector<int>{61}) << label;
  }
}

TEST(SgmlDeclaration, DashedLiteralIsARecoverableWarning) {
  SgmlTestHost host(true, kFilterReport);
  Parsed r = parse(host, declaration(kNaming, "", "", "ISO 8879-1986"));
  EXPECT_TRUE(r.parsed);
  EXPECT_TRUE(host.errors.empty());
  // The dashed form leads to a question and not to an error, so the error list stays empty.
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0][0], "Warning: Recoverable error in SGML Declaration.");
  EXPECT_EQ(host.questions[0][1], "Expected \"ISO 8879:1986\" but found \"ISO 8879-1986\".");
}

TEST(SgmlDeclaration, OtherLiteralIsError83InTheDeclarationPhase) {
  SgmlTestHost host(true);
  Parsed r = parse(host, declaration(kNaming, "", "", "ISO 9999"));
  // Any other literal is an error, and without the reporting filter it ends the run, so completed
  // is false here.
  EXPECT_FALSE(r.completed);
  EXPECT_EQ(host.errors, std::vector<int>{83});
  EXPECT_EQ(host.alerts[0][0], "Error in the SGML Declaration: Bad SGML Declaration.");
  EXPECT_EQ(host.alerts[0][1], "Expected \"ISO 8879:1986\" but found \"ISO 9999\".");
}

// detail is compared with the last line of the first alert; null means that just the error number
// is checked.
struct BadCase {
  const char* name;
  std::string text;
  int error;
  const char* detail;
};

TEST(SgmlDeclaration, ErrorsBySection) {
  // Each text goes wrong in one place. "counts" gives one lower-case start character and no
  // upper-case partner, "letter" names a letter, and "overlap" lists "_" both as a start and as a
  // name character. The last four stop soon after the bad word, since reading is not expected to
  // get any further.
  const BadCase cases[] = {
      {"counts", declaration("LCNMSTRT \".\" UCNMSTRT \"\" LCNMCHAR \"\" UCNMCHAR \"\" "
                             "NAMECASE GENERAL YES ENTITY NO", "", ""),
       96, "UCNMSTRT must have the same number of characters as LCNMSTRT."},
      {"letter", declaration("LCNMSTRT \"a\" UCNMSTRT \"A\" LCNMCHAR \"\" UCNMCHAR \"\" "
                             "NAMECASE GENERAL YES ENTITY NO", "", ""),
       96, nullptr},
      {"overlap", declaration("LCNMSTRT \"_\" UCNMSTRT \"_\" LCNMCHAR \"_\" UCNMCHAR \"_\" "
                              "NAMECASE GENERAL YES ENTITY NO", "", ""),
       96, nullptr},
      {"maybe", declaration("LCNMSTRT \"\" UCNMSTRT \"\" LCNMCHAR \"\" UCNMCHAR \"\" "
                            "NAMECASE GENERAL MAYBE ENTITY NO", "", ""),
       85, "Expected \"YES\" or \"NO\" but found \"MAYBE\"."},
      {"role", declaration(kNaming, "STAG \"[\"", ""), 85, "Expected a general delimter name but found \"STAG\"."},
      {"quantity", declaration(kNaming, "", "NAMELENGTH 9"), 86, "\"NAMELENGTH\" is not a quantity set keyword."},
      {"number", declaration(kNaming, "", "LITLEN x"), 86, "Bad or missing number specification for LITLEN."},
      {"scope", "<!SGML \"ISO 8879:1986\" CHARSET BASESET \"x\" DESCSET 0 1 0 CAPACITY SGMLREF SCOPE ALL",
       84, "Expected \"DOCUMENT\" or \"INSTANCE\" but found \"ALL\"."},
      {"capacity", "<!SGML \"ISO 8879:1986\" CHARSET BASESET \"x\" DESCSET 0 1 0 CAPACITY SGMLREF BIGCAP 5",
       88, "\"BIGCAP\" is not a capacity set keyword."},
      {"charset", "<!SGML \"ISO 8879:1986\" CHARSET DESCSET", 87, "Expected \"BASESET\" but found \"DESCSET\"."},
      {"keyword", "<!SGMX \"ISO 8879:1986\"", 5, "Expected an SGML declaration."},
  };
  for (const BadCase& c : cases) {
    SgmlTestHost host(true);
    parse(host, c.text);
    ASSERT_FALSE(host.errors.empty()) << c.name;
    EXPECT_EQ(host.errors[0], c.error) << c.name;
    if (c.detail) {
      EXPECT_EQ(host.alerts.at(0).back(), c.detail) << c.name;
    }
  }
}

TEST(SgmlDeclaration, LenientFilterKeepsWhatWasRead) {
  SgmlTestHost host(true, kFilterReport);
  // LITLEN is followed by a keyword where its number should be. The reporting filter lets parsing
  // go on after error 86, so TAGLVL is still read, while LITLEN is given the 50 that was read for
  // NAMELEN.
  Parsed r = parse(host, declaration(kNaming, "", "NAMELEN 50 LITLEN TAGLVL 30"));
  EXPECT_TRUE(r.parsed);
  EXPECT_EQ(host.errors, std::vector<int>{86});
  EXPECT_EQ(host.parser().quantity(Quantity::LITLEN), 50);  // the previous number read
  EXPECT_EQ(host.parser().quantity(Quantity::TAGLVL), 30);
}

TEST(SgmlDeclaration, ReplacedDelimiterChangesRecognition) {
  SgmlTestHost host(true);
  Parsed r = parse(host, declaration(kNaming, "STAGO \"[\" ETAGO \"[/\" LIT \"`\"", ""));
  ASSERT_TRUE(r.parsed);
  SgmlParser& p = host.parser();
  EXPECT_EQ(p.delimiter(Delim::STAGO), "[");
  EXPECT_EQ(p.delimiter(Delim::ETAGO), "[/");
  // TAGC is not in the list of replacements and keeps its default.
  EXPECT_EQ(p.delimiter(Delim::TAGC), ">");
  // The scanner's character tables have to follow the new delimiter too: text scanning stops at
  // characters marked there, so "[" must be one of them.
  EXPECT_EQ(p.charClasses().startCharacter(StartRole::STAGO), '[');
  EXPECT_TRUE(p.charClasses().isStop('['));
  // The record counts the replaced delimiters, not the full set. Their texts lie in the separate
  // string space, which the record refers to by position.
  EXPECT_EQ(p.declaration()->delimiterCount, 3);
  EXPECT_STREQ(p.declarationStrings().at(p.declaration()->firstDelimiter), "^[");
  // The scanner now opens tags with "[" and no longer with "<".
  host.input("<a>[a>[/a>`lit`");
  // A failed match uses up nothing, so "<" is still the next character. The pairs of nextChar
  // calls below step over "a>" after each opening, which leaves the scanner in front of the next
  // delimiter to be tried.
  EXPECT_FALSE(p.matchDelimiter(Delim::STAGO));
  EXPECT_EQ(p.nextChar(), '<');
  p.nextChar();
  p.nextChar();
  EXPECT_TRUE(p.matchDelimiter(Delim::STAGO));
  p.nextChar();
  p.nextChar();
  EXPECT_TRUE(p.matchDelimiter(Delim::ETAGO));
  p.nextChar();
  p.nextChar();
  std::string literal;
  p.readParameterLiteral(literal, 0, true);
  EXPECT_EQ(literal, "lit");
}

TEST(SgmlDeclaration, NamingRulesAddNameCharacters) {
  SgmlTestHost host(true);
  // The lower and upper strings are paired by position: 0xe9 with 0xc9, and "-" with itself. A hex
  // escape takes in all hex digits that follow, so it matters that the next character is "-" and
  // not a letter from a to f.
  Parsed r = parse(host, declaration("LCNMSTRT \"_\" UCNMSTRT \"_\" LCNMCHAR \"\xe9-\" UCNMCHAR \"\xc9-\" "
                                     "NAMECASE GENERAL YES ENTITY YES",
                                     "", ""));
  ASSERT_TRUE(r.parsed);
  EXPECT_TRUE(host.errors.empty());
  SgmlParser& p = host.parser();
  EXPECT_TRUE(p.charClasses().isNameStart('_'));
  EXPECT_TRUE(p.charClasses().isNameChar(0xe9));
  // The declaration's list replaces the one in kNaming, so "." is no longer a name character. That
  // is also why the name read below ends in front of it.
  EXPECT_FALSE(p.charClasses().isNameChar('.'));
  EXPECT_EQ(p.foldCase(0xe9), 0xc9);
  EXPECT_TRUE(p.namecaseEntity());
  host.input("_a\xe9.");
  std::string name;
  p.readName(name, true);
  // Each character is folded by the new table: "_" stays, "a" becomes "A" and 0xe9 becomes 0xc9.
  EXPECT_EQ(name, "_A\xc9");
}

TEST(SgmlDeclaration, EndOfParseFreesAndResetRestoresTheDefault) {
  SgmlTestHost host(true);
  parse(host, declaration(kNaming, "STAGO \"[\"", "NAMELEN 40"));
  host.parser().sgmlEndParse();
  EXPECT_EQ(host.parser().declaration(), nullptr);
  // After the end of a parse there is no declaration at all, so a reset has to come before the
  // parser is asked for quantities or delimiters again.
  ASSERT_TRUE(host.parser().sgmlReset());
  EXPECT_EQ(host.parser().quantity(Quantity::NAMELEN), 8);
  EXPECT_EQ(host.parser().delimiter(Delim::STAGO), "<");
}

TEST(DeclarationRecord, StoredImageIsFieldByField) {
  SgmlDeclRecord record = SgmlDeclRecord::makeDefault(true);
  record.scope = 1;
  // Four different bytes, so a wrong byte order would show in the stored image.
  record.lcnmchar = 0x01020304;
  record.quantity(Quantity::TAGLVL) = 24;
  record.formal = 1;
  record.subdocCount = 7;
  ByteWriter out;
  record.encode(out);
  const std::string& b = out.data();
  ASSERT_EQ(b.size(), 274u);
  auto u32 = [&](std::size_t at) {
    // The stored numbers have their low byte first. The casts to unsigned char are needed where
    // char is signed: 35000 is 0x88B8, and its bytes would otherwise be extended with ones and
    // spoil the result.
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8 |
                                      static_cast<unsigned char>(b[at + 2]) << 16 |
                                      static_cast<unsigned char>(b[at + 3]) << 24);
  };
  EXPECT_EQ(u32(0), 0u);
  EXPECT_EQ(u32(4), 35000u);
  EXPECT_EQ(u32(68), 35000u);
  EXPECT_EQ(b[72], 1);
  EXPECT_EQ(b[86], 1);  // SHUNCHAR NONE
  EXPECT_EQ(u32(152), 0x01020304u);
  EXPECT_EQ(b[160], 1);
  EXPECT_EQ(u32(188), 40u);   // ATTCNT
  EXPECT_EQ(u32(228), 8u);    // NAMELEN
  EXPECT_EQ(u32(244), 24u);   // TAGLVL
  // A four-byte number at offset 265 shows that the fields are packed without padding, so the
  // image cannot be made by copying the structure from memory.
  EXPECT_EQ(u32(265), 7u);
  EXPECT_EQ(b[269], 1);
  SgmlDeclRecord back;
  ByteReader in(b);
  ASSERT_TRUE(back.decode(in));
  EXPECT_EQ(back, record);
  // One byte less than the full 274 has to be refused.
  ByteReader shortIn(b.data(), 273);
  EXPECT_FALSE(back.decode(shortIn));
}

TEST(DeclarationRecord, ParsedDeclarationRoundTripsByteExact) {
  SgmlTestHost host(true);
  parse(host, declaration("LCNMSTRT \"_\" UCNMSTRT \"_\" LCNMCHAR \"-\" UCNMCHAR \"-\" "
                          "NAMECASE GENERAL YES ENTITY NO",
                          "STAGO \"[\" MDC \"}\"", "NAMELEN 33"));
  ASSERT_TRUE(host.errors.empty());
  SgmlDeclaration held;
  // The strings have to go along with the record, which holds positions in that space for the
  // replaced delimiters.
  held.setDeclaration(*host.parser().declaration(), host.parser().declarationStrings());
  ByteWriter out;
  // The five bytes put the holder at an uneven, non-zero position. A mix-up between stream
  // positions and offsets from the holder's start would go unnoticed at 0.
  out.zeros(5);  // the holder is written at some position in a stream
  held.write(out);
  EXPECT_EQ(static_cast<long>(out.position() - 5), held.streamSize());
  ByteReader in(out.data());
  in.skip(5);
  // Offsets are stream positions: the record block follows the header.
  SgmlDeclaration back;
  ASSERT_TRUE(back.read(in));
  EXPECT_EQ(back.record(), held.record());
  EXPECT_EQ(back.strings(), held.strings());
  ByteWriter again;
  // The same five bytes come first again, because the positions written depend on where the holder
  // starts and the two outputs are compared byte for byte.
  again.zeros(5);
  back.write(again);
  EXPECT_EQ(again.data(), out.data());
  // Installed from the rules, the stored declaration takes effect.
  SgmlTestHost other(true);
  // Installing stores the declaration, applying puts it into force, and the buffers are allocated
  // after that, when the new quantities are known.
  other.parser().installSgmlDeclaration(back.record(), back.strings());
  other.parser().applySgmlDeclaration();
  other.parser().allocateParserBuffers();
  EXPECT_EQ(other.parser().quantity(Quantity::NAMELEN), 33);
  EXPECT_EQ(other.parser().delimiter(Delim::MDC), "}");
  EXPECT_TRUE(other.parser().charClasses().isNameStart('_'));
}

TEST(DeclarationRecord, HolderRejectsMalformedStoredForms) {
  SgmlDeclaration held = SgmlDeclaration::defaultInstance();
  ByteWriter out;
  held.write(out);
  std::string bytes = out.data();
  EXPECT_EQ(held.streamSize(), 315);
  // Tries the lengths 0, 7, 14 and so on up to 308 of the 315 bytes. Each of them is incomplete,
  // so each read has to fail, wherever the cut falls.
  for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
    ByteReader in(bytes.data(), cut);
    SgmlDeclaration back;
    EXPECT_FALSE(back.read(in)) << cut;
  }
  std::string bad = bytes;
  // Here all bytes are present and one of them is wrong, so having enough input is not sufficient
  // for a read to succeed.
  bad[32] = 9;  // record block length
  ByteReader in(bad);
  SgmlDeclaration back;
  EXPECT_FALSE(back.read(in));
  // The text stored apart.
  held.setText("<!SGML ...>");
  ByteWriter text;
  held.writeText(text);
  ByteReader textIn(text.data());
  // The text has its own pair of calls and is not part of write and read. It can be read into back
  // although the read just above failed.
  ASSERT_TRUE(back.readText(textIn));
  EXPECT_EQ(*back.text(), "<!SGML ...>");
}

TEST(DeclarationRecord, DefaultInstanceHasStrictQuantities) {
  const SgmlDeclaration& d = SgmlDeclaration::defaultInstance();
  EXPECT_EQ(d.record().quantity(Quantity::NAMELEN), 8);
  EXPECT_EQ(d.record().namecaseGeneral, 1);
  // The default has no replaced delimiters, yet its string space counts one unit as used.
  EXPECT_EQ(d.strings().usedLength(), 1u);
  SgmlDeclaration copy = d;
  // Equal addresses show that a copy refers to the same record, so a change made through one
  // holder must not write into it directly.
  EXPECT_EQ(&copy.record(), &d.record());  // shared, not copied
  // clone hands over a new object, which the caller owns and deletes through the base class
  // pointer.
  ObjectBase* fresh = copy.clone();
  delete fresh;
}

}  // namespace
