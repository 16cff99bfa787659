// Markup declarations in a declaration subset: the errors of each kind of
// declaration, and what the declarations build.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sgml/decl_test_host.h"

namespace {

struct DeclCase {
  // Becomes part of the test's name, so it must be unique in the table and made only of letters,
  // digits and underscores.
  const char* name;
  const char* text;
  std::vector<int> errors;
};

// Rows whose error depends on an earlier declaration carry both in one text, as ElementTwice and
// NotationOnEmpty do. Names are folded, so "x" and "X" clash in AttributeTwice. TokenTwice fails
// because "q" occurs in the groups of two attributes of the same list. NdataWithoutNotation shows
// that one mistake may report two numbers.
const DeclCase kCases[] = {
    // ENTITY
    {"TextEntity", "<!ENTITY a \"x\">", {}},
    {"ParameterEntity", "<!ENTITY % p \"x\">", {}},
    {"DefaultEntity", "<!ENTITY #DEFAULT \"x\">", {}},
    {"HashNotDefault", "<!ENTITY #OTHER \"x\">", {23}},
    {"NoEntityName", "<!ENTITY \"x\">", {23}},
    {"ParameterSdata", "<!ENTITY % p SDATA \"x\">", {68}},
    {"ParameterPi", "<!ENTITY % p PI \"x\">", {}},
    {"BadDataKeyword", "<!ENTITY a CDATAX \"x\">", {68}},
    {"BadBracketKeyword", "<!ENTITY a MX \"x\">", {68}},
    {"PNotPiOrPublic", "<!ENTITY a PX \"x\">", {68}},
    {"SNotSystem", "<!ENTITY a SX \"x\">", {68}},
    {"NoText", "<!ENTITY a 12>", {68}},
    {"External", "<!ENTITY a SYSTEM \"a.txt\">", {}},
    {"ExternalNdata", "<!ENTITY a SYSTEM \"a.gif\" NDATA gif>", {}},
    {"ExternalSubdoc", "<!ENTITY a SYSTEM \"a.sgm\" SUBDOC>", {}},
    {"ExternalBadKind", "<!ENTITY a SYSTEM \"a.gif\" XDATA gif>", {68}},
    {"NdataWithoutNotation", "<!ENTITY a SYSTEM \"a.gif\" NDATA>", {24, 68}},
    {"ParameterWithKind", "<!ENTITY % a SYSTEM \"a.gif\" NDATA gif>", {68}},
    {"EntityUnclosed", "<!ENTITY a \"x\" y>", {5}},
    // ELEMENT
    {"Element", "<!ELEMENT a - - (b, c*)>", {}},
    {"ElementGroup", "<!ELEMENT (a|b) - O EMPTY>", {}},
    {"ElementTwice", "<!ELEMENT a - - ANY><!ELEMENT a - - ANY>", {32}},
    {"NoElementName", "<!ELEMENT - - ANY>", {2}},
    {"BadMinimisation", "<!ELEMENT a - X ANY>", {33}},
    {"BadDeclaredContent", "<!ELEMENT a - - CDATAX>", {27}},
    {"BadContentModel", "<!ELEMENT a - - FOO>", {28}},
    {"Exceptions", "<!ELEMENT a - - (b) -(c) +(d)>", {}},
    {"ElementUnclosed", "<!ELEMENT a - - ANY b>", {5}},
    // ATTLIST
    {"Attlist", "<!ATTLIST a x CDATA #IMPLIED y (p|q) p z NUMBER \"1\">", {}},
    {"AttlistNoElement", "<!ATTLIST \"x\">", {41}},
    {"AttlistEmpty", "<!ATTLIST a>", {39}},
    {"AttlistTwice", "<!ATTLIST a x CDATA #IMPLIED><!ATTLIST a y CDATA #IMPLIED>", {49}},
    {"AttributeTwice", "<!ATTLIST a x CDATA #IMPLIED X CDATA #IMPLIED>", {46}},
    {"TokenTwice", "<!ATTLIST a x (p|q) p y (q|r) r>", {47}},
    {"BadDeclaredValue", "<!ATTLIST a x STRING #IMPLIED>", {42}},
    {"BadDefaultKeyword", "<!ATTLIST a x CDATA #DEFAULT>", {43}},
    {"DefaultNotInGroup", "<!ATTLIST a x (p|q) r>", {43}},
    {"TwoIds", "<!ATTLIST a x ID #IMPLIED y ID #IMPLIED>", {56}},
    {"IdWithDefault", "<!ATTLIST a x ID \"v\">", {59}},
    {"TwoNotations", "<!ATTLIST a x NOTATION (n) #IMPLIED y NOTATION (m) #IMPLIED>", {55}},
    {"NotationOnEmpty", "<!ELEMENT e - O EMPTY><!ATTLIST e n NOTATION (x) #IMPLIED>", {57}},
    {"ConrefOnEmpty", "<!ELEMENT e - O EMPTY><!ATTLIST e c CDATA #CONREF>", {58}},
    {"NotationAttlist", "<!ATTLIST #NOTATION (gif|png) w NUMBER #IMPLIED>", {}},
    {"AttlistGarbage", "<!ATTLIST a x CDATA #IMPLIED \"y\">", {5}},
    // NOTATION
    {"Notation", "<!NOTATION gif PUBLIC \"+//ISBN 0-7923-9432-1::Graphic Notation//NOTATION GIF//EN\">", {}},
    {"NoNotationName", "<!NOTATION \"x\">", {53}},
    {"NotationUnclosed", "<!NOTATION n SYSTEM \"x\" y>", {5}},
    // Others
    {"Comments", "<!-- one -- -- two --><!>", {}},
    {"Shortref", "<!SHORTREF map \"&#TAB;\" tab>", {200}},
    {"Usemap", "<!USEMAP map a>", {200}},
    {"DoctypeInSubset", "<!DOCTYPE a>", {5}},
    {"UnknownKeyword", "<!FOO>", {5}},
    {"Text", "x", {5}},
};

class DeclarationCase : public testing::TestWithParam<DeclCase> {};

TEST_P(DeclarationCase, ReportsItsErrors) {
  const DeclCase& c = GetParam();
  DeclTestHost host(true, kFilterReport);
  // The subset is expected to be read successfully even when a declaration in it is wrong: an
  // error is reported and the parser carries on.
  EXPECT_TRUE(host.subset(c.text));
  EXPECT_EQ(host.errors, c.errors) << c.text;
  // An error path that left a parse mode on the stack would make the parser read whatever follows
  // in the wrong mode.
  EXPECT_EQ(host.parser().parseModeDepth(), 0);
  EXPECT_EQ(host.parser().peekChar(), kEndOfInput) << "declaration not read to its end";
  // The rule tables must be consistent after the failing declarations too, not just after the good
  // ones.
  EXPECT_TRUE(host.parser().rules().checkIntegrity());
}

INSTANTIATE_TEST_SUITE_P(Declarations, DeclarationCase, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DeclCase>& info) { return info.param.name; });

TEST(MarkupDeclarations, OmittedMinimisationIsAnErrorOnlyWithOmittag) {
  DeclTestHost host(true, kFilterReport);
  host.subset("<!ELEMENT a ANY>");
  std::vector<int> expected;
  // The expectation is taken from the parser's own OMITTAG setting, so the test holds whichever
  // way the default is set.
  if (host.parser().omittag()) expected.push_back(25);
  EXPECT_EQ(host.errors, expected);
}

TEST(MarkupDeclarations, EntityDefinitionsReachTheEntityManager) {
  DeclTestHost host;
  // One subset defines every sort of entity, so that the checks below can compare how their text
  // and kind are stored. The repeated definition of "a" is ignored without an error.
  ASSERT_TRUE(host.subset(
      "<!ENTITY a \"text\" -- about a -->"
      "<!ENTITY % p \"ptext\">"
      "<!ENTITY a \"second\">"
      "<!ENTITY c CDATA \"&#60;\">"
      "<!ENTITY s SDATA \"[s]\">"
      "<!ENTITY pi PI \"target\">"
      "<!ENTITY t STARTTAG \"b\">"
      "<!ENTITY e ENDTAG \"b\">"
      "<!ENTITY m MS \"IGNORE [x\">"
      "<!ENTITY d MD \"ELEMENT x\">"
      "<!ENTITY g PUBLIC \"-//X//NOTATION G//EN\" \"g.gif\" NDATA gif>"
      "<!ENTITY x SYSTEM>"
      "<!ENTITY #DEFAULT \"none\">"));
  EXPECT_TRUE(host.errors.empty());
  ASSERT_NE(host.entity("a"), nullptr);
  EXPECT_EQ(host.entity("a")->text, "text");  // the first definition wins
  // The kind follows from the keyword: 6 for plain text, then 7 for CDATA, 8 for SDATA and 9 for
  // PI. External entities have lower numbers, 3 with NDATA and 1 for a bare SYSTEM.
  EXPECT_EQ(host.entity("a")->kind, 6);
  // The second argument selects the parameter entities, which are looked up apart from the general
  // ones.
  EXPECT_EQ(host.entity("p", true)->text, "ptext");
  EXPECT_EQ(host.entity("c")->kind, 7);
  // The character reference was replaced at the declaration, although the entity is CDATA.
  EXPECT_EQ(host.entity("c")->text, "<");
  EXPECT_EQ(host.entity("s")->kind, 8);
  EXPECT_EQ(host.entity("pi")->kind, 9);
  // For the bracketed kinds the delimiters are added when the entity is defined: "b" becomes "<b>"
  // for STARTTAG, "</b>" for ENDTAG, and MS and MD get their own pairs.
  EXPECT_EQ(host.entity("t")->text, "<b>");
  EXPECT_EQ(host.entity("e")->text, "</b>");
  EXPECT_EQ(host.entity("m")->text, "<![IGNORE [x]]>");
  EXPECT_EQ(host.entity("d")->text, "<!ELEMENT x>");
  const DefinedEntity* g = host.entity("g");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->kind, 3);
  EXPECT_EQ(g->publicId, "-//X//NOTATION G//EN");
  EXPECT_EQ(g->systemId, "g.gif");
  EXPECT_EQ(g->notation, "GIF");
  // No NOTATION declaration occurs in this subset; naming "gif" after NDATA is enough to enter it
  // in the list, in upper case.
  EXPECT_NE(host.parser().notations.find("GIF"), NotationList::kNone);
  EXPECT_EQ(host.entity("x")->kind, 1);
  EXPECT_NE(host.entity("#DEFAULT"), nullptr);
  ASSERT_EQ(host.comments.size(), 1u);
  // The text between the two pairs of hyphens is passed on with its spaces.
  EXPECT_EQ(host.comments[0], " about a ");
}

TEST(MarkupDeclarations, ElementGroupWithMinimisationAndEmpty) {
  DeclTestHost host;
  ASSERT_TRUE(host.subset("<!ELEMENT (a|b) - O EMPTY>"));
  for (const char* name : {"A", "B"}) {
    const ElementRecord* r = host.parser().rules().element(host.element(name));
    ASSERT_NE(r, nullptr) << name;
    EXPECT_EQ(r->declaredContent, 5);
    // EMPTY has no automaton. In place of a state index the model start holds the declared content
    // negated, 5 giving -5, so a caller must test for a negative value before using it as an
    // index.
    EXPECT_EQ(r->modelStart, -5);
    EXPECT_EQ(r->minimisation, 2);
  }
}

TEST(MarkupDeclarations, RankSuffixIsAppended) {
  DeclTestHost host;
  // The suffix after the group is added to every name in it, giving H1 and P1.
  ASSERT_TRUE(host.subset("<!ELEMENT (h|p)1 - - ANY>"));
  EXPECT_GE(host.element("H1"), 0);
  EXPECT_GE(host.element("P1"), 0);
}

TEST(MarkupDeclarations, AttlistForAnUndeclaredElementCreatesItsRecord) {
  DeclTestHost host;
  ASSERT_TRUE(host.subset("<!ATTLIST z id ID #REQUIRED n NUMBER \"12\">"));
  const ParserRules& rules = host.parser().rules();
  const ElementRecord* r = rules.element(host.element("Z"));
  ASSERT_NE(r, nullptr);
  // The record exists only to carry the attributes. This marker tells it apart from an element
  // that has really been declared.
  EXPECT_EQ(r->modelStart, kUndeclaredModel);
  EXPECT_EQ(r->attributeCount, 2);
  EXPECT_EQ(std::string(rules.attributeNameAt(r->firstAttribute)), "ID");
  EXPECT_EQ(rules.attribute(r->firstAttribute)->flags & 1, 1);  // a REQUIRED attribute in the list
  // The attributes of a list are stored one after another in the order of declaration, so N is
  // found one place after ID.
  const AttributeDefinition* n = rules.attribute(r->firstAttribute + 1);
  EXPECT_EQ(n->declaredValue, 11);
  EXPECT_EQ(n->defaultKind, 4);
  // The default is kept as an offset into one shared character store, where each value ends with a
  // null.
  EXPECT_STREQ(rules.defaultValues.c_str() + n->defaultValue, "12");
}

TEST(MarkupDeclarations, NotationIsDefined) {
  DeclTestHost host;
  ASSERT_TRUE(host.subset("<!NOTATION gif SYSTEM \"viewer\">"));
  std::uint16_t n = host.parser().notations.find("GIF");
  // The assertion guards the next line, which uses the result as an index.
  ASSERT_NE(n, NotationList::kNone);
  EXPECT_STREQ(host.parser().notations.systemId(n), "viewer");
}

struct EntityTextCase {
  const char* declarations;
  const char* text;
};

// Character references are replaced when the entity is declared, except a
// number a byte cannot hold, which is checked where the entity is used.
class EntityText : public testing::TestWithParam<EntityTextCase> {};

// A carriage return can end a reference: "&#402\r5" keeps 402, turns the return into a semicolon
// and leaves the 5 as data. The number 127 is kept as a reference as well, while 65 becomes "A"
// even though only the end of the literal closes it. In the last row the "&" made inside %p; is
// copied as it is and not read as a new reference.
const EntityTextCase kEntityTexts[] = {
    {"<!ENTITY a CDATA \"x &#38; y\">", "x & y"},
    {"<!ENTITY a \"&#RE;&#TAB;&#SPACE;\">", "\r\t "},
    {"<!ENTITY a CDATA \"&#402;\">", "&#402;"},
    {"<!ENTITY a CDATA \"&#402\r5\">", "&#402;5"},
    {"<!ENTITY a \"&#127;&#65\">", "&#127;A"},
    {"<!ENTITY % p \"q&#38;\"><!ENTITY a \"[%p;]\">", "[q&]"},
};

TEST_P(EntityText, ReferencesInTheTextAreReplaced) {
  DeclTestHost host;
  ASSERT_TRUE(host.subset(GetParam().declarations));
  // The streamed expression is evaluated only if the check fails, and then the list has at least
  // one entry to index.
  EXPECT_TRUE(host.errors.empty()) << host.errors[0];
  ASSERT_NE(host.entity("a"), nullptr);
  EXPECT_EQ(host.entity("a")->text, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(EntityTexts, EntityText, testing::ValuesIn(kEntityTexts));

TEST(MarkupDeclarations, MarkedSectionsAndParameterEntitiesInTheSubset) {
  DeclTestHost host;
  // The ignored section contains an INCLUDE section with its own "]]>". The skipping has to count
  // nested sections, or it would stop at the inner end and read the rest as declarations. %decl;
  // supplies a complete declaration from an entity.
  ASSERT_TRUE(host.subset(
      "<!ENTITY % inc \"INCLUDE\"><!ENTITY % ign \"IGNORE\">\n"
      "<![ %inc; [ <!ELEMENT a - - ANY> ]]>\n"
      "<![ %ign; [ <!ELEMENT b - - ANY> <![ INCLUDE [ <!ELEMENT c - - ANY> ]]> ]]>\n"
      "<!ENTITY % decl \"<!ELEMENT d - - ANY>\"> %decl;\n"
      "<?processing instruction>\n"));
  EXPECT_TRUE(host.errors.empty()) << host.errors[0];
  const ParserRules& rules = host.parser().rules();
  // A name counts as declared only if it has a record and that record has a model; an element that
  // was merely mentioned would fail the second test.
  auto declared = [&](const char* name) {
    const ElementRecord* r = rules.element(host.element(name));
    return r && r->modelStart != kUndeclaredModel;
  };
  EXPECT_TRUE(declared("A"));
  EXPECT_FALSE(declared("B"));
  EXPECT_FALSE(declared("C"));
  EXPECT_TRUE(declared("D"));
}

TEST(MarkupDeclarations, EntityEndingInsideAnElementDeclarationIsAnError) {
  DeclTestHost host(true, kFilterReport);
  // The declaration begins inside %start; and its end lies outside. Only the presence of an error
  // is checked, not which one or how many.
  host.subset("<!ENTITY % start \"<!ELEMENT a - - (b\">%start;)>");
  EXPECT_FALSE(host.errors.empty());
}

TEST(MarkupDeclarations, KeywordIndexes) {
  const char* keywords[] = {"ENTITY", "DOCTYPE", "ELEMENT", "ATTLIST", "NOTATION", "SHORTREF",
                            "USEMAP", "LINKTYPE", "LINK",    "SGML",    "--",       "["};
  // The position in the array is the expected index, so the order of these strings is part of the
  // test.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(SgmlParser::keywordIndex(keywords[i]), i);
  // The lookup is case-sensitive, so a keyword has to be folded before it is passed in.
  EXPECT_EQ(SgmlParser::keywordIndex("entity"), -1);
  EXPECT_EQ(SgmlParser::keywordIndex("FOO"), -1);
}

}  // namespace
