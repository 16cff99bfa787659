// Attribute specification lists: reading, defaults, normalisation and the
// checks of values, fed as the text after a start tag's name.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/sgml/rules_test_support.h"

namespace {

struct AttributeDef {
  const char* name;
  int declaredValue;
  std::vector<std::string> group;
  int defaultKind;
  const char* defaultText;
};

// IMG with SRC CDATA #REQUIRED, ALIGN (LEFT|RIGHT) "RIGHT", COORDS NUMBERS
// #IMPLIED, NAME NMTOKEN #IMPLIED, ALT CDATA #IMPLIED, ENT ENTITY
// #IMPLIED, VERSION CDATA #FIXED "2"; P with KIND NAME #CURRENT.
const std::vector<AttributeDef> kImg = {
    {"SRC", 0, {}, 0, nullptr},       {"ALIGN", 15, {"LEFT", "RIGHT"}, 4, "RIGHT"},
    {"COORDS", 12, {}, 3, nullptr},   {"NAME", 8, {}, 3, nullptr},
    {"ALT", 0, {}, 3, nullptr},       {"ENT", 1, {}, 3, nullptr},
    {"VERSION", 0, {}, 5, "2"},
};

class AttributeHost : public RulesTestHost {
 public:
  AttributeHost(bool strict, bool shorttag, bool namecaseGeneral = true) : RulesTestHost(strict, true, kFilterReport) {
    SgmlParser& p = parser();
    SgmlDeclRecord record = SgmlDeclRecord::makeDefault(strict);
    record.omittag = 1;
    record.shorttag = shorttag ? 1 : 0;
    record.namecaseGeneral = namecaseGeneral ? 1 : 0;
    p.installSgmlDeclaration(record, StringSpace());
    p.applySgmlDeclaration();
    ParserRules& r = p.rules();
    declare({{"IMG", "EMPTY", "-O"}, {"P", "EMPTY", "-O"}, {"Q", "EMPTY", "-O"}});
    run([&] {
      r.beginAttributeList({"P"});
      r.addAttributeDefinition("KIND");
      r.setDeclaredValue(6);
      r.setAttributeDefault(nullptr, 1);
      r.endAttributeList();
      r.beginAttributeList({"Q"});  // nothing required: defaults need no look
      r.addAttributeDefinition("HREF");
      r.setDeclaredValue(0);
      r.setAttributeDefault(nullptr, 3);
      r.addAttributeDefinition("TOKENS");
      r.setDeclaredValue(9);
      r.setAttributeDefault(nullptr, 3);
      r.endAttributeList();
      r.beginAttributeList({"IMG"});
      for (const AttributeDef& a : kImg) {
        r.addAttributeDefinition(a.name);
        r.setDeclaredValue(a.declaredValue);
        if (!a.group.empty()) r.storeValueGroup(a.group);
        r.setAttributeDefault(a.defaultText, a.defaultKind);
      }
      r.endAttributeList();
    });
    img = index("IMG");
    p_ = index("P");
    q = index("Q");
    errors.clear();
    alerts.clear();
    parser_hooks().entities.defineTextEntity("txt", 0, "text");
    parser_hooks().entities.defineEntity("cd", 0, "data", entity_kind::kCdata);
  }
  // "NAME=value ..." for every given attribute, in definition order.
  std::string read(const std::string& text, int* length = nullptr) { return readFor(img, text, length); }
  std::string readFor(int element, const std::string& text, int* length = nullptr) {
    input(text);
    AttributeSpecList& list = parser().globalAttributeList();
    int normalized = 0;
    run([&] { normalized = parser().readAttributeSpecList(element, list); });
    if (length) *length = normalized;
    std::string out;
    for (const AttributeSpec& spec : list.entries) {
      if (spec.notSpecified) continue;
      if (!out.empty()) out += " ";
      out += std::string(parser().rules().attributeNameAt(spec.attribute)) + "=" + spec.value;
    }
    return out;
  }
  int img = -1;
  int p_ = -1;
  int q = -1;
};

TEST(AttributeSpecs, ReadingAndErrors) {
  struct Case {
    bool strict;
    bool shorttag;
    const char* input;
    const char* given;
    std::vector<int> errors;
  } cases[] = {
      {true, true, "SRC=a>", "SRC=a", {}},
      {true, true, "SRC=\"a\" SRC=b>", "SRC=a", {64}},                        // given twice
      {true, true, "SRC=a COORDS=\"  1 \r\n 2  \">", "SRC=a COORDS=1 2", {}},  // NUMBERS normalised
      {true, true, "SRC=a COORDS=\"1 x\">", "SRC=a COORDS=1 X", {61}},
      {true, true, "SRC=a NAME=\"\">", "SRC=a NAME=", {81}},                   // empty name token
      {true, true, "SRC=\"\">", "SRC=", {}},                                     // empty CDATA is fine
      {true, true, "SRC=a ALT=\"\t\r\n\">", "SRC=a ALT=  ", {}},              // TAB, CR: spaces; LF dropped
      {true, true, "SRC=a ALT=\"x&txt;&#66;y\">", "SRC=a ALT=xtextBy", {}},
      {true, true, "SRC=pic.gif LEFT>", "SRC=pic.gif ALIGN=LEFT", {}},         // unquoted, value without name
      {true, true, "SRC=a MIDDLE>", "SRC=a", {44}},                            // in no group
      {true, false, "SRC=\"a\" LEFT>", "SRC=a", {66}},                         // no SHORTTAG: "=" expected
      {true, false, "SRC=a>", "SRC=", {9, 66}},                                // no SHORTTAG: quotes needed
      {true, true, "ALT=x>", "ALT=x", {44}},                                   // SRC is required
      {false, true, "ALT=x>", "ALT=x", {}},
      {true, true, "SRC=a ALIGN=\"CENTER\">", "SRC=a ALIGN=CENTER", {101}},
      {true, true, "SRC=a ALIGN=CENTER>", "SRC=a ALIGN=CENTER", {44}},
      {true, true, "SRC=a VERSION=\"3\">", "SRC=a VERSION=3", {44}},          // FIXED
      {true, true, "SRC=a ENT=txt>", "SRC=a ENT=txt", {94}},                  // not a data entity
      {true, true, "SRC=a ENT=cd>", "SRC=a ENT=cd", {}},
      {true, true, "SRC=a ENT=none>", "SRC=a ENT=none", {21}},
      {true, true, "SRC=a FOO=b>", "SRC=a", {100}},
      {false, true, "SRC=a FOO=b %% ALT=c>", "SRC=a ALT=c", {}},             // lenient: skipped
      {true, true, "SRC=a NAME=\"a b\">", "SRC=a NAME=A B", {44}},            // one token only
      {true, true, "SRC=\"a", "SRC=a", {51}},
  };
  for (const Case& c : cases) {
    AttributeHost host(c.strict, c.shorttag);
    EXPECT_EQ(host.read(c.input), c.given) << c.input;
    EXPECT_EQ(host.errors, c.errors) << c.input;
    // The list counts what the tag specified, so that a host can skip lists of defaults.
    const AttributeSpecList& list = host.parser().globalAttributeList();
    EXPECT_EQ(list.given, std::count_if(list.entries.begin(), list.entries.end(),
                                        [](const AttributeSpec& spec) { return !spec.notSpecified; }))
        << c.input;
  }
}

TEST(AttributeSpecs, DefaultsAndNormalizedLength) {
  AttributeHost host(true, true);
  int length = 0;
  host.read("SRC=ab COORDS=\"1  22\">", &length);
  AttributeSpecList& list = host.parser().globalAttributeList();
  ASSERT_EQ(list.count(), 7);
  const AttributeSpec* align = &list.entries[1];
  EXPECT_TRUE(align->notSpecified);
  EXPECT_STREQ(align->valueText(), "RIGHT");
  EXPECT_FALSE(list.entries[2].notSpecified);
  EXPECT_EQ(list.entries[0].order, 1);
  EXPECT_EQ(list.entries[2].order, 2);
  EXPECT_TRUE(list.entries[3].defaultMarker);  // IMPLIED
  // NORMSEP 2: SRC (3+2) + value (2+2); COORDS (6+2) + tokens (2+1) + (2+2)
  EXPECT_EQ(length, 5 + 4 + 8 + 3 + 4);
  EXPECT_EQ(host.errors, std::vector<int>{});
  // A CURRENT attribute needs a value the first time; it then carries over.
  EXPECT_EQ(host.readFor(host.p_, ">"), "");
  EXPECT_EQ(host.errors, std::vector<int>{44});
  EXPECT_EQ(host.readFor(host.p_, "KIND=k>"), "KIND=K");
  EXPECT_EQ(host.parser().globalAttributeList().given, 1);
  EXPECT_EQ(host.readFor(host.p_, ">"), "");
  EXPECT_EQ(host.parser().globalAttributeList().given, 0);
  EXPECT_STREQ(list.entries[0].valueText(), "K");
  EXPECT_EQ(host.errors, std::vector<int>{44});
}

// Names in any case, separators of every kind, a value given twice; the
// normalized length of an element whose defaults need no look.
TEST(AttributeSpecs, GivenAttributesOfAnElementWithoutRequiredOnes) {
  struct Case {
    const char* input;
    const char* given;
    int length;
    std::vector<int> errors;
  } cases[] = {
      {"href=\"ab\" Tokens=\" x  y \">", "HREF=ab TOKENS=X Y", 6 + 4 + 8 + 3 + 3, {}},
      {" \t\r\n HrEf \r\n= \t'ab'\r\n>", "HREF=ab", 6 + 4, {}},
      {"HREF=\"ab\" href=cd>", "HREF=ab", 6 + 4, {64}},  // given twice: counted once
      {"TOKENS=x>", "TOKENS=X", 8 + 3, {}},
      {"HREFS=x>", "", 0, {100}},
      {">", "", 0, {}},
  };
  for (const Case& c : cases) {
    AttributeHost host(true, true);
    int length = -1;
    EXPECT_EQ(host.readFor(host.q, c.input, &length), c.given) << c.input;
    EXPECT_EQ(length, c.length) << c.input;
    EXPECT_EQ(host.errors, c.errors) << c.input;
    // The same names once more: the remembered lookups answer alike.
    EXPECT_EQ(host.readFor(host.q, c.input), c.given) << c.input;
  }
}

// Without NAMECASE GENERAL a name must be written as declared.
TEST(AttributeSpecs, NamesUnfolded) {
  struct Case {
    const char* input;
    const char* given;
    std::vector<int> errors;
  } cases[] = {
      {"HREF=x>", "HREF=x", {}},
      {"href=x HREF=y>", "HREF=y", {100}},
      {"HREf=x>", "", {100}},
  };
  for (const Case& c : cases) {
    AttributeHost host(true, true, false);
    EXPECT_EQ(host.readFor(host.q, c.input), c.given) << c.input;
    EXPECT_EQ(host.errors, c.errors) << c.input;
  }
}

// A value literal keeps LITLEN characters (error 48 once) and reads on to
// its closing quote.
TEST(AttributeSpecs, LiteralsUpToLitlen) {
  for (std::size_t size : {239u, 240u, 241u, 300u}) {
    AttributeHost host(true, true);
    std::string text(size, 'v');
    std::string read = host.readFor(host.q, "HREF=\"" + text + "\" TOKENS=t>");
    EXPECT_EQ(read, "HREF=" + text.substr(0, 240) + " TOKENS=T") << size;
    EXPECT_EQ(host.errors, size > 240 ? std::vector<int>{48} : std::vector<int>{}) << size;
  }
}

TEST(AttributeSpecs, TokenSyntaxChecksAnswerResults) {
  struct Case {
    int declaredValue;
    const char* value;
    int error;
    int position;
  } cases[] = {
      {6, "a1", 0, 0},   {6, "1a", 61, 0}, {11, "12", 0, 0}, {11, "1x", 61, 1},
      {8, "1-a", 0, 0},  {8, "a$", 61, 1}, {13, "1a", 0, 0}, {13, "a1", 61, 0},
      {12, "1 2 x", 61, 4}, {6, "abcdefghi", 1, 8},
  };
  for (const Case& c : cases) {
    AttributeHost host(true, true);
    std::string value = c.value;
    auto result = host.parser().checkAttributeValueSyntax(value, c.declaredValue, true, -1);
    EXPECT_EQ(result ? result->error : 0, c.error) << c.value;
    if (result) {
      EXPECT_EQ(result->position, c.position) << c.value;
    }
    EXPECT_EQ(host.errors, std::vector<int>{}) << c.value;  // answered, not reported
  }
  EXPECT_EQ(literalQuoteChar("say \"x\""), '\'');
  EXPECT_EQ(literalQuoteChar("it's"), '"');
}

}  // namespace
