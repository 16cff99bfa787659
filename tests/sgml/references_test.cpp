// Character references, comment declarations, processing instructions,
// marked sections and the prolog's separators.
#include <gtest/gtest.h>

#include "sgml/entity_manager.h"
#include "tests/sgml/rules_test_support.h"

namespace {

// What the import and application hooks received, one string per call.
std::vector<std::string> events;

// Points the parser's hooks at lambdas that capture nothing and append to the shared events
// vector. Clearing it first keeps one case's calls out of the next case's comparison.
void recordHooks() {
  events.clear();
  ImportFunctions& im = parser_hooks().import;
  // For "&#RE;" this records "ref 13 f RE 59": the number, f for a function name or n for a
  // number, the text as written, and the code of the ending character, 59 being the semicolon.
  im.characterReference = [](int c, int function, const char* text, int end) {
    events.push_back("ref " + std::to_string(c) + (function ? " f " : " n ") + text + " " + std::to_string(end));
  };
  im.commentStart = [] { events.push_back("<!"); };
  im.commentEnd = [] { events.push_back(">"); };
  im.commentText = [](const char* text) { events.push_back(std::string("--") + text + "--"); };
  // Records the status as the hook gets it, which can differ from the parser's answer: "CDATA
  // IGNORE" is recorded as 24 (8 + 16) while the call answers 16.
  im.markedSectionStart = [](const MarkedSectionStatus* s) {
    events.push_back("ms " + std::to_string(s->entityNameCount) + " " + std::to_string(s->status));
  };
  im.markedSectionEnd = [] { events.push_back("]]>"); };
  ApplicationFunctions& app = parser_hooks().application;
  app.characterData = [](const char* text, int length) { events.push_back("#" + std::string(text, length)); };
  app.processingInstruction = [](const char* text) { events.push_back(std::string("?") + text); };
}

// Takes all input that is left and drops negative values, which are signals and not characters, so
// a test can compare plain text.
std::string rest(SgmlTestHost& host) {
  std::string out;
  for (int c : host.drain())
    if (c >= 0) out.push_back(static_cast<char>(c));
  return out;
}

TEST(CharacterReferences, NumbersAndFunctionNames) {
  struct Case {
    bool strict;
    ParseMode mode;
    const char* input;
    // The character's byte, or kCharacterKept when the reference stays as written. 127 means the
    // caller gets no character from this call: an error was reported, the hook took the reference,
    // or a record end was put back to be read. -1 means the text is no reference and is still
    // unread.
    int answer;
    std::vector<int> errors;
    std::vector<std::string> hooked;
    // A closing semicolon is consumed with the reference, but any other ending character stays:
    // "&#TAB x" leaves " x" and "&#402x" leaves "x".
    const char* after;
  } cases[] = {
      {true, ParseMode::Content, "&#65;x", 'A', {}, {}, "x"},
      // No byte in code page 1252, a character of the document character
      // set: kept as written.
      {true, ParseMode::Content, "&#300;x", SgmlParser::kCharacterKept, {}, {}, "x"},
      {true, ParseMode::Literal, "&#9786;x", SgmlParser::kCharacterKept, {}, {}, "x"},
      {true, ParseMode::Content, "&#55296;x", 127, {61}, {}, "x"},  // a surrogate: no character
      {true, ParseMode::Content, "&#8364;x", 128, {}, {}, "x"},  // the euro sign's byte
      {true, ParseMode::Literal, "&#376;x", 159, {}, {}, "x"},
      {true, ParseMode::Literal, "&#402x", 131, {}, {}, "x"},
      {false, ParseMode::Content, "&#8364;x", 127, {}, {"ref 8364 n 8364 59"}, "x"},  // the host keeps it
      {false, ParseMode::Content, "&#300;x", 127, {}, {"ref 300 n 300 59"}, "x"},  // kept with its number
      {false, ParseMode::Literal, "&#300;x", SgmlParser::kCharacterKept, {}, {}, "x"},
      {true, ParseMode::Content, "&#12345678;x", 127, {61}, {}, "x"},  // no character at all
      {false, ParseMode::Content, "&#12345678;x", 127, {61}, {}, "x"},
      {true, ParseMode::Content, "&#99999999999999999999999;x", 127, {1, 61}, {}, "x"},  // past NAMELEN too
      {true, ParseMode::Content, "&#RE;x", 127, {}, {}, "\rx"},  // read again as a record end
      {false, ParseMode::Content, "&#RE;x", 127, {}, {"ref 13 f RE 59"}, "x"},
      {false, ParseMode::Literal, "&#TAB x", '\t', {}, {}, " x"},
      {true, ParseMode::Content, "&#FOO;", 127, {62}, {}, ""},
      {true, ParseMode::Content, "&#;", -1, {}, {}, "&#;"},
  };
  for (const Case& c : cases) {
    SgmlTestHost host(c.strict, kFilterReport);
    recordHooks();
    // The mode changes the answer. A lenient parse hands "&#300;" to the hook in content and
    // answers 127, but in a literal it answers kCharacterKept and calls no hook.
    host.parser().pushParseMode(c.mode);
    host.input(c.input);
    int answer = 0;
    host.run([&] { answer = host.parser().readCharacterReference(nullptr); });
    EXPECT_EQ(answer, c.answer) << c.input;
    EXPECT_EQ(host.errors, c.errors) << c.input;
    EXPECT_EQ(events, c.hooked) << c.input;
    EXPECT_EQ(rest(host), c.after) << c.input;
  }
}

TEST(Comments, StrictAndHtmlForms) {
  struct Case {
    bool strict;
    // With the HTML rules off, a strict parse ends the comment at the second "--", so in "<!-- a
    // -- b -->" the b is out of place: error 6, and one text " a ". With them on, the same input
    // is one comment, " a -- b ". A lenient parse reads on to "-->" even with the flag off.
    bool html;
    const char* input;
    // False means the input is no comment declaration and is left whole for another reader, as
    // with "<!DOCTYPE". A comment cut off by the end of input still counts as read, with errors 50
    // and 6 and both end hooks called.
    bool read;
    std::vector<std::string> hooked;
    std::vector<int> errors;
    const char* after;
  } cases[] = {
      {true, false, "<!-- a -- -- b -->x", true, {"<!", "-- a --", "-- b --", ">"}, {}, "x"},
      {true, false, "<!>x", true, {"<!", ">"}, {}, "x"},
      {true, false, "<!-- a -- b -->x", true, {"<!", "-- a --", ">"}, {6}, "x"},
      {true, false, "<!DOCTYPE", false, {}, {}, "<!DOCTYPE"},
      {true, true, "<!-- a -- b -->x", true, {"<!", "-- a -- b --", ">"}, {}, "x"},
      {false, false, "<!-- a --- b -->x", true, {"<!", "-- a --- b --", ">"}, {}, "x"},
      {true, false, "<!-- open", true, {"<!", "-- open--", ">"}, {50, 6}, ""},
  };
  for (const Case& c : cases) {
    SgmlTestHost host(c.strict, kFilterReport);
    recordHooks();
    host.parser().htmlCommentRules = c.html;
    host.parser().pushParseMode(ParseMode::Content);
    host.input(c.input);
    bool read = false;
    host.run([&] { read = host.parser().parseCommentDeclaration(); });
    EXPECT_EQ(read, c.read) << c.input;
    EXPECT_EQ(events, c.hooked) << c.input;
    EXPECT_EQ(host.errors, c.errors) << c.input;
    EXPECT_EQ(rest(host), c.after) << c.input;
  }
}

// With lenientCommentEnd set, running out of input inside a comment raises one question to the
// user in place of the errors 50 and 6 of the strict case above. The explanation is the last line
// of that question.
TEST(Comments, EndOfInputAfterAnHtmlImportIsWarning8) {
  SgmlTestHost host(false, kFilterReport);
  host.parser().lenientCommentEnd = true;
  host.input("<!-- never closed");
  host.run([&] { host.parser().parseCommentDeclaration(); });
  EXPECT_EQ(host.errors, std::vector<int>{});
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0].back(), "The comment was missing the \"-->\" to end it.");
}

// An instruction ends at the first ">", with no "?" needed before it. The hook gets the text
// without delimiters; the leading "?" in the expected event is added by the recorder.
TEST(ProcessingInstructions, TextAndLimit) {
  SgmlTestHost host(true, kFilterReport);
  recordHooks();
  host.input("<?xml version>x");
  host.run([&] { EXPECT_TRUE(host.parser().parseProcessingInstruction()); });
  EXPECT_EQ(events, std::vector<std::string>{"?xml version"});
  EXPECT_EQ(rest(host), "x");

  // 300 characters against a limit of 240 must give one error for the whole instruction, not one
  // for each character too many.
  SgmlTestHost longer(true, kFilterReport);
  longer.input("<?" + std::string(300, 'p') + ">");
  longer.run([&] { longer.parser().parseProcessingInstruction(); });
  EXPECT_EQ(longer.errors, std::vector<int>{69});  // PILEN 240
}

// Ignored, CDATA and RCDATA sections are read to their end within the one call, so both hooks fire
// and only "d" is left. An included section returns right after its "[", with its content still
// unread. Inside an ignored section nested starts are counted, so the inner "]]>" in the first row
// does not end the outer one.
TEST(MarkedSections, StatusAndText) {
  struct Case {
    bool strict;
    bool ignoreSections;
    bool omittag;
    const char* input;
    // The kind of section to act on: 16 ignored, 8 CDATA, 4 RCDATA, 2 included, -1 no marked
    // section. Where keywords are combined the strongest wins. TEMP and an unknown keyword are
    // both treated as included, the unknown one with error 70.
    int answer;
    std::vector<std::string> hooked;
    std::vector<int> errors;
    const char* after;
  } cases[] = {
      {true, true, true, "<![ IGNORE [ a <![ INCLUDE [ b ]]> c ]]>d", 16, {"ms 0 16", "]]>"}, {}, "d"},
      {true, true, true, "<![ INCLUDE [x", 2, {"ms 0 2"}, {}, "x"},
      {true, true, true, "<![ TEMP -- c -- [x", 2, {"-- c --", "ms 0 1"}, {}, "x"},
      {true, true, true, "<![CDATA[ <a>&e; ]]>d", 8, {"ms 0 8", "# <a>&e; ", "]]>"}, {}, "d"},
      {true, true, true, "<![ RCDATA [x&e;y&#65;]]>d", 4, {"ms 0 4", "#x", "#E!yA", "]]>"}, {}, "d"},
      {false, true, true, "<![ RCDATA [x&#300;y]]>d", 4, {"ms 0 4", "#x", "ref 300 n 300 59", "#y", "]]>"}, {}, "d"},
      {true, true, true, "<![ CDATA IGNORE [x]]>d", 16, {"ms 0 24", "]]>"}, {}, "d"},
      {true, true, true, "<![ MAYBE [x", 2, {"ms 0 0"}, {70}, "x"},
      {true, true, true, "<![ IGNORE [ x", 16, {"ms 0 16"}, {199}, ""},
      {true, true, true, "<!DOCTYPE", -1, {}, {}, "<!DOCTYPE"},
      // An import keeps ignored text: as data with OMITTAG YES, as content without.
      {false, false, true, "<![ IGNORE [x]]>d", 8, {"ms 0 16", "#x", "]]>"}, {}, "d"},
      {false, false, false, "<![ IGNORE [x]]>d", 2, {"ms 0 16"}, {}, "x]]>d"},
  };
  for (const Case& c : cases) {
    SgmlTestHost host(c.strict, kFilterReport);
    SgmlParser& p = host.parser();
    SgmlDeclRecord record = SgmlDeclRecord::makeDefault(c.strict);
    // The record gets its OMITTAG value before it is installed and applied. The last two rows
    // differ in this value alone and answer 8 and 2.
    record.omittag = c.omittag ? 1 : 0;
    p.installSgmlDeclaration(record, StringSpace());
    p.applySgmlDeclaration();
    p.parseOptions().ignoreMarkedSections = c.ignoreSections;
    recordHooks();
    // In the RCDATA row this entity shows how data is split: "x" is passed on before the reference
    // is opened, then the replacement "E!", the "y" and the "A" from "&#65;" arrive joined as
    // "E!yA".
    parser_hooks().entities.defineTextEntity("e", 0, "E!");
    p.pushParseMode(ParseMode::Content);
    host.input(c.input);
    int answer = 0;
    host.run([&] { answer = p.parseMarkedSectionStart(false); });
    EXPECT_EQ(answer, c.answer) << c.input;
    EXPECT_EQ(events, c.hooked) << c.input;
    EXPECT_EQ(host.errors, c.errors) << c.input;
    EXPECT_EQ(rest(host), c.after) << c.input;
  }
}

TEST(MarkedSections, StatusFromAParameterEntity) {
  SgmlTestHost host(true, kFilterReport);
  recordHooks();
  // The 1 defines a parameter entity, found by "%draft;"; the general entity "e" in the test above
  // was defined with 0.
  parser_hooks().entities.defineTextEntity("draft", 1, "IGNORE");
  host.input("<![ %draft; [ hidden ]]>shown");
  host.run([&] { EXPECT_EQ(host.parser().parseMarkedSectionStart(false), 16); });
  // The leading 1 is the number of entity names used in the status, while 16 is the status that
  // the replacement text gave.
  EXPECT_EQ(events, (std::vector<std::string>{"ms 1 16", "]]>"}));
  // The names can still be asked for after the section has been read to its end.
  EXPECT_EQ(host.parser().markedSectionEntityNames(), std::vector<std::string>{"draft"});
  EXPECT_EQ(rest(host), "shown");
  EXPECT_EQ(host.errors, std::vector<int>{});
}

TEST(MarkedSections, EndsAndNesting) {
  SgmlTestHost host(true, kFilterReport);
  recordHooks();
  host.input("]]>]]x<![INCLUDE[]]>");
  host.run([&] {
    EXPECT_TRUE(host.parser().parseMarkedSectionEnd());  // none open: error 72
    EXPECT_FALSE(host.parser().parseMarkedSectionEnd());  // "]]" alone is text
    // The call that answered false must have put back both brackets, so they come again as
    // ordinary characters.
    EXPECT_EQ(host.parser().nextChar(), ']');
    EXPECT_EQ(host.parser().nextChar(), ']');
    EXPECT_EQ(host.parser().nextChar(), 'x');
    EXPECT_EQ(host.parser().parseMarkedSectionStart(false), 2);
    EXPECT_EQ(host.parser().openMarkedSections(), 1);
    EXPECT_TRUE(host.parser().parseMarkedSectionEnd());
    EXPECT_EQ(host.parser().openMarkedSections(), 0);
  });
  EXPECT_EQ(host.errors, std::vector<int>{72});
  // The stray "]]>" at the start was consumed and reported, but it did not reach the end hook; the
  // one end recorded here belongs to the INCLUDE section.
  EXPECT_EQ(events, (std::vector<std::string>{"ms 0 2", "]]>"}));
}

// In a declaration subset the empty CDATA section passes and only the RCDATA section holding "x"
// is reported, hence a single error 70. The second line of the alert names the type.
TEST(MarkedSections, TextSectionsOutsideContentMustBeEmpty) {
  SgmlTestHost host(true, kFilterReport);
  host.parser().pushParseMode(ParseMode::DeclarationSubset);
  host.input("<![CDATA[]]><![RCDATA[x]]>");
  host.run([&] {
    host.parser().parseMarkedSectionStart(false);
    host.parser().parseMarkedSectionStart(false);
  });
  EXPECT_EQ(host.errors, std::vector<int>{70});
  ASSERT_EQ(host.alerts.size(), 1u);
  EXPECT_EQ(host.alerts[0][1], "Marked section has type RCDATA but text is not allowed.");
}

// Each call consumes one item and answers its kind. In input order: 1 for the run of spaces, 5
// comment, 6 processing instruction, 7 and 8 start and end of the section, 2 the reference "%p;",
// 3 the end of that entity, and 0 for anything else, which is left unread. An empty entity still
// gives both its steps.
TEST(Prolog, SkipPrologItemSteps) {
  SgmlTestHost host(true, kFilterReport);
  parser_hooks().entities.defineTextEntity("p", 1, "");
  host.input("  <!-- c --><?pi><![INCLUDE[]]>%p;<x");
  std::vector<int> steps;
  host.run([&] {
    // Eight steps are expected; the bound of ten stops the test from hanging should the parser
    // never answer 0.
    for (int i = 0; i < 10; ++i) {
      int step = host.parser().skipPrologItem();
      steps.push_back(step);
      if (step == 0) break;
    }
  });
  EXPECT_EQ(steps, (std::vector<int>{1, 5, 6, 7, 8, 2, 3, 0}));
  EXPECT_EQ(rest(host), "<x");
  EXPECT_EQ(host.errors, std::vector<int>{});
}

}  // namespace

namespace {

// Text of a CDATA section passes the content model's #PCDATA check; an
// IGNORE section kept by an import is not checked.
TEST(MarkedSections, SectionTextIsCheckedByTheContentModel) {
  // The model of doc allows only p, so text directly inside it draws error 67 before being passed
  // on as data. The kept IGNORE text arrives as data with no error at all.
  struct Case {
    const char* input;
    bool ignoreSections;
    std::vector<std::string> events;
  } cases[] = {
      {"<![CDATA[ab]]>", true, {"<DOC", "E67:#", "#", "E67:#", "#"}},
      {"<![IGNORE[ab]]>", false, {"<DOC", "#"}},  // kept as data, unchecked
  };
  for (const Case& c : cases) {
    RulesTestHost host(false, true, kFilterReport);
    host.parser().parseOptions().ignoreMarkedSections = c.ignoreSections;
    ASSERT_TRUE(host.declare({{"doc", "(p)", "--"}, {"p", "(#PCDATA)", "--"}}));
    // Opens doc first, so that the section's text falls inside an element that has a model to
    // check against; this gives the "<DOC" event.
    host.drive("+doc");
    host.parser().pushParseMode(ParseMode::Content);
    host.input(c.input);
    host.run([&] { host.parser().parseMarkedSectionStart(false); });
    EXPECT_EQ(host.events, c.events) << c.input;
  }
}

}  // namespace

namespace {

// A character beyond a byte is never lost: a strict parse takes its code
// page 1252 byte or reports it, a lenient one keeps the reference in a
// parameter literal as written.
TEST(CharacterReferences, OutsideTheSetInParameterLiterals) {
  // The surrogate 55296 is dropped with error 61, leaving "ab", while 300 stays as a reference in
  // both kinds of parse. The expected "a\x80" "b" is written in two pieces because a hex escape
  // takes every hex digit that follows, and b is one.
  struct Case {
    bool strict;
    const char* out;
    std::vector<int> errors;
    // The input carries its own quotation marks, which delimit the literal and do not appear in
    // the result.
    const char* in;
  } cases[] = {{true, "a&#300;b", {}, "\"a&#300;b\""},
               {true, "ab", {61}, "\"a&#55296;b\""},
               {false, "a&#300;b", {}, "\"a&#300;b\""},
               {true, "a\x80" "b", {}, "\"a&#8364;b\""},
               {false, "a&#8364;b", {}, "\"a&#8364;b\""}};
  for (const Case& c : cases) {
    SgmlTestHost host(c.strict, kFilterReport);
    host.input(c.in);
    std::string out;
    host.run([&] { host.parser().readParameterLiteral(out, 0, true); });
    EXPECT_EQ(out, c.out) << c.in;
    EXPECT_EQ(host.errors, c.errors) << c.in;
  }
}

}  // namespace

namespace {

// Whatever the parameters are, skipUsemap consumes them and the closing ">", so "x" is left each
// time. "#FULL" draws warning 200 but is still skipped.
TEST(MarkedSections, UsemapAndTaglvlWarning) {
  struct Case {
    const char* input;
    std::vector<int> errors;
  } cases[] = {{"#EMPTY>x", {}}, {"map1 a b>x", {}}, {"#FULL>x", {200}}};
  for (const Case& c : cases) {
    SgmlTestHost host(true, kFilterReport);
    host.input(c.input);
    host.run([&] { host.parser().skipUsemap(); });
    EXPECT_EQ(host.errors, c.errors) << c.input;
    EXPECT_EQ(rest(host), "x") << c.input;
  }
  // The 25th open section crosses TAGLVL (24): one warning.
  SgmlTestHost host(true, kFilterReport);
  std::string starts;
  // One start more than the 25 needed for the warning, so a warning repeated for the 26th section
  // would show up as a second question.
  for (int i = 0; i < 26; ++i) starts += "<![INCLUDE[";
  host.input(starts);
  host.run([&] {
    for (int i = 0; i < 26; ++i) host.parser().parseMarkedSectionStart(false);
  });
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0][0], "Warning: Number of open marked sections exceeds 24 (TAGLVL).");
  // The limit only warns: the sections beyond it are opened all the same.
  EXPECT_EQ(host.parser().openMarkedSections(), 26);
}

}  // namespace
