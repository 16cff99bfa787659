/*
 * Exercises suggestions from the bottom up: the ranked candidate list, the score of a single edit,
 * then whole queries through prox_suggest. A query draws on members of the search path that carry
 * the suggestion flag and match the current language, merges their offers in one candidate list
 * and writes the winners in the user's capitals. The path, the current language and the last
 * candidate list are shared engine state. The fixture therefore clears the path before and after a
 * test, and a test inspects the candidates directly after the query that made them.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "proofing/engine/engine_charset.h"
#include "proofing/engine/hunspell_backend.h"
#include "proofing/engine/language_records.h"
#include "proofing/engine/languages.h"
#include "proofing/engine/search_path.h"
#include "proofing/engine/suggestions.h"
#include "proofing/engine/user_dictionary.h"
#include "proofing/engine/word_folding.h"

namespace {

using engine_test::EngineTest;
using engine_test::fixture;
using engine_test::to_engine;

// Converts a copy, because from_engine_charset works in place and the engine's text must stay as
// it is.
std::string windows(const char* engine_text) {
  std::string out = engine_text;
  from_engine_charset(out.data());
  return out;
}

// The words of the list in rank order, separated by blanks.
std::string ranked(const ProxCandidateList& list) {
  // Slots are not kept in order; rank lists slot numbers from best to worst, so the words have to
  // be reached through it.
  std::string out;
  for (int r = 0; r < list.count; ++r) out += (r ? " " : "") + std::string(list.slots[list.rank[r]].word);
  return out;
}

class Suggestions : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    prox_path_clear();
    use(kLanguageEnglish);
  }
  // The path goes first because it holds plain pointers to the dictionary and lexicon released
  // next. Language records follow, once for each time one was opened.
  void TearDown() override {
    prox_path_clear();
    prox_dict_close(dictionary_);
    lexicon_.reset();
    for (int language : languages_) release_language_record(language);
    EngineTest::TearDown();
  }
  // A language has to be opened before it can be activated. Each opening is recorded, even of the
  // same language twice, so that TearDown releases it as often. A failed ASSERT leaves just this
  // helper, not the calling test.
  void use(int language) {
    ASSERT_EQ(open_language_record(language), 0);
    languages_.push_back(language);
    ASSERT_EQ(prox_activate_language(language), 0);
    language_ = language;
  }
  void add_lexicon(const char* link_name) {
    lexicon_ = HunspellBackend::open(fixture(link_name).c_str(), language_);
    ASSERT_NE(lexicon_, nullptr);
    // The path borrows the pointer and lexicon_ keeps ownership. The member is tied to the
    // language in use now, so a later switch of language hides it.
    prox_path_add(lexicon_.get(), kPathLexicon, kPathSuggestions | kPathChecking, language_, kIdMainLexicon);
  }
  // A user dictionary on the path holding the words (code page 1252) with
  // the categories of their classes.
  void add_dictionary(const std::vector<std::string>& words, int flags = kPathSuggestions | kPathChecking) {
    dictionary_ = prox_dict_open(path("user.dct").string().c_str(), kDictCreate);
    ASSERT_NE(dictionary_, nullptr);
    for (const std::string& word : words) {
      char key[kFoldMaxLimit];
      // Folding yields both the lookup key and the class of capitals, so "Paris" is stored under a
      // lower-case key with a category that remembers its capital. Zero or less means that the
      // word could not be folded.
      const int word_class = prox_fold_word(to_engine(word).c_str(), key, kFoldMaxLimit);
      ASSERT_GT(word_class, 0) << word;
      ASSERT_EQ(prox_dict_insert(key, prox_category_of_class(word_class), dictionary_), 0) << word;
    }
    prox_path_add(dictionary_, kPathDictionary, flags, language_, kIdUserDictionary);
  }
  // The suggestions for the word, in code page 1252.
  static std::vector<std::string> suggest(const std::string& word) {
    std::vector<std::string> out;
    // The result is an array of pointers ended by a null one. The converted input is a temporary
    // that is gone once the loop body runs, so nothing but the returned list is read there.
    for (const char* const* at = prox_suggest(to_engine(word).c_str()); *at; ++at) out.push_back(windows(*at));
    return out;
  }
  static std::string first(const std::string& word) {
    const std::vector<std::string> all = suggest(word);
    // An empty string stands for no suggestion, which lets the tables expect it like a word.
    return all.empty() ? "" : all[0];
  }

  std::vector<int> languages_;
  int language_ = 0;
  std::unique_ptr<HunspellBackend> lexicon_;
  ProxDict* dictionary_ = nullptr;
};

// One call of prox_candidate_add; changes is the return value expected from it, true when the list
// was altered.
struct Add {
  std::string word;
  unsigned score;
  int flags;
  bool changes;
};
// The order and threshold are those expected after the last addition.
struct ListCase {
  const char* name;
  std::vector<Add> adds;
  const char* order;
  unsigned threshold;
};

// Sixteen candidates p0 (score 100) to p15 (score 85).
std::vector<Add> sixteen() {
  std::vector<Add> out;
  // Scores fall by one per word, so a test can aim between, at or below known members: p1 has 99,
  // p14 has 86 and p15 has 85.
  for (unsigned i = 0; i < 16; ++i) out.push_back({"p" + std::to_string(i), 100 - i, 1, true});
  return out;
}
std::vector<Add> with(std::vector<Add> adds, const std::vector<Add>& more) {
  adds.insert(adds.end(), more.begin(), more.end());
  return adds;
}
const char* const kSixteen = "p0 p1 p2 p3 p4 p5 p6 p7 p8 p9 p10 p11 p12 p13 p14 p15";

TEST_F(Suggestions, TheCandidateListKeepsSixteenRankedOnceEach) {
  // With sixteen held, x at 99 lands behind p1, which has the same score but came earlier; p15
  // drops out and the threshold becomes p14's 86. Raising p15 to 150 moves it to the front and
  // drops nobody, yet the threshold is again 86 because p14 is now last. A word is the same
  // candidate only when its flags match too.
  const std::vector<ListCase> cases = {
      {"ranked by score, ties in arrival order",
       {{"b", 90, 1, true}, {"a", 100, 1, true}, {"c", 90, 1, true}, {"d", 95, 1, true}}, "a d b c", 1000},
      {"the same word with the same flags is raised and moved up",
       {{"a", 100, 1, true}, {"b", 90, 1, true}, {"c", 80, 1, true}, {"c", 95, 1, true}}, "a c b", 1000},
      {"reached again with a lower score it stays where it is",
       {{"a", 100, 1, true}, {"b", 90, 1, true}, {"a", 50, 1, false}, {"b", 90, 1, false}}, "a b", 1000},
      {"other flags make another candidate",
       {{"a", 100, 1, true}, {"a", 90, 2, true}}, "a a", 1000},
      {"sixteen held: the threshold is the sixteenth's score", sixteen(), kSixteen, 85},
      {"sixteen held: a lower or equal score is not added",
       with(sixteen(), {{"x", 84, 1, false}, {"y", 85, 1, false}}), kSixteen, 85},
      {"sixteen held: a better one goes after equal scores, pushes out the last, and the threshold follows",
       with(sixteen(), {{"x", 99, 1, true}}), "p0 p1 x p2 p3 p4 p5 p6 p7 p8 p9 p10 p11 p12 p13 p14", 86},
      {"sixteen held: a raised member moves up without pushing anything out",
       with(sixteen(), {{"p15", 150, 1, true}}), "p15 p0 p1 p2 p3 p4 p5 p6 p7 p8 p9 p10 p11 p12 p13 p14", 86},
  };
  for (const ListCase& c : cases) {
    ProxCandidateList list;
    // The starting threshold does not refuse anything while there is room: scores near 100 enter
    // although it stands at 1000. It stays as set until the sixteenth candidate arrives and then
    // follows the lowest score held.
    prox_candidates_clear(&list, 1000);
    for (const Add& add : c.adds)
      EXPECT_EQ(prox_candidate_add(&list, add.word.c_str(), add.score, add.flags), add.changes) << c.name << ": " << add.word;
    EXPECT_EQ(ranked(list), c.order) << c.name;
    EXPECT_EQ(list.threshold, c.threshold) << c.name;
  }
  ProxCandidateList list;
  prox_candidates_clear(&list, 0);
  // A word that is too long is refused whole, not cut, and leaves the count at 0.
  EXPECT_FALSE(prox_candidate_add(&list, std::string(32, 'a').c_str(), 10, 1)) << "a slot holds 31 bytes";
  EXPECT_EQ(list.count, 0);
}

TEST_F(Suggestions, OneStepEditsScoreByTheirKind) {
  // Scores count down from 65535 for an exact match. A swap of neighbours costs 9, a surplus
  // letter in the key 34, a missing one 50, a wrong first letter 55 and a wrong later letter 71.
  // An accent difference costs 2 per letter and adds to the edit: "cfae" for "café" loses 9 + 2
  // and gives 65524, and "cxfe" loses 71 + 2 and gives 65462.
  const struct {
    const char* key;
    const char* stored;
    unsigned score;
  } cases[] = {
      {"teh", "the", 65526},           {"hosue", "house", 65526},     {"ohuse", "house", 65526},
      {"xouse", "house", 65480},       {"hoase", "house", 65464},     {"housx", "house", 65464},
      {"housse", "house", 65501},      {"xhouse", "house", 65501},    {"housex", "house", 65501},
      {"huse", "house", 65485},        {"ouse", "house", 65485},      {"hous", "house", 65485},
      {"cafe", "caf\xe9", 65533},      {"caf\xe9", "caf\xe9", 65535}, {"cxfe", "caf\xe9", 65462},
      {"cfae", "caf\xe9", 65524},      {"\xe9t\xe9", "ete", 65531},
      {"hsoeu", "house", 0},           {"hoe", "house", 0},           {"houseboat", "house", 0},
      {"xousx", "house", 0},           {"hxuse", "huose", 0},
      {"abcdefghijklmnoq", "abcdefghijklmnop", 0},  // longer than 15 letters
      {"abcdefghijklmnp", "abcdefghijklmno", 65464},
  };
  // Zero means not reachable in one step. "hoe" lacks two letters of "house", and "hxuse" differs
  // from "huose" in two places that are not a plain swap. Fifteen letters are still scored,
  // sixteen are not.
  for (const auto& c : cases)
    EXPECT_EQ(prox_edit_score(to_engine(c.key).c_str(), to_engine(c.stored).c_str()), c.score) << c.key << " / " << c.stored;
}

TEST_F(Suggestions, SuggestionsAreWrittenAsTheUserWrote) {
  // The entries cover the different kinds of capitals and a word with its own full stop. The
  // user's capitals are applied on top of the entry's, so "pariss" still gives "Paris" and
  // "PARISS" gives "PARIS". A typed stop is carried over to "house." but is not doubled after
  // "etc.".
  add_dictionary({"house", "Paris", "NASA", "etc.", "sky"});
  const struct {
    const char* word;
    const char* suggestion;
  } cases[] = {
      {"hoose", "house"},  {"Hoose", "House"},   {"HOOSE", "HOUSE"},  {"hoose.", "house."},
      {"Hoose.", "House."}, {"pariss", "Paris"}, {"PARISS", "PARIS"}, {"Pariss", "Paris"},
      {"nasq", "NASA"},    {"etx", "etc."},      {"etx.", "etc."},    {"Sk", "Sky"},
      {"SKU", "SKY"},
  };
  for (const auto& c : cases) EXPECT_EQ(first(c.word), c.suggestion) << c.word;
  EXPECT_TRUE(suggest("zzzzzz").empty());
  EXPECT_TRUE(suggest(std::string(32, 'a')).empty()) << "a word that cannot be folded";
}

TEST_F(Suggestions, OnlyTheTwoBestEditsKeepTheirScores) {
  add_dictionary({"bad", "bag", "ban", "bar", "cat"});
  // The four words ending in another letter than x each cost one substitution, 65535 - 71 = 65464.
  // "cat" differs in two letters and is not offered.
  EXPECT_EQ(suggest("bax"), (std::vector<std::string>{"bad", "bag", "ban", "bar"}));
  const ProxCandidateList& list = prox_suggest_candidates();
  std::vector<unsigned> scores;
  for (int r = 0; r < list.count; ++r) scores.push_back(list.slots[list.rank[r]].score);
  // The first two keep 65464; the third and fourth are lowered to 55806 and 55805, which still
  // keeps them in order.
  EXPECT_EQ(scores, (std::vector<unsigned>{65464, 65464, 55806, 55805}));
}

TEST_F(Suggestions, FrenchCapitalsLoseTheirAccentsUnlessTheUserWroteOne) {
  use(kLanguageFrench);
  // The literal is split after \xe9 because the c that follows is itself a hex digit and would be
  // taken into the escape.
  add_dictionary({"\xe9" "cole"});
  const struct {
    const char* word;
    const char* suggestion;
  } cases[] = {
      {"\xe9" "colr", "\xe9" "cole"},
      {"ECOLR", "ECOLE"},
      {"Ecolr", "Ecole"},
      {"\xc9" "colr", "\xc9" "cole"},
      {"\xc9" "COLR", "\xc9" "COLE"},
  };
  for (const auto& c : cases) EXPECT_EQ(first(c.word), c.suggestion) << c.word;
  // The dictionary stays on the path, but it was added for French, so it is skipped once English
  // is current.
  use(kLanguageEnglish);
  EXPECT_EQ(first("ECOLR"), "") << "the dictionary serves French only";
}

TEST_F(Suggestions, TheLexiconAndTheUserDictionaryBothOffer) {
  add_lexicon("suggest_tiny.lex");
  add_dictionary({"blorp", "house"});
  EXPECT_EQ(first("teh"), "the");
  EXPECT_EQ(first("Teh"), "The");
  EXPECT_EQ(first("recieve"), "receive");
  // Searched for anywhere in the list and not at the front, since the lexicon may add offers of
  // its own.
  const std::vector<std::string> blorp = suggest("blrop");
  EXPECT_NE(std::find(blorp.begin(), blorp.end(), "blorp"), blorp.end());
  // Reached by both the edit step and the lexicon, the word appears once.
  const std::vector<std::string> house = suggest("hosue");
  ASSERT_FALSE(house.empty());
  EXPECT_EQ(house[0], "house");
  EXPECT_EQ(std::count(house.begin(), house.end(), "house"), 1);
  const ProxCandidateList& list = prox_suggest_candidates();
  ASSERT_GE(list.count, 1);
  // 65526 is the score of a one-swap edit, 65535 - 9, so the dictionary's score for "house"
  // survives the merge with the lexicon's offer.
  EXPECT_EQ(list.slots[list.rank[0]].score, 65526u) << "the higher of the two scores";
  // Without the suggestion flag a dictionary offers nothing.
  prox_path_remove(prox_path_find(kIdUserDictionary));
  // The lexicon is still on the path and able to suggest, so an empty answer also shows that
  // "blorp" came from the dictionary before.
  prox_path_add(dictionary_, kPathDictionary, kPathChecking, language_, kIdUserDictionary);
  EXPECT_TRUE(suggest("blrop").empty());
}

TEST_F(Suggestions, ALexiconSuggestionThatDoesNotFitIsDroppedWhole) {
  add_lexicon("suggest_tiny.lex");
  // The lexicon offers the 32-letter word for a 31-letter input; a slot
  // holds 31 bytes.
  EXPECT_EQ(lexicon_->suggest(to_engine("aaaaaaaaaabbbbbbbbbbcccccccccdd").c_str(), 64),
            std::vector<std::string>{"aaaaaaaaaabbbbbbbbbbccccccccccdd"});
  EXPECT_TRUE(suggest("aaaaaaaaaabbbbbbbbbbcccccccccdd").empty());
  // The counterpart at the limit: 30 letters typed, 31 suggested, which just fits a slot.
  EXPECT_EQ(suggest("eeeeeeeeeeffffffffffgggggggggh"), std::vector<std::string>{"eeeeeeeeeeffffffffffggggggggggh"});
}

TEST_F(Suggestions, ALexiconSuggestionCodePage1252LacksIsDropped) {
  add_lexicon("suggest_utf8.lex");
  // Comparing the whole list matters here, because an offer that slipped through unconverted would
  // appear beside "capo".
  EXPECT_EQ(suggest("cap"), std::vector<std::string>{"capo"});
}

// A word after an elided prefix, and in Catalan before an enclitic
// ending, is corrected alone; the prefix and ending are put back.
TEST_F(Suggestions, AnElidedPrefixAndACatalanEndingArePutBack) {
  // In "l'homnme" the part "l'" is set aside, "homnme" loses its surplus n, and the prefix returns
  // as typed, so "L'" keeps its capital. In "donra-me-la" both endings are set aside, the swap in
  // "donra" is mended, and the endings follow in their old order.
  const struct {
    int language;
    std::vector<std::string> words;
    const char* word;
    const char* suggestion;
  } cases[] = {
      {kLanguageFrench, {"homme", "hiver"}, "l'homnme", "l'homme"},
      {kLanguageFrench, {"homme"}, "L'Homnme", "L'Homme"},
      {kLanguageFrench, {"ici"}, "jusqu'icj", "jusqu'ici"},
      {kLanguageCanadianFrench, {"homme"}, "d'hmome", "d'homme"},
      {kLanguageItalian, {"amico"}, "dell'amcio", "dell'amico"},
      {kLanguageCatalan, {"aigua"}, "l'aigau", "l'aigua"},
      {kLanguageCatalan, {"donar"}, "donra-la", "donar-la"},
      {kLanguageCatalan, {"donar"}, "donra-me-la", "donar-me-la"},
      {kLanguageCatalan, {"porta"}, "portra'ls", "porta'ls"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    use(c.language);
    add_dictionary(c.words);
    EXPECT_EQ(first(c.word), c.suggestion);
    // The path is emptied before the dictionary closes. Setting the pointer to null afterwards
    // keeps TearDown from closing it a second time.
    prox_path_clear();
    prox_dict_close(dictionary_);
    dictionary_ = nullptr;
  }
  // English sets nothing aside.
  use(kLanguageEnglish);
  add_dictionary({"homme"});
  // Compared as a whole, "l'homnme" is three characters longer than "homme", far beyond one edit,
  // so nothing is found.
  EXPECT_EQ(first("l'homnme"), "");
}

// Dutch suggestions write a capital ij as the user did ("IJ" or "Ij"), and
// the mode in force before comes back.
TEST_F(Suggestions, DutchSuggestionsWriteTheIjAsTheUserDid) {
  use(kLanguageDutch);
  add_dictionary({"ijsbeer"});
  const struct {
    const char* word;
    const char* suggestion;
  } cases[] = {{"ijsber", "ijsbeer"}, {"IJsber", "IJsbeer"}, {"Ijsber", "Ijsbeer"}, {"IJSBER", "IJSBEER"}};
  for (const auto& c : cases) {
    EXPECT_EQ(first(c.word), c.suggestion) << c.word;
    // Checked after each word because a query may switch the mode for its own output; "Ijsber"
    // needs the other mode, and leaving that in force would alter later words.
    EXPECT_EQ(prox_dutch_ij_capitals(), DutchIjCapitals::both) << c.word;
  }
  char out[32];
  prox_set_dutch_ij_capitals(DutchIjCapitals::first);
  // Class 2 is an initial capital. The mode decides whether that capital covers the i alone or the
  // whole ij, and it persists between calls, so the test ends with both, the mode it began with.
  prox_apply_case("ijsbeer", 2, out, sizeof out);
  EXPECT_STREQ(out, "Ijsbeer");
  prox_set_dutch_ij_capitals(DutchIjCapitals::both);
  prox_apply_case("ijsbeer", 2, out, sizeof out);
  EXPECT_STREQ(out, "IJsbeer");
}

}  // namespace
