/*
 * Puts word stores, a lexicon and a user dictionary on the search path and checks which member
 * accepts a word. Members are asked in the order they were added, so the tests add the cache of
 * accepted words ahead of the lexicon and expect it to answer repeated words. Flags and language
 * decide whether a member takes part at all, and an exclusive member can end the search with a
 * refusal. The path holds plain pointers: stores are freed in the fixture's TearDown, while a
 * dictionary is closed by the test that opened it.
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
#include "proofing/engine/user_dictionary.h"
#include "proofing/engine/word_store.h"

namespace {

using engine_test::EnglishLexiconTest;
using engine_test::fixture;
using engine_test::to_engine;

// The tiny fixture lexicon (ISO8859-1), which a test puts on the path as
// the main lexicon.
class SearchPath : public EnglishLexiconTest {
 protected:
  SearchPath() : EnglishLexiconTest("tiny.lex") {}
  // Frees what sits on the path at the end, not what add_store returned, since a cache can be
  // recreated and a store grown in the meantime. Lexicon and dictionary members are left to their
  // owners.
  void TearDown() override {
    for (int slot = 0; slot < prox_path_count(); ++slot)
      if (prox_path_member(slot)->kind == kPathStore) prox_store_free(static_cast<ProxStore*>(prox_path_member(slot)->object));
    EnglishLexiconTest::TearDown();
  }
  ProxStore* add_store(int identifier, int flags, std::size_t size) {
    ProxStore* store = prox_store_create(size, kLanguageEnglish);
    prox_path_add(store, kPathStore, flags, kLanguageEnglish, identifier);
    return store;
  }
  // The accepting identifier, or 0 when refused.
  static int check(const std::string& windows) {
    // Zero doubles as the refusal value, so a member under test needs a nonzero identifier.
    return prox_check(to_engine(windows).c_str()) != 0 ? prox_check_result().identifier : 0;
  }
};

struct Case {
  const char* word;
  bool accepted;
};
// An entry in lower case also accepts an initial capital and full capitals, "Paris" accepts itself
// and PARIS, and "McDonald" refuses other mixtures such as Mcdonald. A closing full stop does not
// change the verdict. The oe ligature, 0x9C in code page 1252, does not exist in ISO 8859-1, so
// the lexicon cannot hold that word. The literal with \xdf is split because the following e would
// be read as another hex digit.
const std::vector<Case> kCases = {
    {"house", true},     {"House", true},     {"HOUSE", true},   {"houses", true},
    {"paris", false},    {"Paris", true},     {"PARIS", true},
    {"McDonald", true},  {"mcdonald", false}, {"Mcdonald", false},
    {"house.", true},    {"House.", true},    {"paris.", false},  {"Paris.", true},
    {"etc.", true},      {"Dr.", true},       {"NASA.", true},    {"NASA", true},   {"Nasa", false},
    {"football", true},  {"lighthouse", true}, {"footbal", false},
    {"caf\xe9", true},   {"CAF\xc9", true},   {"Z\xfcrich", true}, {"stra\xdf" "e", true},
    {"\x9cuvre", false}, {"teh", false},      {"receive", true},  {"recieve", false},
};

TEST_F(SearchPath, TheLexiconDecidesCaseAndFullStopsAndTheCacheAgreesWithIt) {
  add_store(kIdAcceptedCache, kPathChecking, 8192);
  add_lexicon();
  // The first round fills the cache and the second must get the same verdicts with the cache in
  // front. The source is checked in the second round only, because in the first a form such as
  // HOUSE may already be answered by the entry cached for "house".
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : kCases) {
      const int identifier = check(c.word);
      EXPECT_EQ(identifier != 0, c.accepted) << c.word << " round " << round;
      if (round == 1 && c.accepted) {
        EXPECT_EQ(identifier, kIdAcceptedCache) << c.word;
      }
    }
  }
  EXPECT_EQ(check("house"), kIdAcceptedCache);
  EXPECT_EQ(prox_check_result().word_class, 1);
  EXPECT_EQ(std::string(prox_check_result().key), "house");
  EXPECT_EQ(prox_check(to_engine("NASA.").c_str()), 3 + 256 * kPathStore) << "the capitals' category";
}

TEST_F(SearchPath, TheFirstCheckIsTheLexiconsAndTheSecondTheCaches) {
  add_store(kIdAcceptedCache, kPathChecking, 8192);
  add_lexicon();
  // The result packs two values: the entry's category in the low byte and the kind of the
  // accepting member above it. PARIS, typed in capitals, still reports 2, the category of the
  // entry "Paris", whereas NASA reports 3.
  EXPECT_EQ(prox_check(to_engine("Paris").c_str()), 2 + 256 * kPathLexicon);
  EXPECT_EQ(prox_check_result().identifier, kIdMainLexicon);
  EXPECT_EQ(prox_check(to_engine("PARIS").c_str()), 2 + 256 * kPathStore);
  EXPECT_EQ(prox_check_result().identifier, kIdAcceptedCache);
  EXPECT_EQ(prox_check(to_engine("paris").c_str()), 0) << "a capital-initial entry refuses lower case";
}

TEST_F(SearchPath, AFullCacheIsRecreatedWithTheNewWord) {
  // "house" and "receive" take 16 of the 20 bytes; "colour" does not fit.
  add_store(kIdAcceptedCache, kPathChecking, 20);
  add_lexicon();
  for (const char* word : {"house", "receive", "colour"}) EXPECT_EQ(check(word), kIdMainLexicon) << word;
  // Fetched through the path by identifier, since the pointer from add_store may no longer be the
  // current one. The new store keeps the capacity of 20 and holds "colour" but not "house", which
  // therefore goes back to the lexicon.
  ProxStore* cache = static_cast<ProxStore*>(prox_path_member(prox_path_find(kIdAcceptedCache))->object);
  EXPECT_EQ(cache->capacity, 20u);
  EXPECT_EQ(prox_store_find("colour", cache), 1);
  EXPECT_EQ(prox_store_find("house", cache), -1);
  EXPECT_EQ(check("colour"), kIdAcceptedCache);
  EXPECT_EQ(check("house"), kIdMainLexicon);
}

TEST_F(SearchPath, AStopWordIsRefusedThoughTheLexiconHasIt) {
  // Both exclusive stores must precede the lexicon, or it would accept "house" first. Category 0
  // accepts no form, so the exclusive hit refuses the word; "House" fails too because it is looked
  // up under the same folded key.
  ProxStore* stop = add_store(kIdStopWords, kPathChecking | kPathExclusive, 1024);
  ProxStore* session = add_store(kIdSessionWords, kPathChecking | kPathExclusive, 1024);
  add_store(kIdAcceptedCache, kPathChecking, 8192);
  add_lexicon();
  ASSERT_EQ(prox_store_add("house", 0, stop), 0);
  ASSERT_EQ(prox_store_add("quorvel", 2, session), 0);
  EXPECT_EQ(check("house"), 0);
  EXPECT_EQ(check("House"), 0);
  EXPECT_EQ(check("receive"), kIdMainLexicon);
  EXPECT_EQ(check("Quorvel"), kIdSessionWords);
  EXPECT_EQ(check("QUORVEL"), kIdSessionWords);
  EXPECT_EQ(check("quorvel"), 0) << "an exclusive member's refused category ends the search";
  EXPECT_EQ(check("Quorvel"), kIdSessionWords) << "store hits are not cached";
}

TEST_F(SearchPath, AUserDictionaryAcceptsItsWordsByTheirCategory) {
  add_store(kIdAcceptedCache, kPathChecking, 8192);
  add_lexicon();
  ProxDict* dict = prox_dict_open(path("user.dct").c_str(), kDictCreate);
  ASSERT_NE(dict, nullptr);
  ASSERT_EQ(prox_dict_insert("quorvel", 2, dict), 0);
  // The key of a mixed-case word is its folded form, the byte 0x08 and the exact spelling. With
  // category 16 that spelling alone is accepted, so QvApp passes and Qvapp does not.
  ASSERT_EQ(prox_dict_insert("qvapp" "\x08" "QvApp", 16, dict), 0);
  prox_path_add(dict, kPathDictionary, kPathSuggestions | kPathChecking, kLanguageEnglish, kIdUserDictionary);
  EXPECT_EQ(check("Quorvel"), kIdUserDictionary);
  EXPECT_EQ(check("quorvel"), 0);
  EXPECT_EQ(check("QvApp"), kIdUserDictionary);
  EXPECT_EQ(check("Qvapp"), 0);
  // Dictionary hits enter the cache, unlike hits in the session store, so the second query is
  // answered ahead of the dictionary.
  EXPECT_EQ(check("Quorvel"), kIdAcceptedCache);
  // Taken off the path before closing, or the path would keep a pointer to a closed dictionary.
  prox_path_remove(prox_path_find(kIdUserDictionary));
  EXPECT_EQ(prox_dict_close(dict), 0);
}

TEST_F(SearchPath, MembersOfAnotherLanguageOrPurposeAreSkippedAndThePathHoldsThirtyTwo) {
  ProxStore* german = prox_store_create(64, kLanguageGerman);
  ASSERT_EQ(prox_store_add("haus", 1, german), -1) << "German is not current";
  prox_path_add(german, kPathStore, kPathChecking, kLanguageGerman, 7);
  // The word is stored here and the language matches, but the member lacks the checking flag, so
  // the check passes over it.
  ProxStore* hyphenation = add_store(8, kPathHyphenation, 64);
  ASSERT_EQ(prox_store_add("house", 1, hyphenation), 0);
  EXPECT_EQ(check("house"), 0);
  // Null placeholders fill the slots behind the two stores until the next addition has no room.
  // They are removed again at the end, which leaves the two real stores for TearDown.
  for (int i = prox_path_count(); i < kProxPathSize; ++i) EXPECT_GE(prox_path_add(nullptr, 0, 0, 0, 100 + i), 0);
  prox_begin_call();
  EXPECT_EQ(prox_path_add(nullptr, 0, 0, 0, 200), -1);
  EXPECT_EQ(prox_status(), kProxFull);
  EXPECT_EQ(prox_error_module(0), kModSearchPath);
  while (prox_path_count() > 2) prox_path_remove(2);
}

TEST_F(SearchPath, GrowingAStoreKeepsItsWords) {
  ProxStore* session = add_store(kIdSessionWords, kPathChecking | kPathExclusive, 8);
  ASSERT_EQ(prox_store_add("word", 1, session), 0);
  EXPECT_EQ(prox_store_add("more", 1, session), -1);
  // Growing takes the slot, not the store, so the path can be pointed at the result. The capacity
  // doubles from 8 to 16. Two four-letter words did not fit in 8 bytes, so an entry costs more
  // than its letters.
  ASSERT_EQ(prox_store_grow(prox_path_find(kIdSessionWords)), 0);
  ProxStore* grown = static_cast<ProxStore*>(prox_path_member(prox_path_find(kIdSessionWords))->object);
  EXPECT_EQ(grown->capacity, 16u);
  EXPECT_EQ(prox_store_add("more", 1, grown), 0);
  EXPECT_EQ(check("word"), kIdSessionWords);
  EXPECT_EQ(check("More"), kIdSessionWords);
}

TEST_F(SearchPath, ActivatingALanguageNotOpenedIsRefused) {
  prox_begin_call();
  EXPECT_EQ(prox_activate_language(kLanguageFrench), kProxNoData);
  EXPECT_EQ(prox_error_module(0), kModPhonetic);
  // A refused activation leaves the language that was current before in force.
  EXPECT_EQ(current_language(), kLanguageEnglish);
}

}  // namespace
