/*
 * Pins down how prox_fold_word turns a word into a key and a class number, and which categories
 * prox_class_permits accepts for that number. Folding depends on the current language, so the
 * fixture opens a language record when a test needs it and makes it current before words are
 * folded. Refusals are checked through the return value and through the status and module the
 * engine records, and prox_begin_call comes before each call whose status is read.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "proofing/engine/engine_char_tables.h"
#include "proofing/engine/engine_charset.h"
#include "proofing/engine/language_records.h"
#include "proofing/engine/languages.h"
#include "proofing/engine/word_folding.h"

namespace {

using engine_test::EngineTest;

class WordFolding : public EngineTest {
 protected:
  // Releases the records before the base class's own TearDown runs. opened_ lists only what this
  // fixture opened, so a record that was open already is left alone.
  void TearDown() override {
    for (int language : opened_) release_language_record(language);
    EngineTest::TearDown();
  }
  // Opens the record only when its count is zero, so a table that returns to English after Dutch
  // opens and releases English once. A failed ASSERT leaves only this helper, and the calling test
  // goes on.
  void use(int language) {
    if (language_open_count(language) == 0) {
      ASSERT_EQ(open_language_record(language), 0);
      opened_.push_back(language);
    }
    ASSERT_EQ(make_language_current(language), 0);
  }
  std::vector<int> opened_;
};

const std::string kX(1, static_cast<char>(kKeyExactMark));
const std::string kSharpS(1, static_cast<char>(kEngineSharpS));

TEST_F(WordFolding, WordsFoldIntoTheirKeysAndClasses) {
  // The engine's tables are built on first use, not before main.
  const std::string kSmallADiaeresis(1, static_cast<char>(engine_lower(kEngineCapitalADiaeresis)));
  const std::string kCapitalADiaeresis(1, static_cast<char>(kEngineCapitalADiaeresis));
  ASSERT_NE(kSmallADiaeresis, kCapitalADiaeresis);
  struct Case {
    int language;
    std::string word;
    int word_class;
    std::string key;
  };
  // Classes below 16 give a plain lower-case key. Classes 16 and 20 append the mark and the word
  // as written, less a final full stop: "uS.A." gives "us.a", the mark, "uS.A", while "U.S." loses
  // both stops and gives "us". The language decides too: "IJs" is class 2 in Dutch but 16 in
  // English.
  const std::vector<Case> cases = {
      {kLanguageEnglish, "house", 1, "house"},
      {kLanguageEnglish, "House", 2, "house"},
      {kLanguageEnglish, "HOUSE", 3, "house"},
      {kLanguageEnglish, "I", 2, "i"},
      {kLanguageEnglish, "house.", 5, "house"},
      {kLanguageEnglish, "House.", 6, "house"},
      {kLanguageEnglish, "NASA.", 7, "nasa"},
      {kLanguageEnglish, kSharpS + ".", 8, kSharpS},
      {kLanguageEnglish, "e.g.", 9, "eg"},
      {kLanguageEnglish, "E.g.", 10, "eg"},
      {kLanguageEnglish, "U.S.", 11, "us"},
      {kLanguageEnglish, "Stra" + kSharpS + "e", 2, "stra" + kSharpS + "e"},
      {kLanguageEnglish, "McDonald", 16, "mcdonald" + kX + "McDonald"},
      {kLanguageEnglish, "McDonald.", 20, "mcdonald" + kX + "McDonald"},
      {kLanguageEnglish, "don't", 16, "don't" + kX + "don't"},
      {kLanguageEnglish, "a.bc.", 20, "a.bc" + kX + "a.bc"},
      {kLanguageEnglish, "R2D2", 16, "r2d2" + kX + "R2D2"},
      {kLanguageEnglish, "uS.A.", 20, "us.a" + kX + "uS.A"},
      {kLanguageDutch, "ijs", 1, "ijs"},
      {kLanguageDutch, "IJs", 2, "ijs"},
      {kLanguageDutch, "IJSBEER", 3, "ijsbeer"},
      {kLanguageDutch, "iJs", 16, "ijs" + kX + "iJs"},
      {kLanguageDutch, "Ijs", 16, "ijs" + kX + "Ijs"},
      {kLanguageEnglish, "IJs", 16, "ijs" + kX + "IJs"},
      {kLanguageSwissGerman, "Aepfel", 2, kSmallADiaeresis + "pfel"},
      {kLanguageSwissGerman, kCapitalADiaeresis + "pfel", 16, kSmallADiaeresis + "pfel" + kX + kCapitalADiaeresis + "pfel"},
      {kLanguageGerman, kCapitalADiaeresis + "pfel", 2, kSmallADiaeresis + "pfel"},
      {kLanguageGerman, "Aepfel", 2, "aepfel"},
  };
  for (const Case& c : cases) {
    use(c.language);
    char key[kFoldMaxLimit] = {};
    EXPECT_EQ(prox_fold_word(c.word.c_str(), key, kFoldMaxLimit), c.word_class) << c.word;
    EXPECT_EQ(std::string(key), c.key) << c.word;
    // For these classes key and class together must be enough to rebuild the word: "nasa" with
    // class 7 gives back "NASA.".
    if (c.word_class < 16 && c.language == kLanguageEnglish) {
      char back[kFoldMaxLimit] = {};
      prox_apply_case(key, c.word_class, back, sizeof back);
      EXPECT_EQ(std::string(back), c.word) << "re-cased";
    }
  }
}

TEST_F(WordFolding, RefusedWordsPushTheirCauseInModuleF) {
  use(kLanguageEnglish);
  struct Case {
    std::string word;
    int limit;
    int code;
  };
  // The literal "ab\x08" "cd" is split because a hex escape would otherwise take c and d as
  // further digits. "word" would fit any of these limits, so in its row the limit of 65 itself is
  // what is refused.
  const std::vector<Case> cases = {
      {"", 32, kProxEmptyString},
      {"ab\x08" "cd", 32, kProxBadCharacter},
      {std::string(32, 'a'), 32, kProxTooLong},
      {std::string(64, 'a'), 64, kProxTooLong},
      {"word", 65, kProxNullPointer},
      // A mixed-case key holds the word twice: 20 letters do not fit 32.
      {"Mc" + std::string(18, 'x') + "Q", 32, kProxTooLong},
  };
  for (const Case& c : cases) {
    prox_begin_call();
    char key[kFoldMaxLimit + 1] = {};
    EXPECT_EQ(prox_fold_word(c.word.c_str(), key, c.limit), -1) << c.word;
    EXPECT_EQ(prox_status(), c.code) << c.word;
    EXPECT_EQ(prox_error_module(0), kModPhonetic);
  }
  // The limit counts the terminating null: 31 letters and the null fill the 32 bytes. This buffer
  // is not cleared first, so the comparison relies on the fold writing that null.
  char key[32];
  EXPECT_EQ(prox_fold_word(std::string(31, 'a').c_str(), key, 32), 1) << "31 bytes fit a limit of 32";
  EXPECT_EQ(std::string(key), std::string(31, 'a'));
}

TEST_F(WordFolding, PermissionsFollowTheClassTable) {
  // Each row gives a word's class and the categories it accepts. The relation is one-way: class 2
  // accepts category 1, but class 1 does not accept 2.
  const std::vector<std::pair<int, std::vector<int>>> table = {
      {1, {1}},           {2, {1, 2}},  {3, {1, 2, 3, 11}},    {5, {1, 5}},  {6, {1, 2, 5, 6}},
      {8, {1, 2, 3, 5, 6, 8, 11}}, {9, {9}}, {10, {9, 10}}, {11, {9, 10, 11}}, {16, {16}}, {20, {16, 20}},
  };
  for (const auto& [word_class, accepted] : table) {
    for (int category : kProxClassList) {
      prox_begin_call();
      const bool expected = std::find(accepted.begin(), accepted.end(), category) != accepted.end();
      EXPECT_EQ(prox_class_permits(word_class, category), expected) << word_class << " " << category;
      EXPECT_EQ(prox_status(), 0);
    }
  }
  // An unknown class or category also answers false, so only the status tells it from an ordinary
  // refusal, which leaves the status at 0.
  prox_begin_call();
  EXPECT_FALSE(prox_class_permits(4, 1));
  EXPECT_EQ(prox_status(), kProxNoData);
  EXPECT_EQ(prox_error_module(0), kModMiscellaneous);
  prox_begin_call();
  EXPECT_FALSE(prox_class_permits(1, 12));
  EXPECT_EQ(prox_status(), kProxNoData);
}

TEST_F(WordFolding, ACapitalWordWithItsFullStopIsTestedAsCapitalsWithoutAnError) {
  for (int category : kProxClassList) {
    prox_begin_call();
    // This is the row of class 8 without 8 itself; category 7 is not accepted either.
    const bool expected = category == 1 || category == 2 || category == 3 || category == 5 || category == 6 || category == 11;
    EXPECT_EQ(prox_class_permits(7, category), expected) << category;
    EXPECT_EQ(prox_status(), 0) << "class 7 is no bug to report";
  }
}

}  // namespace
