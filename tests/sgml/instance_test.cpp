// The document instance: start and end tags, data and record ends,
// omitted and empty tags, CDATA and RCDATA content, markup in content and
// the parse of a whole document entity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sgml/parser_hook_defaults.h"
#include "tests/sgml/rules_test_support.h"

namespace {

const std::vector<ElementSpec> kStrictDtd = {
    {"doc", "(a,b?,c)", "--"},   {"a", "(#PCDATA)", "--"},   {"b", "EMPTY", "--"},
    {"c", "(#PCDATA|em)*", "--"}, {"em", "(#PCDATA)", "--"},  {"pre", "CDATA", "--"},
    {"rc", "RCDATA", "--"},       {"any", "ANY", "--"},
};

const std::vector<ElementSpec> kOmitDtd = {
    {"html", "(head,body)", "OO"}, {"head", "(title)", "OO"}, {"title", "(#PCDATA)", "--"},
    {"body", "(p)*", "OO"},        {"p", "(#PCDATA)", "-O"},
};

std::string* g_events = nullptr;
std::vector<int>* g_dataCalls = nullptr;

std::string nameOf(ElementIndex e) {
  const char* name = sgml_parser().rules().elementName(e);
  return name ? name : "?";
}
void onStart(ElementIndex e, AttributeSpecList*) { *g_events += "(" + nameOf(e) + " "; }
void onEnd(ElementIndex e) { *g_events += ")" + nameOf(e) + " "; }
void onData(const char* text, int length) {
  g_dataCalls->push_back(length);
  std::string piece(text, static_cast<std::size_t>(length));
  for (char& c : piece)
    if (c == '\r') c = '|';
  *g_events += "-" + piece + " ";
}
void onPi(const char* text) { *g_events += "?" + std::string(text) + " "; }

struct InstanceRun {
  std::string events;
  std::vector<int> dataCalls;
  std::vector<int> errors;
  bool completed = false;
};

struct ExtraHooks {
  int (*contentToken)() = nullptr;
  ElementIndex (*elementIndex)(const char*, int) = nullptr;
};

InstanceRun runInstance(const std::vector<ElementSpec>& dtd, const char* docType, const std::string& text,
                        bool strict, bool omittag, bool shorttag, bool htmlCdata = false,
                        bool fragment = false, ExtraHooks extra = {}) {
  InstanceRun run;
  RulesTestHost host(strict, omittag, kFilterReport);
  SgmlParser& p = host.parser();
  if (shorttag) {
    SgmlDeclRecord record = *p.declaration();
    record.shorttag = 1;
    StringSpace strings = p.declarationStrings();
    p.installSgmlDeclaration(record, strings);
    p.applySgmlDeclaration();
  }
  EXPECT_TRUE(host.declare(dtd));
  p.rules().documentTypeName = docType;
  p.htmlCdataEndRule = htmlCdata;
  if (fragment) p.parseOptions().fragmentMode = p.parseOptions().fragmentModeCopy = true;
  g_events = &run.events;
  g_dataCalls = &run.dataCalls;
  parser_hooks().application.startElement = onStart;
  parser_hooks().application.endElement = onEnd;
  parser_hooks().application.characterData = onData;
  parser_hooks().application.processingInstruction = onPi;
  parser_hooks().import.contentError = hook_defaults::contentError;
  if (extra.contentToken) parser_hooks().import.contentTokenHook = extra.contentToken;
  if (extra.elementIndex) parser_hooks().elements.elementIndex = extra.elementIndex;
  host.input(text);
  // The documents have no prolog: the rules are declared above.
  run.completed = host.run([&] {
    p.parseInstance();
    p.finishDocumentEntity();
  });
  run.errors = host.errors;
  if (!run.events.empty()) run.events.pop_back();
  return run;
}

struct Case {
  const char* text;
  const char* events;
  std::vector<int> errors;
  bool strict = true;
  bool omittag = false;
  bool shorttag = false;
};

const Case kStrictCases[] = {
    {"<doc><a>x</a><c>y</c></doc>", "(DOC (A -x )A (C -y )C )DOC", {}},
    // the first record end of an element is a separator; one before an end tag is dropped
    {"<doc>\n<a>\nx\n</a>\n<c>a\nb</c>\n</doc>\n", "(DOC (A -x )A (C -a|b )C )DOC", {}},
    {"<doc><a>a\r</a><c></c></doc>", "(DOC (A -a )A (C )C )DOC", {}},
    // a record end before an element opened by the model is data
    {"<doc><a></a><c>x\n<em>y</em></c></doc>", "(DOC (A )A (C -x -| (EM -y )EM )C )DOC", {}},
    {"<doc><a></a><b><c></c></doc>", "(DOC (A )A (B )B (C )C )DOC", {}},
    // unknown element, a wrong end tag, text where it is not allowed
    {"<doc><zz><a></a><c></c></doc>", "(DOC (A )A (C )C )DOC", {4}},
    {"<doc><a></c></doc>", "(DOC (A )A )DOC", {3, 12}},
    {"<doc>x<a></a><c></c></doc>", "(DOC -x (A )A (C )C )DOC", {67}},
    // references, comments and processing instructions in content
    {"<doc><a>&#65;<!-- c --><?pi x></a><c></c></doc>", "(DOC (A -A ?pi x )A (C )C )DOC", {}},
    {"<doc><a>x</a><c><![ CDATA [<em>]]></c></doc>", "(DOC (A -x )A (C -< -em> )C )DOC", {}},
    {"<doc><a></a><c><!FOO></c></doc>", "(DOC (A )A (C )C )DOC", {5}},
    // CDATA and RCDATA content
    {"<any><pre>\n<a>&amp;</b>\n</pre></any>", "(ANY (PRE -<a>&amp; )PRE )ANY", {3, 3, 200}},
    {"<any><pre><a>x</pre></any>", "(ANY (PRE -<a>x )PRE )ANY", {}},
    {"<any><rc>&#65;<b></rc></any>", "(ANY (RC -A<b> )RC )ANY", {}},
    {"<any><pre>abc", "(ANY (PRE -abc )PRE )ANY", {199}},
    // the end of the input with open elements, text after the document
    {"<doc><a>x</a>", "(DOC (A -x )A )DOC", {199, 12}},
    {"<doc><a></a><c></c></doc>x", "(DOC (A )A (C )C )DOC", {200}},
    // empty tags (SHORTTAG YES) and the null end tag
    {"<doc><a>x</><c>y<em/z/</></doc>", "(DOC (A -x )A (C -y (EM -z )EM )C )DOC", {}, true, false, true},
    {"<any><a>1</a><>2</></any>", "(ANY (A -1 )A (A -2 )A )ANY", {}, true, false, true},
    {"<doc><a>x</></doc>", "(DOC (A -x )A )DOC", {65, 3, 199, 12}},
    // a lenient parse drops an end tag for an element that is not open
    {"<doc><a>x</a><c><em>y</a></em></c></doc>", "(DOC (A -x )A (C (EM -y )EM )C )DOC", {}, false},
};

TEST(Instance, StrictAndLenientDocuments) {
  for (const Case& c : kStrictCases) {
    InstanceRun run = runInstance(kStrictDtd, c.text[1] == 'a' ? "ANY" : "DOC", c.text, c.strict, c.omittag, c.shorttag);
    EXPECT_EQ(run.events, c.events) << c.text;
    EXPECT_EQ(run.errors, c.errors) << c.text;
  }
}

const Case kOmitCases[] = {
    {"<title>T</title><p>a<p>b", "(HTML (HEAD (TITLE -T )TITLE )HEAD (BODY (P -a )P (P -b )P )BODY )HTML", {}},
    {"<html><title>T</title>\n<p>a\n<p>b\n</html>",
     "(HTML (HEAD (TITLE -T )TITLE )HEAD (BODY (P -a )P (P -b )P )BODY )HTML", {}},
};

TEST(Instance, OmittedTagsAreImplied) {
  for (const Case& c : kOmitCases) {
    InstanceRun run = runInstance(kOmitDtd, "HTML", c.text, true, true, false);
    EXPECT_EQ(run.events, c.events) << c.text;
    EXPECT_EQ(run.errors, c.errors) << c.text;
  }
}

// An element whose content is an AND group ends without its end tag once
// the group is complete, as HTML's HEAD (TITLE & BASE?) before BODY.
const std::vector<ElementSpec> kOmitAndDtd = {
    {"html", "(head,body)", "OO"}, {"head", "(title & base?)", "OO"}, {"title", "(#PCDATA)", "--"},
    {"base", "EMPTY", "-O"},       {"body", "(p)*", "OO"},            {"p", "(#PCDATA)", "-O"},
};

const Case kOmitAndCases[] = {
    {"<title>T</title><body><p>a", "(HTML (HEAD (TITLE -T )TITLE )HEAD (BODY (P -a )P )BODY )HTML", {}},
    {"<title>T</title><p>a", "(HTML (HEAD (TITLE -T )TITLE )HEAD (BODY (P -a )P )BODY )HTML", {}},
    {"<base><title>T</title><p>a", "(HTML (HEAD (BASE )BASE (TITLE -T )TITLE )HEAD (BODY (P -a )P )BODY )HTML", {}},
    {"<title>T</title><base><body>", "(HTML (HEAD (TITLE -T )TITLE (BASE )BASE )HEAD (BODY )BODY )HTML", {}},
    // the group still needs TITLE: HEAD cannot end, BODY is error 3 (and
    // the rest of the parse is lenient)
    {"<base><body><p>a", "(HTML (HEAD (BASE )BASE (BODY (P -a )P )BODY )HEAD )HTML", {3}},
};

TEST(Instance, CompleteAndGroupsLetTheEndTagBeOmitted) {
  for (const Case& c : kOmitAndCases) {
    InstanceRun run = runInstance(kOmitAndDtd, "HTML", c.text, true, true, false);
    EXPECT_EQ(run.events, c.events) << c.text;
    EXPECT_EQ(run.errors, c.errors) << c.text;
  }
}

TEST(Instance, LongTextArrivesInPieces) {
  std::string text = "<any><a>" + std::string(1000, 'x') + "</a></any>";
  InstanceRun run = runInstance(kStrictDtd, "ANY", text, true, false, false);
  EXPECT_EQ(run.dataCalls, (std::vector<int>{511, 489}));
}

TEST(Instance, HtmlCdataEndRuleKeepsOtherEndTagsAsData) {
  InstanceRun run = runInstance(kStrictDtd, "ANY", "<any><pre>if (a</b) x</pre></any>", true, false, false, true);
  EXPECT_EQ(run.events, "(ANY (PRE -if (a</b) x )PRE )ANY");
  EXPECT_TRUE(run.errors.empty());
}

TEST(Instance, FragmentModeParsesTopLevelElementsInTurn) {
  InstanceRun run = runInstance(kStrictDtd, "DOC", "<a>x</a>\n<c>y</c>", true, false, false, false, true);
  EXPECT_EQ(run.events, "(A -x )A (C -y )C");
  EXPECT_TRUE(run.errors.empty());
  EXPECT_TRUE(run.completed);
}

TEST(Instance, LenientParseWithoutOmittagKeepsRecordEndsAsData) {
  InstanceRun run = runInstance(kStrictDtd, "ANY", "<any><a>x\ny</a></any>", false, false, false);
  EXPECT_EQ(run.events, "(ANY (A -x|y )A )ANY");
  EXPECT_TRUE(run.errors.empty());
}

int g_tokenHookCalls = 0;
int answerZero() {
  ++g_tokenHookCalls;
  return 0;
}
// Every other call asks to be called again.
int answerFourteenThenZero() { return ++g_tokenHookCalls % 2 ? 14 : 0; }

// Before "1" the host puts "</" in a source of its own, once: looking for
// the character after "</" reads past that source's end and frees it, and
// the delimiters tried after that must not look at its text.
bool g_etagoPushed = false;
int pushEtagoBeforeOne() {
  SgmlParser& p = sgml_parser();
  if (!g_etagoPushed && p.peekChar() == '1') {
    g_etagoPushed = true;
    p.pushOwnedInputSource("</", false, false);
  }
  return 0;
}

TEST(Instance, DelimitersTriedAfterAHostSourceEndedAreReadFromTheInputLeft) {
  g_etagoPushed = false;
  InstanceRun run = runInstance(kStrictDtd, "DOC", "<doc><a>1</a><c></c></doc>", true, false, false, false, false,
                                {pushEtagoBeforeOne, nullptr});
  EXPECT_TRUE(g_etagoPushed);
  EXPECT_EQ(run.events, "(DOC (A -</1 )A (C )C )DOC");
  EXPECT_TRUE(run.errors.empty());
}

TEST(Instance, ContentTokenHookAnswerOtherThan14LetsTheTokenBeRecognised) {
  for (int (*hook)() : {answerZero, answerFourteenThenZero}) {
    g_tokenHookCalls = 0;
    InstanceRun run = runInstance(kStrictDtd, "DOC", "<doc><a>x</a><c>y<em>z</em></c></doc>", true, false, false,
                                  false, false, {hook, nullptr});
    EXPECT_TRUE(run.completed);
    EXPECT_EQ(run.events, "(DOC (A -x )A (C -y (EM -z )EM )C )DOC");
    EXPECT_TRUE(run.errors.empty());
    EXPECT_GT(g_tokenHookCalls, 0);
  }
}

// A host that takes an unknown start tag as text: it pushes its own
// opening and answers -9; the rest of the tag stays input.
ElementIndex unknownStartTagAsText(const char* name, int noAsk) {
  ElementIndex e = hook_defaults::elementIndex(name, noAsk);
  if (e != -1 || noAsk) return e;
  sgml_parser().pushOwnedInputSource(std::string("[") + name, false, false);
  return -9;
}

TEST(Instance, StartTagTakenByTheHostLeavesTheRestOfTheTagAsInput) {
  InstanceRun run = runInstance(kStrictDtd, "ANY", "<any><a>1</a><zz q=1>2</any>", true, false, false, false, false,
                                {nullptr, unknownStartTagAsText});
  EXPECT_TRUE(run.completed);
  EXPECT_EQ(run.events, "(ANY (A -1 )A -[ZZ q=1>2 )ANY");
  EXPECT_TRUE(run.errors.empty());
}

// Tag names are remembered as written: each spelling, short or long, and a
// name that begins another must still find its own element.
TEST(Instance, TagNamesAreFoundAgainWhateverTheirSpelling) {
  const std::vector<ElementSpec> dtd = {
      {"doc", "(a|ab|eightchr|eightchrs)*", "--"}, {"a", "(#PCDATA)", "--"},        {"ab", "(#PCDATA)", "--"},
      {"eightchr", "(#PCDATA)", "--"},            {"eightchrs", "(#PCDATA)", "--"},
  };
  InstanceRun run = runInstance(dtd, "DOC",
                                "<doc><a>1</a><AB>2</ab><A>3</A><ab>4</Ab><eightchr>5</EIGHTCHR><EightChr>6</eightchr>"
                                "<eightchrs>7</EIGHTCHRS><EightChrs>8</eightchrs><zz></doc>",
                                true, false, false);
  EXPECT_TRUE(run.completed);
  EXPECT_EQ(run.events,
            "(DOC (A -1 )A (AB -2 )AB (A -3 )A (AB -4 )AB (EIGHTCHR -5 )EIGHTCHR (EIGHTCHR -6 )EIGHTCHR "
            "(EIGHTCHRS -7 )EIGHTCHRS (EIGHTCHRS -8 )EIGHTCHRS )DOC");
  EXPECT_EQ(run.errors, std::vector<int>{4});
}

TEST(Instance, AbortedParseLeavesTheParserUsable) {
  {
    SgmlTestHost host(true);  // filter: report and abort
    host.input("<x>");
    EXPECT_FALSE(host.parser().sgmlParse());
    EXPECT_FALSE(host.errors.empty());
  }
  InstanceRun run = runInstance(kStrictDtd, "DOC", "<doc><a></a><c></c></doc>", true, false, false);
  EXPECT_TRUE(run.completed);
  EXPECT_EQ(run.events, "(DOC (A )A (C )C )DOC");
}

}  // namespace
