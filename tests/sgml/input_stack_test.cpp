// The input stack: record ends, Ctrl-Z, entity ends, the look-ahead and
// separators.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/sgml/sgml_test_host.h"

namespace {

// In these expectations a lenient parse gives one CR for each record end. A strict parse gives CR
// LF for an LF or a CR LF, but a lone CR stays a lone CR.
constexpr int CR = 13;
constexpr int LF = 10;

struct RecordCase {
  const char* name;
  const char* text;
  bool strict;
  std::vector<int> expected;  // without the final -1
  int lines;                  // line number at the end
};

const RecordCase kRecordCases[] = {
    {"LenientCrLf", "a\r\nb", false, {'a', CR, 'b'}, 2},
    {"StrictCrLf", "a\r\nb", true, {'a', CR, LF, 'b'}, 2},
    {"LenientLf", "a\nb\n", false, {'a', CR, 'b', CR}, 3},
    {"StrictLf", "a\nb\n", true, {'a', CR, LF, 'b', CR, LF}, 3},
    {"LenientCr", "a\rb", false, {'a', CR, 'b'}, 2},
    {"StrictCr", "a\rb", true, {'a', CR, 'b'}, 2},
    {"LenientLfCr", "a\n\rb", false, {'a', CR, 'b'}, 2},
    {"LenientBlankLines", "a\r\n\r\nb", false, {'a', CR, CR, 'b'}, 3},
    {"LenientBlankLinesLf", "a\n\nb", false, {'a', CR, CR, 'b'}, 3},
    {"StrictBlankLinesLf", "a\n\nb", true, {'a', CR, LF, CR, LF, 'b'}, 3},
};

class RecordEndTest : public testing::TestWithParam<RecordCase> {};

TEST_P(RecordEndTest, FoldsAndCountsLines) {
  const RecordCase& c = GetParam();
  SgmlTestHost host(c.strict);
  host.input(c.text);
  std::vector<int> expected = c.expected;
  expected.push_back(kEndOfInput);
  std::vector<int> peeked;
  std::vector<int> read;
  for (;;) {
    // Peeking before each read shows that the look-ahead gives the folded character and does not
    // consume it. The loop leaves only after storing the end, so both lists carry the final
    // kEndOfInput that was added to the expected one.
    peeked.push_back(host.parser().peekChar());
    read.push_back(host.parser().nextChar());
    if (read.back() == kEndOfInput) break;
  }
  EXPECT_EQ(read, expected);
  EXPECT_EQ(peeked, expected);
  EXPECT_EQ(host.parser().lineNumber(), c.lines);
}

INSTANTIATE_TEST_SUITE_P(Input, RecordEndTest, testing::ValuesIn(kRecordCases),
                         [](const testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

TEST(InputStack, LfAndCrLfFilesGiveTheSameLines) {
  for (bool strict : {true, false}) {
    SgmlTestHost host(strict);
    host.input("one\ntwo\nthree");
    std::vector<int> lf = host.drain();
    host.input("one\r\ntwo\r\nthree");
    std::vector<int> crlf = host.drain();
    EXPECT_EQ(lf, crlf) << strict;
    // Two, not four: the count starts again with each host.input, although both texts went through
    // the same parser.
    EXPECT_EQ(host.parser().lineFeedCount(), 2);
  }
}

TEST(InputStack, CtrlZEndsTheInput) {
  SgmlTestHost host(true);
  // The literal is split because a hex escape takes every hex digit after it, so "\x1acd" would be
  // one escape. The explicit length 5 covers a, b, Ctrl-Z, c and d.
  host.input(std::string("ab\x1a" "cd", 5));
  EXPECT_EQ(host.drain(), (std::vector<int>{'a', 'b', kEndOfInput}));
  EXPECT_EQ(host.parser().nextChar(), kEndOfInput);
}

TEST(InputStack, EntityEndIsReadOnceAndReadingContinuesBelow) {
  SgmlTestHost host(true);
  host.input("xy");
  EXPECT_EQ(host.parser().nextChar(), 'x');
  std::string text = "e";
  host.parser().pushEntityInput(text.data(), text.size(), false);
  EXPECT_EQ(host.parser().nextChar(), 'e');
  EXPECT_EQ(host.parser().peekChar(), kEndOfEntity);
  EXPECT_EQ(host.parser().peekChar(), kEndOfEntity);
  EXPECT_EQ(host.parser().nextChar(), kEndOfEntity);
  EXPECT_EQ(host.parser().nextChar(), 'y');
  EXPECT_EQ(host.parser().nextChar(), kEndOfInput);
}

TEST(InputStack, PeekedCharactersAreReadAfterAPushedEntity) {
  SgmlTestHost host(true);
  host.input("abc");
  EXPECT_EQ(host.parser().nextChar(), 'a');
  EXPECT_EQ(host.parser().nextChar(), 'b');
  host.parser().pushBackChar('b');
  // Characters given back are read last in, first out, so Q comes before b. Both belong to the
  // level below the entity pushed next and must wait until its end has been read.
  host.parser().pushBackChar('Q');  // read first
  std::string text = "E";
  host.parser().pushEntityInput(text.data(), text.size(), false);
  EXPECT_EQ(host.drain(), (std::vector<int>{'E', kEndOfEntity, 'Q', 'b', 'c', kEndOfInput}));
}

TEST(InputStack, AnEntityEndPushedBackStaysInPlace) {
  SgmlTestHost host(true);
  host.input("z");
  std::string text = "e";
  EntityDescription entity{"e", text.data(), 1, entity_kind::kText, nullptr, nullptr, nullptr, 0, 0};
  host.parser().pushEntityText(&entity);
  EXPECT_EQ(host.parser().nextChar(), 'e');
  EXPECT_EQ(host.parser().nextChar(), kEndOfEntity);
  EXPECT_EQ(host.parser().openEntityDepth(), 0);
  // Give back the end and a character read after it, then push a new text.
  host.parser().pushBackChar(kEndOfEntity);
  // Given back after the entity end, q is read before it. The new text goes on top of both, which
  // gives m, its own end, q, the returned end and then z.
  host.parser().pushBackChar('q');
  std::string more = "m";
  host.parser().pushEntityInput(more.data(), more.size(), false);
  EXPECT_EQ(host.drain(), (std::vector<int>{'m', kEndOfEntity, 'q', kEndOfEntity, 'z', kEndOfInput}));
  EXPECT_EQ(host.parser().openEntityDepth(), 0);
}

TEST(InputStack, GrowsByTwoEntriesPastTen) {
  SgmlTestHost host(true);
  host.input("d");
  EXPECT_EQ(host.parser().inputStackCapacity(), 10);
  std::vector<std::string> texts(10, "t");
  for (std::string& t : texts) host.parser().pushEntityInput(t.data(), t.size(), false);
  // The document itself is not counted in the depth. With ten entities above it there are eleven
  // sources, one more than the first ten entries hold, so the capacity goes to 12.
  EXPECT_EQ(host.parser().inputDepth(), 10);
  EXPECT_EQ(host.parser().inputStackCapacity(), 12);
  std::vector<int> read = host.drain();
  EXPECT_EQ(std::count(read.begin(), read.end(), kEndOfEntity), 10);
  // The last item read is kEndOfInput, so the document's only character is the one before it.
  EXPECT_EQ(read[read.size() - 2], 'd');
}

TEST(InputStack, DeepNestingCountsOwnLinesAndRestoresThem) {
  SgmlTestHost host(true);
  host.input("a\nb");
  host.parser().nextChar();
  host.parser().nextChar();
  EXPECT_EQ(host.parser().lineNumber(), 2);
  std::vector<std::string> texts;
  for (int i = 0; i < 100; ++i) texts.push_back("x\ny\n");
  // The vector is filled before any data pointer is taken, so no reallocation can move the strings
  // while the parser is given their addresses. With true as the last argument each text counts its
  // own lines, starting from 1.
  for (std::string& t : texts) host.parser().pushEntityInput(t.data(), t.size(), true);
  EXPECT_EQ(host.parser().lineNumber(), 1);
  for (int i = 0; i < 4; ++i) host.parser().nextChar();  // x CR LF y
  EXPECT_EQ(host.parser().lineNumber(), 2);
  std::vector<int> rest = host.drain();
  EXPECT_EQ(std::count(rest.begin(), rest.end(), kEndOfEntity), 100);
  // This is the document's own line again: its one record end was read before the entities were
  // pushed, and their line ends add nothing to it.
  EXPECT_EQ(host.parser().lineNumber(), 2);
}

TEST(InputStack, LookAheadGrowsPastItsOldLimit) {
  SgmlTestHost host(true);
  host.input("");
  std::string many(1000, 'n');
  host.parser().pushBackString(many);
  EXPECT_EQ(host.parser().lookAheadCount(), 1000);
  std::string text = "E";
  host.parser().pushEntityInput(text.data(), 1, false);
  std::vector<int> read = host.drain();
  // E, its entity end, the 1000 characters given back and the end of the input make 1003.
  EXPECT_EQ(read.size(), 1003u);
  EXPECT_EQ(read[0], 'E');
  EXPECT_EQ(read[1], kEndOfEntity);
}

TEST(InputStack, MatchStringGivesBackPartialMatches) {
  SgmlTestHost host(true);
  host.input("<!DOCTYPE");
  // "<!" matches before D differs from S. Those characters must be given back, or the next match
  // could not start at "<" again.
  EXPECT_EQ(host.parser().matchString("<!SGML"), 0);
  std::string matched;
  EXPECT_EQ(host.parser().matchString("<!DOC", &matched), 5);
  EXPECT_EQ(matched, "<!DOC");
  EXPECT_EQ(host.drain(), (std::vector<int>{'T', 'Y', 'P', 'E', kEndOfInput}));
}

TEST(InputStack, OffsetsCountTheDocumentOnly) {
  SgmlTestHost host(true);
  host.input("abcdef");
  host.parser().nextChar();
  host.parser().nextChar();
  host.parser().nextChar();
  host.parser().pushBackChar('c');
  EXPECT_EQ(host.parser().inputOffset(), 2);
  EXPECT_EQ(*host.parser().documentPosition(), 'c');
  // The two values treat the returned c differently: the offset goes back to 2 to include it,
  // while the 3 characters available are d, e and f.
  EXPECT_EQ(host.parser().inputAvailable(), 3);
  std::string text = "ent";
  host.parser().pushEntityInput(text.data(), text.size(), false);
  host.parser().nextChar();
  EXPECT_EQ(host.parser().inputOffset(), 3);
}

std::vector<std::string> fedBlocks;
// Returning without pushing a source is how the host tells the parser that there is no more input.
// The block is kept in a static string, so its text outlives this call and is replaced only when
// the next block is fetched.
void feedNextBlock() {
  if (fedBlocks.empty()) return;
  static std::string current;
  current = fedBlocks.front();
  fedBlocks.erase(fedBlocks.begin());
  sgml_parser().pushInputSource(current.data(), current.size(), false, false);
}

TEST(InputStack, HostFeedsBlocksWhenTheStackIsEmpty) {
  SgmlTestHost host(true);
  fedBlocks = {"ab", "c"};
  parser_hooks().import.readMoreInput = feedNextBlock;
  // Blocks join without a marker between them, unlike entities, whose ends are read as
  // kEndOfEntity.
  EXPECT_EQ(host.drain(), (std::vector<int>{'a', 'b', 'c', kEndOfInput}));
}

// A record end split between two blocks of the document text is one
// record end, as it is inside one block: the editor's own saves end lines
// with CR LF, and the loader feeds files in blocks of 512 bytes.
TEST(InputStack, RecordEndSplitBetweenBlocksIsOneRecordEnd) {
  struct Case {
    std::vector<std::string> blocks;
    bool strict;
    std::vector<int> expected;
    int lines;
  };
  const Case cases[] = {
      {{"a\r", "\nb"}, false, {'a', CR, 'b'}, 2},
      {{"a\r", "\nb"}, true, {'a', CR, LF, 'b'}, 2},
      {{"a\n", "\rb"}, false, {'a', CR, 'b'}, 2},  // as "a\n\rb" in one block
      {{"a\r", "\r\nb"}, false, {'a', CR, CR, 'b'}, 3},
      {{"a\r", "\n", "\r", "\nb"}, false, {'a', CR, CR, 'b'}, 3},
      {{"a\r", "b\n"}, false, {'a', CR, 'b', CR}, 3},
      {{"a\r\n", "\nb"}, false, {'a', CR, CR, 'b'}, 3},
  };
  for (const Case& c : cases) {
    SgmlTestHost host(c.strict);
    fedBlocks = c.blocks;
    parser_hooks().import.readMoreInput = feedNextBlock;
    std::vector<int> expected = c.expected;
    expected.push_back(kEndOfInput);
    EXPECT_EQ(host.drain(), expected) << testing::PrintToString(c.blocks) << (c.strict ? " strict" : "");
    EXPECT_EQ(host.parser().lineNumber(), c.lines) << testing::PrintToString(c.blocks);
    // This can differ from the number of record ends: "a\r", "b\n" has two record ends but one LF.
    long lineFeeds = 0;  // every LF read, as offsets need them
    for (const std::string& block : c.blocks) lineFeeds += std::count(block.begin(), block.end(), '\n');
    EXPECT_EQ(host.parser().lineFeedCount(), lineFeeds)
        << testing::PrintToString(c.blocks);
  }
}

std::vector<std::string> separatorPieces;
void recordSeparators(const char* text) { separatorPieces.emplace_back(text); }

TEST(Separators, ContentSeparatorsReachTheHostInPiecesOf127) {
  SgmlTestHost host(false);
  separatorPieces.clear();
  parser_hooks().import.separatorText = recordSeparators;
  host.input(std::string(300, ' ') + "x");
  EXPECT_TRUE(host.parser().skipSeparators());
  ASSERT_EQ(separatorPieces.size(), 3u);
  EXPECT_EQ(separatorPieces[0].size(), 127u);
  EXPECT_EQ(separatorPieces[1].size(), 127u);
  EXPECT_EQ(separatorPieces[2].size(), 46u);
  EXPECT_EQ(host.parser().nextChar(), 'x');
  // In a markup declaration separators are still skipped but are not reported to the host, so the
  // number of pieces stays at 3.
  host.parser().pushParseMode(ParseMode::MarkupDeclaration);
  host.input(" \t y");
  EXPECT_TRUE(host.parser().skipSeparators());
  EXPECT_FALSE(host.parser().skipSeparators());
  EXPECT_EQ(separatorPieces.size(), 3u);
}

TEST(Separators, ParameterSeparatorsIncludeComments) {
  SgmlTestHost host(true);
  host.input("  -- a comment -- --two-- X - Y");
  EXPECT_EQ(host.parser().skipParameterSeparators(), 1);
  EXPECT_EQ(host.parser().nextChar(), 'X');
  EXPECT_EQ(host.parser().skipDeclarationSeparator(), 1);
  // The space before "-" was taken by the call above. One hyphen does not open a comment, so the
  // answer is 0 and the hyphen must remain to be read.
  EXPECT_EQ(host.parser().skipDeclarationSeparator(), 0);  // a single "-"
  EXPECT_EQ(host.parser().nextChar(), '-');
  EXPECT_EQ(host.parser().commentBuffer(), "two");
}

TEST(Separators, MissingRequiredSeparatorIsError24) {
  SgmlTestHost host(true, kFilterReport);
  host.input("X");
  host.run([&] { host.parser().requireParameterSeparator(); });
  EXPECT_EQ(host.errors, std::vector<int>{24});
  ASSERT_EQ(host.alerts.size(), 1u);
  EXPECT_EQ(host.alerts[0][1], "Expected space, tab, newline, comment, or parameter entity reference.");
}

EntityDescription separatorEntity;
std::string separatorEntityText;
// Answers every name with the same parameter entity. The description and its text are globals
// because the parser goes on using them after this function returns; each lookup rebuilds them.
EntityDescription* lookupSeparatorEntity(const char* name, int) {
  separatorEntityText = " -- inside -- ";
  separatorEntity = EntityDescription{};
  separatorEntity.name = name;
  separatorEntity.text = separatorEntityText.data();
  separatorEntity.length = static_cast<int>(separatorEntityText.size());
  separatorEntity.kind = entity_kind::kText;
  separatorEntity.parameter = 1;
  return &separatorEntity;
}

TEST(Separators, ParameterEntityReferencesOpenTheirText) {
  SgmlTestHost host(true);
  parser_hooks().entities.lookupEntity = lookupSeparatorEntity;
  host.input("%ps; X");
  // 2 means that a reference was opened, where 1 means separators were skipped. The next call
  // reads the entity's space and comment, passes its end and takes the space before X, so the
  // depth returns to 0.
  EXPECT_EQ(host.parser().skipDeclarationSeparator(), 2);
  EXPECT_EQ(host.parser().openEntityDepth(), 1);
  EXPECT_EQ(host.parser().skipParameterSeparators(), 1);
  EXPECT_EQ(host.parser().openEntityDepth(), 0);
  EXPECT_EQ(host.parser().nextChar(), 'X');
}

TEST(Separators, EntityEndingInsideAGuardedConstructIsError78) {
  SgmlTestHost host(true, kFilterReport);
  parser_hooks().entities.lookupEntity = lookupSeparatorEntity;
  host.input("%ps; X");
  host.parser().skipDeclarationSeparator();
  // The guard is set when the entity is already open, so reaching the entity's end while skipping
  // separators is the error.
  host.parser().guardEntityBoundary("element declaration");
  host.run([&] { host.parser().skipParameterSeparators(); });
  EXPECT_EQ(host.errors, std::vector<int>{78});
  EXPECT_EQ(host.alerts[0][1], "An entity which began outside the element declaration has ended.");
  // An entity opened inside a construct must end inside it.
  host.input("%ps; X");
  host.parser().guardEntityBoundary("element declaration");
  // Here the order is reversed: the guard comes first and the entity is opened after it. The
  // entity is still open when the boundary is checked, which gives the second 78.
  host.parser().skipDeclarationSeparator();
  host.run([&] { host.parser().checkEntityBoundaryEnd(); });
  EXPECT_EQ(host.errors, (std::vector<int>{78, 78}));
  ASSERT_EQ(host.alerts[1].size(), 4u);  // prefix, detail (2 lines), entity context
  // The detail is broken over two alert lines, so they are joined with a space before comparing.
  EXPECT_EQ(host.alerts[1][1] + " " + host.alerts[1][2],
            "An entity which begins inside a element declaration must also end inside it.");
}

}  // namespace
