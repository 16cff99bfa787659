// The prolog and the document type declaration: internal subsets, compiled
// rules or the external subset, and what may not follow the declaration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/sgml/decl_test_host.h"

namespace {

// Feeds whole prologs to the parser and checks which rules it ends up with, what it asks the host
// for and which errors it reports. An internal subset is read first, and its declarations can
// serve as the rules by themselves; otherwise compiled rules are requested from the host or the
// external subset is read. Afterwards the document type name is looked up as the document element,
// with -1 for not found. Parse modes must be unwound, and the document instance is left for the
// next reader.
TEST(Prolog, InternalSubsetOnlyIsTheRules) {
  DeclTestHost host;
  ASSERT_TRUE(host.prolog("<!-- before --><?pi>\n<!DOCTYPE a [<!ELEMENT a - - ANY>]>\n<!-- after --><a>"));
  // The message operand is evaluated only when the check fails, so errors[0] is not touched while
  // the list is empty.
  EXPECT_TRUE(host.errors.empty()) << host.errors[0];
  EXPECT_TRUE(host.rulesRequests.empty());
  EXPECT_EQ(host.parser().documentElement, host.element("A"));
  EXPECT_GE(host.parser().documentElement, 0);
  EXPECT_EQ(host.parser().rules().documentTypeName, "A");
  EXPECT_EQ(host.parser().errorPhase(), ErrorPhase::None);
  EXPECT_EQ(host.parser().parseModeDepth(), 0);
  EXPECT_EQ(host.parser().nextChar(), '<');  // the instance is left unread
}

TEST(Prolog, NoIdentifierAndNoSubsetAsksForRulesWithNulls) {
  DeclTestHost host;
  ASSERT_TRUE(host.prolog("<!DOCTYPE html>"));
  ASSERT_EQ(host.rulesRequests.size(), 1u);
  EXPECT_FALSE(host.rulesRequests[0].hasName);
  EXPECT_TRUE(host.errors.empty());
  EXPECT_EQ(host.parser().documentElement, -1);  // the rules requested have no HTML
}

TEST(Prolog, NoDocumentTypeDeclaration) {
  DeclTestHost host;
  ASSERT_TRUE(host.prolog("\n<html>"));
  ASSERT_EQ(host.rulesRequests.size(), 1u);
  EXPECT_FALSE(host.rulesRequests[0].hasName);
  EXPECT_EQ(host.parser().documentElement, -1);
  EXPECT_EQ(host.parser().nextChar(), '<');
}

TEST(Prolog, CompiledRulesLoadAfterTheSubsetsEntities) {
  // The last argument 1 selects compiled rules; the external subset test below passes 0.
  DeclTestHost host(true, kFilterReport | kFilterAbort, 1);
  ASSERT_TRUE(host.prolog("<!DOCTYPE doc SYSTEM \"doc.dtd\" [<!ENTITY e \"x\">]>"));
  EXPECT_TRUE(host.errors.empty());
  // The entity from the internal subset must survive the loading of the rules.
  ASSERT_NE(host.entity("e"), nullptr);
  ASSERT_EQ(host.rulesRequests.size(), 1u);
  EXPECT_EQ(host.rulesRequests[0].name, "DOC");
  EXPECT_EQ(host.rulesRequests[0].systemId, "doc.dtd");
  EXPECT_EQ(host.parser().dtdSystemId, "doc.dtd");
}

TEST(Prolog, CompiledRulesWithDeclaredElementsIsAnError) {
  DeclTestHost host(true, kFilterReport, 1);
  host.prolog("<!DOCTYPE doc PUBLIC \"-//X//DTD Doc//EN\" [<!ELEMENT doc - - ANY>]>");
  // Compiled rules bring their own elements, so an ELEMENT declaration in the internal subset
  // conflicts with them and gives error 11.
  EXPECT_EQ(host.errors, std::vector<int>{11});
}

TEST(Prolog, ExternalSubsetFromTheEntityManager) {
  DeclTestHost host(true, kFilterReport, 0);
  host.prolog("<!DOCTYPE doc SYSTEM \"/nonexistent/doc.dtd\">");
  // The file cannot be read: the entity manager reports it; the document
  // type name then names no element.
  EXPECT_EQ(host.errors, (std::vector<int>{200, 11}));
}

struct PrologCase {
  const char* name;
  const char* text;
  std::vector<int> errors;
};

// A second DOCTYPE and a LINKTYPE after the declaration have errors of their own, 191 and 190. The
// unclosed subset is reported twice, since the closing of the subset and that of the declaration
// are both missing.
const PrologCase kCases[] = {
    {"SecondDoctype", "<!DOCTYPE a [<!ELEMENT a - - ANY>]><!DOCTYPE b [<!ELEMENT b - - ANY>]>", {191}},
    {"Linktype", "<!DOCTYPE a [<!ELEMENT a - - ANY>]><!LINKTYPE l a #IMPLIED []>", {190}},
    {"NotDoctype", "<!DOCTYPO a [<!ELEMENT a - - ANY>]>", {11}},
    {"NoName", "<!DOCTYPE [<!ELEMENT a - - ANY>]>", {11}},
    {"SubsetUnclosed", "<!DOCTYPE a [<!ELEMENT a - - ANY>", {11, 11}},
    {"DoctypeUnclosed", "<!DOCTYPE a [<!ELEMENT a - - ANY>] x>", {11}},
    {"BadExternalId", "<!DOCTYPE a SYSTEX [<!ELEMENT a - - ANY>]>", {10}},
    {"UndeclaredDocumentElement", "<!DOCTYPE a [<!ELEMENT b - - ANY>]>", {11}},
};

class PrologCaseTest : public testing::TestWithParam<PrologCase> {};

TEST_P(PrologCaseTest, ReportsItsErrors) {
  const PrologCase& c = GetParam();
  DeclTestHost host(true, kFilterReport);
  // An error that is merely reported does not stop the prolog: it still returns true, and the mode
  // depth must be back at 0 even when the text ends inside the subset.
  EXPECT_TRUE(host.prolog(c.text));
  EXPECT_EQ(host.errors, c.errors) << c.text;
  EXPECT_EQ(host.parser().parseModeDepth(), 0);
}

// The name field becomes part of the test name, so it has to be unique and may hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Prolog, PrologCaseTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PrologCase>& info) { return info.param.name; });

}  // namespace
