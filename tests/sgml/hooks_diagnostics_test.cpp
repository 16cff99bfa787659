// Hook defaults, parse options and modes, and numbered diagnostics.
#include <cstring>

#include <gtest/gtest.h>

#include "sgml/parser_config.h"
#include "sgml/parser_hook_defaults.h"
#include "sgml/sgml_messages.h"
#include "tests/sgml/sgml_test_host.h"

namespace {

// These four only need addresses that differ from the defaults, so that a reset which misses an
// entry is noticed.
void hostStart(ElementIndex, AttributeSpecList*) {}
int hostFilter(int) { return 0; }
const char* hostMap(int, const char*, const char*) { return "x"; }
void hostEnded() {}

TEST(ParserHooks, ResetWritesEveryDefault) {
  // The count further down reads the structure as a plain array of pointers. That works only if it
  // holds exactly kParserHookCount pointers with no padding, so a new hook must be added to the
  // count as well.
  static_assert(sizeof(ParserHooks) == kParserHookCount * sizeof(void*));
  ParserHooks& h = parser_hooks();
  h.application.startElement = hostStart;
  h.import.filterError = hostFilter;
  h.import.mapExternalId = hostMap;
  h.entities.entityEnded = hostEnded;
  // This entry has no default function, so it is set here to show that a reset also writes null
  // over an old value.
  h.import.readMoreInput = [] {};
  ASSERT_TRUE(sgml_parser().sgmlReset());
  EXPECT_EQ(h.application.startElement, &hook_defaults::startElement);
  EXPECT_EQ(h.import.filterError, &hook_defaults::filterError);
  EXPECT_EQ(h.import.mapExternalId, &hook_defaults::mapExternalId);
  EXPECT_EQ(h.entities.entityEnded, &hook_defaults::entityEnded);
  // The entries whose default is "none".
  EXPECT_EQ(h.import.readMoreInput, nullptr);
  EXPECT_EQ(h.import.contentTokenHook, nullptr);
  EXPECT_EQ(h.elements.undeclaredAttribute, nullptr);
  EXPECT_EQ(h.elements.undeclaredTokenValue, nullptr);
  EXPECT_EQ(h.elements.unlistedTokenValue, nullptr);
  // Every other entry is set.
  void* const* entries = reinterpret_cast<void* const*>(&h);
  int set = 0;
  for (int i = 0; i < kParserHookCount; ++i) set += entries[i] != nullptr;
  // The five entries left out are the ones checked as null above; a hook added without a default
  // makes this count fail.
  EXPECT_EQ(set, kParserHookCount - 5);
  // Default answers.
  EXPECT_EQ(h.import.filterError(55), kFilterReport | kFilterAbort);
  EXPECT_EQ(h.import.ignoreStartTag(3), 0);
  EXPECT_STREQ(h.import.mapExternalId(1, "pub", "sys.dtd"), "sys.dtd");
}

// Options set by setParseOptions are used up by the next reset, and the reset after that returns
// to the strict defaults. The limits follow the mode: NAMELEN goes from 32 to 8 and TAGLVL from 48
// to 24.
TEST(ParseOptions, PresetOptionsSurviveOneResetOnly) {
  SgmlParser& p = sgml_parser();
  p.htmlCommentRules = true;
  p.setParseOptions(false, true, 1, 1, false);
  // This flag changes in the call itself, before any reset.
  EXPECT_FALSE(p.htmlCommentRules);
  ASSERT_TRUE(p.sgmlReset());
  EXPECT_FALSE(p.options().strictMode);
  EXPECT_TRUE(p.options().fragmentMode);
  EXPECT_TRUE(p.options().fragmentModeCopy);
  EXPECT_EQ(p.options().contentCheckLevel, 1);
  EXPECT_EQ(p.quantity(Quantity::NAMELEN), 32);  // lenient defaults
  EXPECT_EQ(p.quantity(Quantity::TAGLVL), 48);
  ASSERT_TRUE(p.sgmlReset());
  EXPECT_TRUE(p.options().strictMode);
  EXPECT_FALSE(p.options().fragmentMode);
  EXPECT_TRUE(p.options().ignoreMarkedSections);
  EXPECT_EQ(p.quantity(Quantity::NAMELEN), 8);
  EXPECT_EQ(p.quantity(Quantity::TAGLVL), 24);
  EXPECT_EQ(p.currentParseMode(), ParseMode::Content);
}

TEST(ParseModes, StackKeepsTwentyModesAndCountsDeeperPushes) {
  SgmlParser& p = sgml_parser();
  ASSERT_TRUE(p.sgmlReset());
  // After a reset an empty stack reads as Content, but once modes have been pushed and popped it
  // reads as None, as the end of this test shows.
  EXPECT_EQ(p.currentParseMode(), ParseMode::Content);  // with an empty stack
  EXPECT_EQ(p.parseModeDepth(), 0);
  // The 20th push saves Literal; pushes past it are counted only.
  for (int i = 1; i <= 24; ++i) p.pushParseMode(i % 2 ? ParseMode::Tag : ParseMode::Literal);
  // Odd pushes are Tag and even ones Literal. The 24th has no slot on the stack, yet its mode
  // still becomes the current one.
  EXPECT_EQ(p.parseModeDepth(), 24);
  EXPECT_EQ(p.currentParseMode(), ParseMode::Literal);
  // Depths 23, 22 and 21 have no saved mode to return to, so each gives None. At depth 20 the
  // saved Literal comes back, and at 19 the Tag of an odd push.
  for (int depth = 23; depth > 20; --depth) {
    p.popParseMode();
    EXPECT_EQ(p.currentParseMode(), ParseMode::None) << depth;
  }
  p.popParseMode();
  EXPECT_EQ(p.parseModeDepth(), 20);
  EXPECT_EQ(p.currentParseMode(), ParseMode::Literal);
  p.popParseMode();
  EXPECT_EQ(p.currentParseMode(), ParseMode::Tag);
  while (p.parseModeDepth() > 0) p.popParseMode();
  EXPECT_EQ(p.currentParseMode(), ParseMode::None);
  // A pop with nothing on the stack is harmless: the depth stays at 0 and does not go negative.
  p.popParseMode();
  EXPECT_EQ(p.parseModeDepth(), 0);
  // A push and pop from the reset state leave mode 0.
  ASSERT_TRUE(p.sgmlReset());
  p.pushParseMode(ParseMode::MarkupDeclaration);
  p.popParseMode();
  EXPECT_EQ(p.currentParseMode(), ParseMode::None);
}

struct ErrorCase {
  int number;
  const char* text;
};

const ErrorCase kErrorTexts[] = {
    {1, "Name too long."},
    {9, "Bad literal delimiter. Expected ' or \"."},
    {51, "End of file in attribute value (probably a missing quote)"},
    {55, "NOTATION can only be declared once in an attribute definition list."},
    {72, "Found a marked section end, \"]]>\", without a marked section start."},
    {98, "Error in the APPINFO section of the SGML Declaration"},
    {101, "Unrecognized attribute value."},
    {190, "LINK not supported."},
    {198, "Out Of Memory."},
    {200, "General Error."},
};

// Error texts exist for 1 to 101 and 190 to 201. The gap between them is tested at both ends, 102
// and 189, where the answer is null.
TEST(Diagnostics, EveryNumberHasItsText) {
  for (int n = 1; n <= 101; ++n) EXPECT_NE(sgmlErrorText(n), nullptr) << n;
  for (int n = 190; n <= 201; ++n) EXPECT_NE(sgmlErrorText(n), nullptr) << n;
  EXPECT_EQ(sgmlErrorText(0), nullptr);
  EXPECT_EQ(sgmlErrorText(102), nullptr);
  EXPECT_EQ(sgmlErrorText(189), nullptr);
  for (const ErrorCase& c : kErrorTexts) EXPECT_STREQ(sgmlErrorText(c.number), c.text);
  EXPECT_STREQ(sgmlWarningText(8), "The end of the document was reached while still in a comment.");
  EXPECT_EQ(sgmlWarningText(9), nullptr);
}

TEST(Diagnostics, ReportedErrorShowsPrefixTextAndDetail) {
  for (const ErrorCase& c : kErrorTexts) {
    SgmlTestHost host(true, kFilterReport);
    // The phase chooses the prefix of the first line.
    host.parser().setErrorPhase(ErrorPhase::DocumentType);
    ASSERT_TRUE(host.run([&] { host.parser().sgmlError(c.number, "The detail."); }));
    ASSERT_EQ(host.errors, std::vector<int>{c.number});
    ASSERT_EQ(host.alerts.size(), 1u);
    std::string first = host.alerts[0][0];
    EXPECT_EQ(first.rfind("Error in Document Type Declaration in the document: ", 0), 0u) << first;
    // The prefix alone takes 52 of the 70 columns, so longer texts wrap onto further lines.
    // Joining the lines with spaces restores the text as it stands in the table.
    std::string all;
    for (const std::string& line : host.alerts[0]) all += line + " ";
    EXPECT_NE(all.find(c.text), std::string::npos) << all;
    // The detail starts on a line of its own and is not run on after the error text.
    EXPECT_EQ(host.alerts[0].back(), "The detail.");
  }
}

struct FilterCase {
  int answer;
  bool shown;
  bool abandoned;
};

TEST(Diagnostics, FilterDecidesReportAndAbandon) {
  // The answer is a pair of bits: 1 abandons the parse and 2 shows the alert, so 3 does both and 0
  // ignores the error.
  const FilterCase cases[] = {{0, false, false}, {1, false, true}, {2, true, false}, {3, true, true}};
  for (const FilterCase& c : cases) {
    SgmlTestHost host(true, c.answer);
    host.input("abc");
    bool after = false;
    bool completed = host.run([&] {
      host.parser().sgmlError(sgml_err::kBadNameGroup);
      // Reached only if sgmlError returns; when the parse is abandoned, control leaves the whole
      // function passed to run.
      after = true;
    });
    EXPECT_EQ(completed, !c.abandoned) << c.answer;
    EXPECT_EQ(after, !c.abandoned);
    EXPECT_EQ(host.alerts.size(), c.shown ? 1u : 0u);
    // Abandoning frees the input and the installed declaration.
    EXPECT_EQ(host.parser().declaration() == nullptr, c.abandoned);
    EXPECT_EQ(host.parser().peekChar(), c.abandoned ? kEndOfInput : 'a');
  }
}

// Error 5 is hidden by quietDiagnostics, while 0 and 201 show no alert even with the switch off.
// The filter still receives all three, so a host can count or act on errors that the user never
// sees.
TEST(Diagnostics, QuietAndSilentNumbersStillPassTheFilter) {
  SgmlTestHost host(true, kFilterReport);
  host.parser().quietDiagnostics = true;
  host.run([&] { host.parser().sgmlError(5); });
  host.parser().quietDiagnostics = false;
  host.run([&] {
    host.parser().sgmlError(0);
    host.parser().sgmlError(201);
  });
  EXPECT_EQ(host.errors, (std::vector<int>{5, 0, 201}));
  EXPECT_TRUE(host.alerts.empty());
}

TEST(Diagnostics, UnknownNumberAndPhasePrefixes) {
  SgmlTestHost host(true, kFilterReport);
  // 150 lies in the gap between the two ranges of texts, so the number itself is shown. With no
  // phase set the prefix is just "Error: ".
  host.run([&] { host.parser().sgmlError(150); });
  host.parser().setErrorPhase(ErrorPhase::SgmlDeclaration);
  host.run([&] { host.parser().sgmlError(83); });
  host.parser().setErrorPhase(ErrorPhase::ElementDescriptions);
  host.run([&] { host.parser().sgmlError(2); });
  ASSERT_EQ(host.alerts.size(), 3u);
  EXPECT_EQ(host.alerts[0][0], "Error: Unknown error number: 150");
  EXPECT_EQ(host.alerts[1][0], "Error in the SGML Declaration: Bad SGML Declaration.");
  EXPECT_EQ(host.alerts[2][0], "Error in the element descriptions: Bad or missing element name.");
}

TEST(Diagnostics, LongTextsWrapAtSeventyColumns) {
  SgmlTestHost host(true, kFilterReport);
  std::string detail;
  for (int i = 0; i < 200; ++i) detail += "word ";
  detail += "\nlast";
  host.run([&] { host.parser().sgmlError(5, detail); });
  ASSERT_EQ(host.alerts.size(), 1u);
  const std::vector<std::string>& lines = host.alerts[0];
  // A word and its space take 5 columns, so 14 words fill 69 and a fifteenth would need 74. 200
  // words at 14 a line need 15 lines. The line break in the detail is kept, which puts "last" on
  // its own line.
  EXPECT_EQ(lines.size(), 17u);  // 1 prefix + 15 lines of words + "last"
  for (const std::string& line : lines) EXPECT_LE(line.size(), 70u);
  EXPECT_EQ(lines.back(), "last");
}

TEST(Diagnostics, AtMostThirtyLines) {
  SgmlTestHost host(true, kFilterReport);
  std::string detail;
  for (int i = 0; i < 50; ++i) detail += "line\n";
  host.run([&] { host.parser().sgmlError(5, detail); });
  ASSERT_EQ(host.alerts.size(), 1u);
  // The prefix line and 50 lines of detail would make 51; the rest are dropped, and the prefix
  // counts towards the 30.
  EXPECT_EQ(host.alerts[0].size(), 30u);
}

TEST(Diagnostics, EntityContextNamesOpenEntitiesWithoutClosingThem) {
  SgmlTestHost host(true, kFilterReport);
  host.input("doc");
  std::string a = "x";
  std::string b = "y";
  // The eighth value, 1 here and 0 for b, is what makes the report call a a parameter entity. The
  // descriptions point into the strings a and b, so these must outlive the reading.
  EntityDescription outer{"a", a.data(), 1, entity_kind::kText, nullptr, nullptr, nullptr, 1, 0};
  EntityDescription inner{"b", b.data(), 1, entity_kind::kText, nullptr, nullptr, nullptr, 0, 0};
  host.parser().pushEntityText(&outer);
  host.parser().pushEntityText(&inner);
  host.run([&] { host.parser().sgmlError(5, "Detail."); });
  ASSERT_EQ(host.alerts.size(), 1u);
  std::string all;
  // The first two lines hold the error text and the detail; the entity context follows them and
  // may be wrapped.
  for (std::size_t i = 2; i < host.alerts[0].size(); ++i) all += host.alerts[0][i] + " ";
  EXPECT_EQ(all,
            "Error occurred in the content of entity \"b\", referenced from parameter entity \"a\". ");
  // Reporting and going on keeps the input consistent.
  EXPECT_EQ(host.parser().openEntityDepth(), 2);
  // The entity pushed last is read first: y from b, then x from a, then the document, with an end
  // mark after each entity. Building the context must not have used up any of this.
  EXPECT_EQ(host.drain(), (std::vector<int>{'y', kEndOfEntity, 'x', kEndOfEntity, 'd', 'o', 'c', -1}));
  EXPECT_EQ(host.parser().openEntityDepth(), 0);
}

// With the host's default filter the error abandons the parse, which must drop the text of the
// open entity as well as the document behind it.
TEST(Diagnostics, AbandoningClosesOpenEntities) {
  SgmlTestHost host(true);
  host.input("doc");
  std::string a = "x";
  EntityDescription e{"a", a.data(), 1, entity_kind::kText, nullptr, nullptr, nullptr, 0, 0};
  host.parser().pushEntityText(&e);
  EXPECT_FALSE(host.run([&] { host.parser().sgmlError(5); }));
  EXPECT_EQ(host.parser().openEntityDepth(), 0);
  EXPECT_EQ(host.parser().nextChar(), kEndOfInput);
}

TEST(Diagnostics, WarningsAskToContinue) {
  SgmlTestHost host(false, kFilterReport | kFilterAbort);
  host.input("a\nb\nc");
  host.parser().nextChar();
  host.parser().nextChar();  // the record end: line 2
  int answer = 0;
  // A warning returns a nonzero answer when the parse is to go on. Number 2 quotes the current
  // TAGLVL, which is 48 in this lenient host and 24 in a strict one.
  ASSERT_TRUE(host.run([&] { answer = host.parser().sgmlWarning(2); }));
  EXPECT_NE(answer, 0);
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0][0], "Warning on line 2: Number of open elements exceeds 48 (TAGLVL).");
  EXPECT_EQ(host.questions[0][1], "");
  // Cancelling is error 201, which the default filter turns into an abort.
  host.continueAnswer = 1;
  // The question is answered with cancel, which raises error 201. That number never shows an
  // alert, so the user is not told about their own choice.
  EXPECT_FALSE(host.run([&] { host.parser().sgmlWarning(7, "Detail."); }));
  EXPECT_EQ(host.errors, std::vector<int>{201});
  EXPECT_TRUE(host.alerts.empty());
}

TEST(Diagnostics, StrictWarningHasNoLineAndBadNumbersAreError200) {
  SgmlTestHost host(true, kFilterReport);
  host.run([&] { host.parser().sgmlWarning(2); });
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0][0], "Warning: Number of open elements exceeds 24 (TAGLVL).");
  // 9 is just past the last warning text, so the call is reported as the general error 200 and
  // asks nothing.
  host.run([&] { host.parser().sgmlWarning(9); });
  EXPECT_EQ(host.errors, std::vector<int>{200});
  host.parser().quietDiagnostics = true;
  // In quiet mode the answer is to go on, without asking; the number of questions stays at 1.
  EXPECT_NE(host.parser().sgmlWarning(2), 0);
  EXPECT_EQ(host.questions.size(), 1u);
}

TEST(Diagnostics, CommentEndErrorsFollowTheLenientSwitch) {
  SgmlTestHost host(true, kFilterReport);
  host.run([&] { host.parser().reportCommentError(50, nullptr); });
  EXPECT_EQ(host.errors, std::vector<int>{50});
  host.parser().lenientCommentEnd = true;
  // With the switch on, neither call adds an error, and the two together ask just one question.
  host.run([&] {
    host.parser().reportCommentError(50, nullptr);
    host.parser().reportCommentError(6, nullptr);
  });
  EXPECT_EQ(host.errors, std::vector<int>{50});
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0][0], "Warning: The end of the document was reached while still in a comment.");
  EXPECT_EQ(host.questions[0][1], "The comment was missing the \"-->\" to end it.");
}

TEST(Diagnostics, AttributeNamesAreAppended) {
  SgmlTestHost host(true, kFilterReport);
  // The name is the same for every index, so the 3 passed below has no effect on the text.
  host.parser().attributeNameOf = [](int) -> const char* { return "WIDTH"; };
  host.run([&] {
    host.parser().sgmlErrorWithName(44, "Bad value.", 3);
    host.parser().sgmlErrorWithName(44, nullptr, 3);
  });
  // Cleared before the checks, because a failed ASSERT returns at once and would leave the pointer
  // set for later tests.
  host.parser().attributeNameOf = nullptr;
  ASSERT_EQ(host.alerts.size(), 2u);
  EXPECT_EQ(host.alerts[0][1], "Bad value.");
  EXPECT_EQ(host.alerts[0][2], "Error occurred in attribute WIDTH.");
  // Without a detail the attribute line moves up to follow the error text directly, with no empty
  // line between them.
  EXPECT_EQ(host.alerts[1][1], "Error occurred in attribute WIDTH.");
}

// An abandon asked for inside a hook waits until the hook has returned.
bool hostCodeAfterError = false;
// sgmlError returns here even when the filter asks for an abandon, so host code is never unwound
// halfway through; callHook carries out the abandon afterwards.
void hookThatErrs() {
  sgml_parser().sgmlError(5);
  hostCodeAfterError = true;
}
void hookThatThrows() { throw std::runtime_error("host bug"); }

TEST(HookBoundary, AbandonInsideAHookUnwindsAfterItReturns) {
  SgmlTestHost host(true);
  host.input("text");
  parser_hooks().import.commentStart = hookThatErrs;
  hostCodeAfterError = false;
  EXPECT_FALSE(host.run([&] { host.parser().callHook(parser_hooks().import.commentStart); }));
  EXPECT_TRUE(hostCodeAfterError);
  EXPECT_EQ(host.errors, std::vector<int>{5});
  // The waiting request must be cleared once it has been carried out, or the next hook call would
  // abandon a new parse.
  EXPECT_FALSE(host.parser().abortPending());
}

// callHook catches what the hook throws and reports it as error 200. The filter then decides as
// usual, and since it only reports here, the run completes.
TEST(HookBoundary, ExceptionsInAHookBecomeParserErrors) {
  SgmlTestHost host(true, kFilterReport);
  parser_hooks().import.commentEnd = hookThatThrows;
  EXPECT_TRUE(host.run([&] { host.parser().callHook(parser_hooks().import.commentEnd); }));
  EXPECT_EQ(host.errors, std::vector<int>{200});
  EXPECT_FALSE(failure_pending());
}

int throwingFilter(int) { throw std::runtime_error("filter bug"); }
// The type matters: bad_alloc is reported as 198, out of memory, and not as the general error 200.
void throwingAlert(const char* const*) { throw std::bad_alloc(); }

TEST(HookBoundary, AFailingFilterOrAlertAbandonsWithoutLooping) {
  {
    SgmlTestHost host(true);
    // A filter that throws gives no answer to follow, so the parse is abandoned.
    parser_hooks().import.filterError = throwingFilter;
    EXPECT_FALSE(host.run([&] { host.parser().sgmlError(5); }));
    EXPECT_FALSE(failure_pending());
  }
  {
    SgmlTestHost host(true, kFilterReport);
    app_services().show_error_alert = throwingAlert;
    EXPECT_FALSE(host.run([&] { host.parser().sgmlError(5); }));
    // The filter asked only for a report, yet the failing alert ends the parse. The failure is
    // itself reported once, as 198; its alert must not lead to a further error, or the two would
    // call each other without end.
    EXPECT_EQ(host.errors, (std::vector<int>{5, 198}));
    EXPECT_FALSE(failure_pending());
  }
}

TEST(ParserConfig, DefaultsAndInstallationFolder) {
  // With no setting of that name, the second argument is the answer.
  EXPECT_EQ(parserConfigValue("notation_path", "."), ".");
  setenv("NVDIR", "/opt/qv", 1);
  // A relative name is joined to the NVDIR folder, while an absolute path, as in the next check,
  // is left alone.
  EXPECT_EQ(parserConfigPath("extid_map", "extid.map"), "/opt/qv/extid.map");
  EXPECT_EQ(parserConfigPath("extid_map", "/etc/extid.map"), "/etc/extid.map");
  unsetenv("NVDIR");
  std::string path = parserConfigPath("extid_map", "extid.map");
  // 10 is the length of "/extid.map"; the folder before it depends on where the tests run.
  EXPECT_EQ(path.substr(path.size() - 10), "/extid.map");
  EXPECT_EQ(path[0], '/');  // the running program's folder
}

}  // namespace
