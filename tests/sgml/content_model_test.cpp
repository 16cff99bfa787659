// Content-model matching: element sequences driven through compiled
// models, AND groups, inclusions and exclusions, tag omission, content
// errors and the TAGLVL warning.
#include <gtest/gtest.h>

#include "sgml/parser_hook_defaults.h"
#include "tests/sgml/rules_test_support.h"

namespace {

const std::vector<ElementSpec> kDocument = {
    {"doc", "(a,b?,c)", "--"},
    {"a", "(#PCDATA)", "--"},
    {"b", "EMPTY", "--"},
    {"c", "(#PCDATA|em)*", "--"},
    {"em", "(#PCDATA)", "--"},
    {"s", "(a&b&c)", "--"},
    {"t", "(b,(a&(em|c)&b?)?,a)", "--"},
    {"u", "((a&b)&c)", "--"},
    {"fs", "((fs|b)+&c?)", "--"},
    {"inc", "(a,b)", "--", "(em)"},
    {"exc", "(a|em)*", "--", nullptr, "(em)"},
    {"deep", "(c)", "--", nullptr, "(em)"},
};

struct DriveCase {
  const char* script;
  const char* events;
};

const DriveCase kStrict[] = {
    // sequences and optional members
    {"+doc +a # -a +c -c -doc", "<DOC <A # >A <C >C >DOC"},
    {"+doc +a -a +b -b +c -c -doc", "<DOC <A >A <B >B <C >C >DOC"},
    // a required element missing: one error, then the parse is lenient
    {"+doc +a -a -doc", "<DOC <A >A E12:DOC >DOC"},
    {"+doc +c -c +c -c -doc", "<DOC E3:C <C >C <C >C >DOC"},
    {"+doc # +a -a +c -c -doc", "<DOC E67:# # <A >A <C >C >DOC"},
    // mixed content
    {"+c # +em # -em # -c", "<C # <EM # >EM # >C"},
    // AND groups: any order, each member once, all required members
    {"+s +b -b +c -c +a -a -s", "<S <B >B <C >C <A >A >S"},
    {"+s +c -c +a -a +b -b -s", "<S <C >C <A >A <B >B >S"},
    {"+s +a -a +a", "<S <A >A E3:A <A"},
    {"+s +a -a +b -b -s", "<S <A >A <B >B E12:S >S"},
    {"+t +b -b +em -em +a -a +b -b +a -a -t", "<T <B >B <EM >EM <A >A <B >B <A >A >T"},
    {"+t +b -b +a -a -t", "<T <B >B <A >A >T"},
    {"+t +b -b +c -c +a -a -t", "<T <B >B <C >C <A >A E12:T >T"},
    {"+u +c -c +b -b +a -a -u", "<U <C >C <B >B <A >A >U"},
    {"+u +b -b +a -a +c -c -u", "<U <B >B <A >A <C >C >U"},
    {"+u +b -b +c", "<U <B >B E3:C <C"},  // the inner group must be complete first
    // an element inside itself opens the same AND group again (framesets)
    {"+fs +fs +b -b -fs +b -b +c -c -fs", "<FS <FS <B >B >FS <B >B <C >C >FS"},
    // inclusions leave the container's state alone and reach descendants
    {"+inc +em -em +a +em -em -a +em -em +b -b +em -em -inc",
     "<INC <EM >EM <A <EM >EM >A <EM >EM <B >B <EM >EM >INC"},
    {"+inc +em -em -inc", "<INC <EM >EM E12:INC >INC"},
    // exclusions refuse elements the model allows, also in descendants
    {"+exc +a -a +em", "<EXC <A >A E3:EM <EM"},
    {"+deep +c # +em", "<DEEP <C # E3:EM <EM"},
    // a mismatched end tag (error 3) closes the current element
    {"+doc +a -c", "<DOC <A >A"},
};

TEST(ContentModel, StrictMatching) {
  for (const DriveCase& c : kStrict) {
    RulesTestHost host(true, false);
    ASSERT_TRUE(host.declare(kDocument));
    std::string first = std::string(c.script).substr(1, std::string(c.script).find(' ') - 1);
    SgmlParser::upperCaseString(first);
    host.parser().rules().documentTypeName = first;
    EXPECT_EQ(host.drive(c.script), c.events) << c.script;
  }
}

TEST(ContentModel, FirstContentErrorRelaxesTheParse) {
  RulesTestHost host(true, false);
  host.declare(kDocument);
  host.drive("+doc +c");
  EXPECT_FALSE(host.parser().strictMode());
  EXPECT_EQ(host.parser().options().contentCheckLevel, 0);  // OMITTAG NO: tracking stops
  RulesTestHost omitting(true, true);
  omitting.declare(kDocument);
  omitting.drive("+doc +c");
  EXPECT_FALSE(omitting.parser().strictMode());
  EXPECT_EQ(omitting.parser().options().contentCheckLevel, 2);
}

TEST(ContentModel, DefaultContentErrorNamesTheContainer) {
  RulesTestHost host(true, false);
  host.declare(kDocument);
  parser_hooks().import.contentError = hook_defaults::contentError;
  host.drive("+doc +c");
  ASSERT_EQ(host.alerts.size(), 1u);
  EXPECT_EQ(host.alerts[0][1], "The element C is not allowed at this point in its container DOC.");
}

TEST(ContentModel, EndTagMessages) {
  RulesTestHost host(true, false);
  host.declare(kDocument);
  host.drive("+doc +a -c");
  host.drive("-doc -doc");
  std::vector<std::string> details;
  for (const auto& alert : host.alerts) details.push_back(alert.size() > 1 ? alert[1] : "");
  EXPECT_EQ(details, (std::vector<std::string>{"The end tag \"C\" does not match the last opened tag \"A\".",
                                               "The end tag \"DOC\" is missing a matching start tag."}));
}

const std::vector<ElementSpec> kOmission = {
    {"html", "(head,body)", "OO"},
    {"head", "(title)", "OO"},
    {"title", "(#PCDATA)", "--"},
    {"body", "(p|ul|div)*", "OO"},
    {"p", "(#PCDATA)", "-O"},
    {"ul", "(li)+", "--"},
    {"li", "(#PCDATA|p)*", "-O"},
    {"div", "(q+)", "--"},
    {"q", "(#PCDATA)", "OO"},
};

const DriveCase kOmitted[] = {
    // a list whose end tags are omitted
    {"=title =# -title =ul =li =# =li =# -ul .",
     "<HTML <HEAD <TITLE # >TITLE >HEAD <BODY <UL <LI # >LI <LI # >LI >UL >BODY >HTML"},
    // paragraphs end each other
    {"=title -title =p =# =p =# .", "<HTML <HEAD <TITLE >TITLE >HEAD <BODY <P # >P <P # >P >BODY >HTML"},
    // text at the start of a container that requires p implies p
    {"=title -title =div =# -div .", "<HTML <HEAD <TITLE >TITLE >HEAD <BODY <DIV <Q # >Q >DIV >BODY >HTML"},
    // an end tag closes the omissible elements inside it
    {"=title -title =ul =li =p =# -ul .",
     "<HTML <HEAD <TITLE >TITLE >HEAD <BODY <UL <LI <P # >P >LI >UL >BODY >HTML"},
};

TEST(ContentModel, TagOmission) {
  for (const DriveCase& c : kOmitted) {
    RulesTestHost host(true, true);
    ASSERT_TRUE(host.declare(kOmission));
    EXPECT_EQ(host.drive(c.script), c.events) << c.script;
  }
}

TEST(ContentModel, NoOmissionWithoutOmittag) {
  RulesTestHost host(true, false);
  host.declare(kOmission);
  EXPECT_EQ(host.parser().contentModel().defaultImpliedStartTag(host.index("TITLE")), -1);
  EXPECT_EQ(host.drive("+html +head +title -title -head +body +p =p"),
            "<HTML <HEAD <TITLE >TITLE >HEAD <BODY <P E3:P <P");
}

TEST(ContentModel, ImpliedStartTagNeedsAnOmissibleContainerWithoutRequiredAttributes) {
  RulesTestHost host(true, true);
  host.declare(kOmission);
  ContentModel& cm = host.parser().contentModel();
  EXPECT_EQ(cm.defaultImpliedStartTag(host.index("TITLE")), host.index("HTML"));
  ParserRules& r = host.parser().rules();
  AttributeDefinition required;
  required.flags = 1;
  required.defaultKind = 0;
  r.attributes.push_back(required);
  r.elements[static_cast<std::size_t>(host.index("HTML"))].firstAttribute = 0;
  r.elements[static_cast<std::size_t>(host.index("HTML"))].attributeCount = 1;
  EXPECT_EQ(cm.defaultImpliedStartTag(host.index("TITLE")), -1);
}

TEST(ContentModel, LenientOmissionQuestions) {
  const std::vector<ElementSpec> table = {
      {"doc", "(table)*", "--"},
      {"table", "(tr)+", "--"},
      {"tr", "(td)+", "-O"},
      {"td", "(#PCDATA)", "-O"},
  };
  RulesTestHost host(false, true);
  host.declare(table);
  host.drive("+doc +table");
  ContentModel& cm = host.parser().contentModel();
  EXPECT_EQ(cm.defaultImpliedContainer(host.index("TD")), host.index("TR"));
  EXPECT_EQ(cm.defaultImpliedContainer(host.index("DOC")), -1);
  host.drive("+tr +td");
  // A new row may end the cell: the row below accepts no tr, but is final.
  EXPECT_TRUE(cm.defaultCanOmitEndTag(host.index("TR")));
  std::size_t depth = cm.stack().size();
  EXPECT_TRUE(cm.wouldAccept(host.index("TR"), host.index("TD"), false));
  EXPECT_FALSE(cm.wouldAccept(host.index("TD"), host.index("TR"), false));
  EXPECT_EQ(cm.stack().size(), depth);
}

TEST(ContentModel, IsAllowedHereAtTheDocumentLevel) {
  // With OMITTAG the document level admits only the document element (its
  // omitted start tag can then be implied); without it the first element
  // may be anything and decides whether the parse is a fragment.
  for (bool omittag : {true, false}) {
    RulesTestHost host(true, omittag);
    host.declare(kOmission);
    ContentModel& cm = host.parser().contentModel();
    EXPECT_EQ(cm.isAllowedHere(host.index("TITLE")), !omittag);
    EXPECT_TRUE(cm.isAllowedHere(host.index("HTML")));
    host.parser().parseOptions().fragmentModeCopy = true;
    EXPECT_TRUE(cm.isAllowedHere(host.index("TITLE")));
  }
}

TEST(ContentModel, LenientEndTagClosesTheElementsInside) {
  RulesTestHost host(false, false);
  host.declare(kDocument);
  EXPECT_EQ(host.drive("+doc +a -a +c +em -doc"), "<DOC <A >A <C <EM >EM >C >DOC");
  EXPECT_EQ(host.parser().contentModel().pendingEndTag, -1);
  EXPECT_TRUE(host.errors.empty());
}

TEST(ContentModel, ImpliedMemberOfAnAndGroup) {
  // In a lenient parse the one member of an AND group that requires an
  // element names the start tag to imply.
  const std::vector<ElementSpec> spec = {
      {"card", "(name&addr?)", "--"},
      {"name", "(#PCDATA)", "OO"},
      {"addr", "(#PCDATA)", "--"},
  };
  RulesTestHost host(false, true);
  host.declare(spec);
  ContentModel& cm = host.parser().contentModel();
  host.drive("+card +addr -addr");
  // Text finds no member that takes it: the AND level is left on top.
  int next = 0;
  host.run([&] { next = cm.matchElement(kPcdataTag, false); });
  EXPECT_EQ(next, -1);
  ASSERT_FALSE(cm.stack().empty());
  EXPECT_TRUE(cm.stack().back().andGroup);
  EXPECT_EQ(cm.defaultImpliedStartTag(kPcdataTag), host.index("NAME"));
}

TEST(ContentModel, TaglvlWarningOnce) {
  const std::vector<ElementSpec> nest = {{"n", "(n?)", "--"}};
  for (auto [depth, warnings] : {std::pair{24, 0}, std::pair{25, 1}, std::pair{26, 1}}) {
    RulesTestHost host(true, false);
    host.declare(nest);
    std::string script;
    for (int i = 0; i < depth; ++i) script += "+n ";
    host.drive(script);
    EXPECT_EQ(host.questions.size(), static_cast<std::size_t>(warnings)) << depth;
    if (warnings) {
      EXPECT_EQ(host.questions[0][0], "Warning: Number of open elements exceeds 24 (TAGLVL).");
    }
  }
}

TEST(ContentModel, FirstElementMustBeTheDocumentType) {
  RulesTestHost host(true, false);
  host.declare(kDocument);
  host.drive("+a");
  ASSERT_EQ(host.questions.size(), 1u);
  std::string text;
  for (std::size_t i = 1; i < host.questions[0].size(); ++i) text += host.questions[0][i] + "|";
  EXPECT_EQ(text,
            "The first element, \"A\", must match the document type \"DOC\".|If you continue, the file will be "
            "treated as a partial document.|");
  EXPECT_TRUE(host.parser().options().fragmentMode);
}

TEST(ContentModel, FragmentLevelAcceptsAnythingButExclusions) {
  RulesTestHost host(true, false);
  host.declare(kDocument);
  ContentModel& cm = host.parser().contentModel();
  EXPECT_EQ(host.drive("+c"), "<C W");
  cm.reset();
  host.run([&] { cm.openElement(-1, nullptr, false, false); });
  EXPECT_EQ(cm.nextState(ContentModel::kFragmentState, host.index("A")), ContentModel::kFragmentState);
  EXPECT_EQ(host.drive("+exc"), "<EXC");
  EXPECT_EQ(cm.nextState(ContentModel::kFragmentState, host.index("EM")), -1);
}

TEST(ContentModel, TextNeedsNoCheckOnceTheStateIsStable) {
  RulesTestHost host(true, false);
  host.declare(kDocument);
  ContentModel& cm = host.parser().contentModel();
  host.drive("+c");
  EXPECT_TRUE(cm.textNeedsCheck());
  EXPECT_TRUE(cm.doTextTrans());  // (#PCDATA|em)*: text does not move the state
  EXPECT_FALSE(cm.textNeedsCheck());
  host.drive("+em");
  EXPECT_TRUE(cm.textNeedsCheck());
}

TEST(ContentModel, SavedStackIsRestored) {
  RulesTestHost host(true, false);
  host.declare(kDocument);
  ContentModel& cm = host.parser().contentModel();
  host.drive("+s +a -a");
  ContentModel::Saved saved = cm.saveStateStack();
  host.drive("+b -b +c");
  cm.restoreStateStack(saved);
  EXPECT_EQ(cm.stack().size(), saved.stack.size());
  EXPECT_EQ(host.drive("+c -c +b -b -s"), "<C >C <B >B >S");
}

TEST(ContentModel, CorruptTablesAreReadSafely) {
  RulesTestHost host(false, true);
  host.declare(kDocument);
  ParserRules& r = host.parser().rules();
  for (DfaTransition& t : r.transitions)
    if (t.tag != -1) t.target = 30000;
  for (std::int16_t& g : r.tagGroups) g = 9999;
  for (ElementRecord& e : r.elements)
    if (e.declaredContent == declared::kAndGroup) e.modelStart = 12345;
  host.drive("+doc +a -a +c # -c +s +a -a +b -b -s -doc .");
  EXPECT_FALSE(r.checkIntegrity());
  r.clear();  // the host's integrity check runs on empty tables
}

}  // namespace
