/*
 * Checks thesaurus lookups end to end on small fixture files, from raw meaning headers to word
 * lists, and then the display of headers in several languages. A lookup makes its meanings the
 * engine's current ones, and the header and list calls pick one of them by a number counted from
 * 1. A test therefore looks a word up through headers() or thesaurus_meanings() before it reads
 * header bytes or lists. The formatting tests at the end build their headers directly and need no
 * open thesaurus.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "english_lexicon_test.h"
#include "proofing/engine/engine_charset.h"
#include "proofing/engine/hunspell_backend.h"
#include "proofing/engine/language_records.h"
#include "proofing/engine/languages.h"
#include "proofing/engine/search_path.h"
#include "proofing/engine/thesaurus.h"
#include "proofing/engine/thesaurus_format.h"

namespace {

using engine_test::EnglishLexiconTest;
using engine_test::fixture;

// The words of a list, or {"<null>"} for a null list.
std::vector<std::string> words_of(const char* const* list) {
  // A list that exists but holds no words gives an empty vector, so callers can tell it from a
  // missing one.
  if (!list) return {"<null>"};
  std::vector<std::string> out;
  for (; *list; ++list) out.push_back(*list);
  return out;
}

// English opened as the editor opens it: the fixture lexicon on the path
// (the form finder stems with it), then the fixture thesaurus.
class Thesaurus : public EnglishLexiconTest {
 protected:
  Thesaurus() : EnglishLexiconTest("thes_tiny.lex") {}
  void SetUp() override {
    EnglishLexiconTest::SetUp();
    // A fatal failure in the base SetUp leaves only that function, so without this check the
    // thesaurus would be opened on a half-built fixture.
    if (HasFatalFailure()) return;
    add_lexicon();
    ASSERT_EQ(prox_thesaurus_open(fixture("thes_tiny.ths").c_str(), kLanguageEnglish), 0);
  }
  void TearDown() override {
    // Closed before the base takes its lexicon down, the reverse of the opening order.
    prox_thesaurus_close();
    EnglishLexiconTest::TearDown();
  }
  // Finding no meanings is a valid answer and gives an empty vector; a negative count fails the
  // test. The lookup also replaces the meanings that lists() reads.
  std::vector<std::string> headers(const char* word) {
    std::vector<std::string> out;
    EXPECT_GE(thesaurus_meanings(word, 1, kThesaurusMaxMeanings, &out), 0);
    return out;
  }
  // Reads the latest lookup, so number must not exceed the count it found. The result is indexed
  // by the kList constants.
  std::vector<std::vector<std::string>> lists(int number) {
    const char* const* found[kThesaurusLists];
    EXPECT_NE(thesaurus_meaning_words(number, found), nullptr);
    std::vector<std::vector<std::string>> out;
    for (const char* const* list : found) out.push_back(words_of(list));
    return out;
  }
};

TEST_F(Thesaurus, PartsOfSpeechMapThroughTheLinkFileAndAnUnmappedLabelIsUnknown) {
  EXPECT_EQ(prox_thesaurus_size(), 5);
  ASSERT_EQ(headers("happy").size(), 2u);
  // The first header byte is the part of speech plus one: adjective 1 is stored as 2, and unknown,
  // 0, as 1, which keeps it distinct from a terminating NUL.
  EXPECT_EQ(thesaurus_meaning_header(1)[0], 1 + 1);  // (adj)
  ASSERT_EQ(headers("walk").size(), 3u);
  EXPECT_EQ(thesaurus_meaning_header(1)[0], 6 + 1);   // (noun)
  EXPECT_EQ(thesaurus_meaning_header(2)[0], 11 + 1);  // (verb)
  const std::vector<std::string> german = headers("haus");
  ASSERT_EQ(german.size(), 1u);
  EXPECT_EQ(thesaurus_meaning_header(1)[0], 0 + 1);  // "-" is in no pos line
  EXPECT_EQ(german[0], "1) unknown part of speech heim");
}

TEST_F(Thesaurus, MarkersChooseTheListsAndAMissingRelationIsANullList) {
  const std::vector<std::string> none = {"<null>"};
  ASSERT_EQ(headers("happy").size(), 2u);
  EXPECT_EQ(headers("happy")[0], "1) adj        glad");
  std::vector<std::vector<std::string>> happy = lists(1);
  EXPECT_EQ(happy[kListSynonyms], (std::vector<std::string>{"glad"}));
  EXPECT_EQ(happy[kListRelated], (std::vector<std::string>{"cheerful", "content"}));
  EXPECT_EQ(happy[kListAntonyms], (std::vector<std::string>{"unhappy"}));
  EXPECT_EQ(happy[kListSeeAlso], none);
  EXPECT_EQ(happy[kListContrasted], none);
  ASSERT_EQ(headers("house").size(), 1u);
  std::vector<std::vector<std::string>> house = lists(1);
  EXPECT_EQ(house[kListSynonyms], (std::vector<std::string>{"home"}));
  EXPECT_EQ(house[kListSeeAlso], (std::vector<std::string>{"dwelling", "building"}));
  EXPECT_EQ(house[kListAntonyms], none);
  // A capitalised word gets capitalised words.
  ASSERT_EQ(headers("House").size(), 1u);
  EXPECT_EQ(lists(1)[kListSynonyms], (std::vector<std::string>{"Home"}));
  // The mask leaves out antonyms: their list is null.
  prox_set_thesaurus_mask(0xFFFF & ~kTermAntonym);
  // The latest lookup was for "House", so "happy" has to be looked up again before its lists are
  // read.
  ASSERT_EQ(headers("happy").size(), 2u);
  EXPECT_EQ(lists(1)[kListAntonyms], none);
}

TEST_F(Thesaurus, AWordWithoutMeaningsAnswersNoneAndNoLists) {
  const char* const* found[kThesaurusLists];
  // The array starts uninitialised, so the nulls checked at the end must come from the failing
  // calls themselves.
  EXPECT_EQ(thesaurus_meaning_words(1, found), nullptr) << "no lookup yet";
  EXPECT_EQ(prox_error_code(0), kProxLogic);
  EXPECT_EQ(prox_error_module(0), kModThesaurus);
  EXPECT_TRUE(headers("zebra").empty());
  // The lookup of "zebra" did take place and found nothing, so meaning 1 is now out of bounds
  // rather than a call out of order.
  EXPECT_EQ(thesaurus_meaning_words(1, found), nullptr);
  EXPECT_EQ(prox_error_code(0), kProxBounds);
  EXPECT_EQ(prox_error_module(0), kModThesaurus);
  for (const char* const* list : found) EXPECT_EQ(list, nullptr);
}

TEST_F(Thesaurus, TheSameWordAgainContinuesWithoutReading) {
  std::vector<std::string> first;
  ASSERT_EQ(thesaurus_meanings("walk", 1, 1, &first), 1);
  const long reads = prox_thesaurus_reads();
  std::vector<std::string> more;
  // "walk" has three meanings. Starting at 2 with room for five gives the two that are left, and
  // they keep their own numbers, so the first line begins with "2) ".
  EXPECT_EQ(thesaurus_meanings("walk", 2, 5, &more), 2);
  EXPECT_EQ(more[0].substr(0, 3), "2) ");
  // Starting past the third meaning is an error, not an empty answer, and it causes no read
  // either.
  EXPECT_EQ(thesaurus_meanings("walk", 4, 1, &more), -1);
  EXPECT_EQ(prox_thesaurus_reads(), reads);
  ASSERT_EQ(thesaurus_meanings("happy", 1, 1, &more), 1);
  EXPECT_GT(prox_thesaurus_reads(), reads);
}

TEST_F(Thesaurus, APastTenseFindsTheVerbMeaningsOfItsBaseInThePast) {
  // Of the three meanings of "walk" the first is a noun. A past form fits only the two verb
  // meanings, which are numbered again from 1.
  const std::vector<std::string> shown = headers("walked");
  ASSERT_EQ(shown.size(), 2u);
  for (int n = 1; n <= 2; ++n) {
    const ThesaurusHeader header = parse_thesaurus_header(thesaurus_meaning_header(n));
    EXPECT_EQ(header.form, kFormPast);
    EXPECT_EQ(header.part_of_speech, 11);
    EXPECT_EQ(header.base, "walk");
  }
  // The header shows "stroll" in its base form, while the synonym list below holds the same word
  // put into the past.
  EXPECT_EQ(shown[0], "1) verb       past/past participle of walk: stroll");
  std::vector<std::vector<std::string>> first = lists(1);
  EXPECT_EQ(first[kListSynonyms], (std::vector<std::string>{"strolled"}));
  EXPECT_EQ(first[kListRelated], (std::vector<std::string>{"hiked"}));
  EXPECT_EQ(first[kListSeeAlso], (std::vector<std::string>{"traveled"}));
  // No rule makes "rode": the word stays as it is.
  EXPECT_EQ(first[kListAntonyms], (std::vector<std::string>{"ride"}));
  EXPECT_EQ(lists(2)[kListRelated], (std::vector<std::string>{"plodded"}));
}

// A meaning whose words outgrow the text area once put into the past:
// filling stops at the area's end for every list, and what was filled
// lies inside the area.
TEST_F(Thesaurus, WordsThatOutgrowTheTextAreaEndTheFilling) {
  // Each "|walk around" takes 12 bytes, so the line has 6 + 1300 * 12 + 15 = 15621 and stays under
  // the limit. In the past each term needs 14 bytes with its NUL, 18200 together, which is more
  // than the area holds.
  std::string line = "(verb)";
  const int terms = 1300;
  for (int i = 0; i < terms; ++i) line += "|walk around";
  line += "|ride (antonym)";
  ASSERT_LT(line.size(), 16000u);  // MyThes reads it whole
  const std::string dat = "UTF-8\nwalk|1\n" + line + "\n";
  engine_test::write_bytes(path("big.dat"), dat);
  // The index gives the byte offset of the entry: "UTF-8" and its newline take 6 bytes, so "walk"
  // starts at 6.
  engine_test::write_bytes(path("big.idx"), "UTF-8\n1\nwalk|6\n");
  engine_test::write_bytes(path("big.ths"), "QVTHS 1\nlanguage 1\nmythes big.idx big.dat\npos (verb) 11\n");
  prox_thesaurus_close();
  ASSERT_EQ(prox_thesaurus_open(path("big.ths").c_str(), kLanguageEnglish), 0);
  ASSERT_EQ(headers("walked").size(), 1u);
  const char* const* found[kThesaurusLists];
  const char* area = thesaurus_meaning_words(1, found);
  ASSERT_NE(area, nullptr);
  ASSERT_NE(found[kListSynonyms], nullptr);
  int count = 0;
  const char* last = nullptr;
  for (const char* const* at = found[kListSynonyms]; *at; ++at, ++count) last = *at;
  EXPECT_GT(count, 1000);
  EXPECT_LT(count, terms);
  EXPECT_STREQ(last, "walked around");
  // The left side is the address of the last word's NUL, so the terminator has to fit inside the
  // area as well.
  EXPECT_LT(last + std::string(last).size(), area + kThesaurusTextArea);
  ASSERT_NE(found[kListAntonyms], nullptr) << "the meaning has antonyms";
  EXPECT_EQ(found[kListAntonyms][0], nullptr) << "but the area is full";
}

TEST(ThesaurusHeaders, EnglishLinesPadThePartOfSpeechToColumn14AndNameTheForm) {
  // The text after the label starts at offset 14: "1) " and "adj" take 6 characters and get 8
  // spaces, "verb" gets 7. The field word is what the user looked up; where it equals base, as
  // with "sheep", the header says "plural" without naming a base. The plural form on a verb reads
  // as the third person singular.
  struct Row {
    int code, form;
    const char* base;
    const char* word;
    const char* shown;
  };
  const Row rows[] = {
      {1, 0, "", "happy", "1) adj        glad"},
      // A noun made from an adjective names the form first.
      {1, 15, "happy", "happiness", "1) noun        of happy, (adj) : glad"},
      {11, kFormPast, "walk", "walked", "1) verb       past/past participle of walk: glad"},
      {11, kFormPlural, "walk", "walks", "1) verb       present 3rd person sing. of walk: glad"},
      {6, kFormPlural, "sheep", "sheep", "1) noun       plural: glad"},
      {6, kFormPlural, "house", "houses", "1) noun       plural of house: glad"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(format_thesaurus_header(kLanguageEnglish, 1, make_thesaurus_header(row.code, row.form, row.base, "glad"),
                                      row.word),
              row.shown)
        << row.word;
}

TEST(ThesaurusHeaders, EachLanguageShowsItsOwnPartOfSpeechLabels) {
  // Only the British row expects the gloss "glad" in the line; the other languages show the number
  // and the label alone.
  struct Row {
    int language;
    const char* preposition;  // code 9, code page 1252
  };
  const Row rows[] = {
      {kLanguageBritish, "1) prep       glad"},  // padded as English
      {kLanguageNorwegian, "1) prep"},      {kLanguageItalian, "1) prep"},
      {kLanguageSwedish, "1) prep"},        {kLanguageDutch, "1) vz."},
      {kLanguageGerman, "1) Pr\xE4p"},      {kLanguageSwissGerman, "1) Pr\xE4p"},
      {kLanguageFrench, "1) pr\xE9p"},      {kLanguageCanadianFrench, "1) pr\xE9p"},
      {kLanguageSpanish, "1) prep"},        {kLanguageDanish, "1) pr\xE6p./pron."},
      {kLanguageFinnish, "1) prep."},
  };
  for (const Row& row : rows) {
    std::string shown = format_thesaurus_header(row.language, 1, make_thesaurus_header(9, 0, "", "glad"), "on");
    // The formatter answers in the engine's character set, so the line is converted in place
    // before it is compared with code page 1252 bytes.
    from_engine_charset(shown.data());
    EXPECT_EQ(shown, row.preposition) << row.language;
  }
  EXPECT_FALSE(thesaurus_has_formatter(kLanguagePortuguese));
}

}  // namespace
