#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "proofing/engine/detection_environment_layout.h"
#include "proofing/engine/engine_char_tables.h"
#include "proofing/engine/engine_charset.h"
#include "proofing/engine/hunspell_backend.h"
#include "proofing/engine/language_callbacks.h"
#include "proofing/engine/language_records.h"
#include "proofing/engine/languages.h"
#include "proofing/engine/search_path.h"
#include "proofing/engine/word_detection.h"
#include "proofing/engine/word_folding.h"
#include "qv_test_paths.h"

namespace {

using engine_test::EngineTest;

// What the lexicon folder's environments hold that these tests touch.
EnvRecipe recipe(int language, unsigned char decimal, unsigned char group) {
  EnvRecipe r;
  r.language = language;
  r.decimal_separator = decimal;
  r.group_separator = group;
  for (const char* prefix : {"(", "\"", "'"}) r.lists[kEnvTokenPrefixes].push_back({prefix, 0});
  for (const char* end : {".", "!", "?", ".)", ".\""}) r.lists[kEnvTokenEndings].push_back({end, kEnvEndsSentence});
  for (const char* end : {",", ";", ":", ")", "\"", "'", "),"}) r.lists[kEnvTokenEndings].push_back({end, 0});
  r.lists[kEnvNumberPrefixes].push_back({"$", 0});
  r.lists[kEnvNumberSuffixes].push_back({"%", kEnvApart});
  for (const char* suffix : {"st", "nd", "rd", "th"}) r.lists[kEnvNumberSuffixes].push_back({suffix, 0});
  return r;
}

// A language opened as the editor opens it: its record, a fixture lexicon
// on the path, its detection environment, the input character map.
class WordDetection : public EngineTest {
 protected:
  void open(int language, const char* link, unsigned char decimal = '.', unsigned char group = ',',
            const std::function<void(EnvRecipe&)>& more = {}) {
    language_ = language;
    ASSERT_EQ(open_language_record(language), 0);
    ASSERT_EQ(prox_activate_language(language), 0);
    prox_path_clear();
    lexicon_ = HunspellBackend::open(engine_test::fixture(link).c_str(), language);
    ASSERT_NE(lexicon_, nullptr);
    prox_path_add(lexicon_.get(), kPathLexicon, kPathChecking, language, kIdMainLexicon);
    ASSERT_EQ(prox_build_input_char_map(), 0);
    std::string bytes, error;
    EnvRecipe r = recipe(language, decimal, group);
    if (more) more(r);
    ASSERT_TRUE(encode_detection_environment(r, &bytes, &error)) << error;
    engine_test::write_bytes(path("lang.env"), bytes);
    ASSERT_EQ(prox_open_detection(path("lang.env").c_str(), language), 0);
  }
  void TearDown() override {
    detect_set_observer(nullptr, nullptr);
    prox_close_all_detection();
    prox_free_input_char_map();
    prox_path_clear();
    lexicon_.reset();
    if (language_) release_language_record(language_);
    EngineTest::TearDown();
  }
  // Every reported token as "offset length kind", one a line, over a copy
  // of exactly the text's bytes (no NUL after it), which must come back
  // unchanged.
  static std::string detect(const std::string& windows) {
    std::unique_ptr<char[]> buffer(new char[windows.size() ? windows.size() : 1]);
    std::memcpy(buffer.get(), windows.data(), windows.size());
    std::string out;
    EXPECT_EQ(detect_begin(buffer.get(), windows.size()), 0);
    std::size_t offset = 0, length = 0, consumed = 0, last_consumed = 0;
    int kind = 0;
    for (int guard = 0; guard < 100; ++guard) {
      EXPECT_EQ(detect_next_token(&offset, &length, &kind, &consumed), 0);
      EXPECT_GE(consumed, last_consumed);
      last_consumed = consumed;
      if (length == 0) break;
      EXPECT_LE(offset + length, windows.size());
      out += std::to_string(offset) + " " + std::to_string(length) + " " + std::to_string(kind) + "\n";
    }
    EXPECT_EQ(consumed, windows.size());
    EXPECT_EQ(std::string(buffer.get(), windows.size()), windows) << "the caller's text was written";
    return out;
  }
  // The part kinds the analysis gives the text's words (18 to 25, 31 to
  // 43, with the parenthesised word's 21 to 23), "kind offset length" each, blank-separated, then "|" and what
  // detection reports.
  static std::string parts(const std::string& text) {
    std::string seen;
    detect_set_observer(
        [](int kind, std::size_t offset, std::size_t length, void* data) {
          if ((kind >= kTokenPieceBefore && kind <= kTokenSlashPart) || (kind >= kTokenFirstPart && kind <= kTokenAtMarkedSplit))
            *static_cast<std::string*>(data) += std::to_string(kind) + " " + std::to_string(offset) + " " +
                                                std::to_string(length) + " ";
        },
        &seen);
    const std::string reported = detect(text);
    detect_set_observer(nullptr, nullptr);
    std::string out = seen + "|";
    for (char c : reported) out += c == '\n' ? ';' : c;
    return out;
  }
  int language_ = 0;
  std::unique_ptr<HunspellBackend> lexicon_;
};

struct Case {
  const char* text;
  const char* reported;
};

void expect_cases(const std::vector<Case>& cases, std::string (*detect)(const std::string&)) {
  for (const Case& c : cases) EXPECT_EQ(detect(c.text), c.reported) << "text: " << c.text;
}

const std::string k80(80, 'a');
const std::string k79(79, 'a');

TEST_F(WordDetection, WordDetectionReportsWhatNeedsAttention) {
  open(kLanguageEnglish, "tiny.lex");
  const std::vector<Case> cases = {
      {"house house", "6 5 5\n"},
      {"House house", "6 5 5\n"},
      {"house, House.", "7 5 5\n"},
      {"house teh teh", "6 3 11\n10 3 11\n"},  // the refusal outranks the repeat
      {"word. house", "6 1 12\n"},
      {"word! (house", "7 1 12\n"},
      {"Dr. house", ""},  // the full stop belongs to the abbreviation
      {"word.\" house", "7 1 12\n"},
      {"xiv MCMXCVII IV", ""},
      {"MCMXCVII mcmxcvii", "9 8 5\n"},  // letters compared in lower case
      {"iiii", "0 4 11\n"},
      {"IIII VX", "0 4 11\n5 2 11\n"},
      {"McMxcvii", "0 8 11\n"},
      {"1,234.5 house", ""},
      {"1,,234", "0 6 10\n"},
      {"1,234,567.25 3rd 50% $12 (12) 12, 12.", ""},
      {"12-25-2026 12/25/2026 10:30 10:30:15 1-2-3-4", ""},
      {"12:345", "0 6 10\n"},
      {"- -- ( ) !", ""},
      {"house--house", "7 5 5\n"},
      {"word teh", "5 3 11\n"},
      {"teh", "0 3 11\n"},
      {"\x01\x02teh", "2 3 11\n"},
      {"ho\x01use te\x02h", "7 4 11\n"},
      {"a) house b. word", ""},
      {"(teh) [teh]", "1 3 11\n7 3 11\n"},
      {"house(s) teh(s)", "9 6 11\n"},
      {"house-word foot-ball", ""},
      {"house-teh", "6 3 11\n"},
      {"hou-se", "0 6 29\n"},  // a word whole, split where it splits into no words
      {"teh-house-tah", "0 3 11\n10 3 11\n"},
      {"house's word houses' Paris's", ""},
      {"teh's", "0 3 11\n"},
      {"house\ttoeh\r\nword", "6 4 11\n"},
  };
  expect_cases(cases, &WordDetection::detect);
}

TEST_F(WordDetection, LongTokensOverflowAndScanningGoesOn) {
  open(kLanguageEnglish, "tiny.lex");
  EXPECT_EQ(detect(k80 + " teh"), "81 3 11\n");
  EXPECT_EQ(detect(k80 + "teh house"), "");
  EXPECT_EQ(detect(k79), "0 79 11\n");
  EXPECT_EQ(detect(k79 + "\x01 teh"), "0 79 11\n81 3 11\n");
  // Skipped characters do not count towards the overflow.
  EXPECT_EQ(detect(std::string(200, '\x01') + "teh"), "200 3 11\n");
  EXPECT_EQ(detect(""), "");
  EXPECT_EQ(detect("   "), "");
}

TEST_F(WordDetection, NeedsABeginAndAnEnvironment) {
  open(kLanguageEnglish, "tiny.lex");
  std::size_t offset = 0, length = 0, consumed = 0;
  int kind = 0;
  EXPECT_EQ(detect_next_token(&offset, &length, &kind, &consumed), kProxNoData);
  prox_close_detection(kLanguageEnglish);
  EXPECT_EQ(detect_begin("teh", 3), kProxNoData);
  EXPECT_EQ(detect_next_token(&offset, &length, &kind, &consumed), kProxNoData);
}

TEST_F(WordDetection, FrenchAndItalianElisions) {
  open(kLanguageFrench, "fr_tiny.lex", ',', '.');
  const std::vector<Case> french = {
      {"l'hache", "0 7 30\n"},
      {"l'homme l'arbre L'HOMME", ""},
      {"le homme", "3 5 30\n"},
      {"le hibou la hache l'elle", ""},
      {"la arbre", "3 5 30\n"},
      {"donne-t-il donne-il donne-elle", ""},
      {"donne-t-xyz", "8 3 11\n"},
  };
  expect_cases(french, &WordDetection::detect);
}

TEST_F(WordDetection, ItalianElisions) {
  open(kLanguageItalian, "it_tiny.lex", ',', '.');
  const std::vector<Case> italian = {
      {"dell'amica l'uomo l'acqua", ""},
      {"la amica", "3 5 30\n"},
      {"bella casa", ""},
  };
  expect_cases(italian, &WordDetection::detect);
}

// The apostrophe-and-hyphen analysis each language installs, through the
// check: a word the lexicon refuses is judged by its parts.
struct AnalysisCase {
  int language;
  const char* link;
  const char* word;
  bool accepted;
};

class LanguageCallbacks : public WordDetection {};

TEST_F(LanguageCallbacks, ApostropheAndHyphenAnalyses) {
  const std::vector<AnalysisCase> cases = {
      {kLanguageEnglish, "tiny.lex", "house's", true},   {kLanguageEnglish, "tiny.lex", "houses'", true},
      {kLanguageEnglish, "tiny.lex", "Paris's", true},   {kLanguageEnglish, "tiny.lex", "house's.", true},
      {kLanguageEnglish, "tiny.lex", "house'", false},   {kLanguageEnglish, "tiny.lex", "teh's", false},
      {kLanguageEnglish, "tiny.lex", "house-word", true}, {kLanguageEnglish, "tiny.lex", "house-teh", false},
      {kLanguageEnglish, "tiny.lex", "house's-word", true},
      {kLanguageGerman, "de_tiny.lex", "Haus-T\xfcr", true}, {kLanguageGerman, "de_tiny.lex", "Haus-Tier", false},
      {kLanguageGerman, "de_tiny.lex", "Haus's", false},
      {kLanguageFrench, "fr_tiny.lex", "l'homme", true},  {kLanguageFrench, "fr_tiny.lex", "l'hache", false},
      {kLanguageFrench, "fr_tiny.lex", "c'elle", true},   {kLanguageFrench, "fr_tiny.lex", "xy'homme", false},
      {kLanguageFrench, "fr_tiny.lex", "l'maison", false}, {kLanguageFrench, "fr_tiny.lex", "qu'il", true},
      {kLanguageFrench, "fr_tiny.lex", "donne-t-il", true}, {kLanguageFrench, "fr_tiny.lex", "donne-t-maison", false},
      {kLanguageFrench, "fr_tiny.lex", "maison-il", true}, {kLanguageFrench, "fr_tiny.lex", "donne-x-il", false},
      {kLanguageItalian, "it_tiny.lex", "dell'amica", true}, {kLanguageItalian, "it_tiny.lex", "l'uomo", true},
      {kLanguageItalian, "it_tiny.lex", "xyz'amica", false}, {kLanguageItalian, "it_tiny.lex", "dell'xyz", false},
      {kLanguageItalian, "it_tiny.lex", "all'", false},
      {kLanguageSpanish, "es_tiny.lex", "casa", true},    {kLanguageSpanish, "es_tiny.lex", "l'casa", false},
      {kLanguageSpanish, "es_tiny.lex", "casa'", false},
  };
  for (const AnalysisCase& c : cases) {
    open(c.language, c.link);
    std::string word(std::strlen(c.word) + 1, '\0');
    to_engine_charset(word.data(), c.word, std::strlen(c.word));
    EXPECT_EQ(prox_check(word.c_str()) != 0, c.accepted) << c.word;
    TearDown();
    language_ = 0;
    EngineTest::SetUp();
  }
}

TEST_F(LanguageCallbacks, PartsCountAndElisionCodes) {
  open(kLanguageEnglish, "tiny.lex");
  EXPECT_EQ(english_apostrophe_analysis("house-word"), 16384);
  EXPECT_EQ(english_apostrophe_analysis("house's"), 8192);
  // The check's results are the word's, not those of its last part.
  ASSERT_NE(prox_check("house's"), 0);
  char key[64];
  ASSERT_GE(prox_fold_word("house's", key, 64), 0);
  EXPECT_STREQ(prox_check_result().key, key);
  EXPECT_EQ(prox_check_result().identifier, -1);
  EXPECT_EQ(prox_language_slots().elision_code, nullptr);
  EXPECT_EQ(french_elision_code("LORSQU"), 2);
  EXPECT_EQ(french_elision_code("le"), 0);
  EXPECT_EQ(italian_elision_code("gliel"), 65);
  // The h of the forms of "avere" after an elision, and other h words.
  EXPECT_TRUE(italian_elision_test(65, "ho"));
  EXPECT_FALSE(italian_elision_test(65, "hotel"));
  EXPECT_TRUE(italian_elision_test(63, "hotel"));
  EXPECT_FALSE(italian_elision_test(4, "amica"));
  EXPECT_TRUE(italian_elision_test(4, "Italia"));
  EXPECT_TRUE(french_elision_test(1, "y"));
  EXPECT_FALSE(french_elision_test(2, "y"));
  std::string ecu(5, '\0');
  to_engine_charset(ecu.data(), "\xe9t\xe9", 3);
  EXPECT_TRUE(french_elision_test(1, ecu.c_str()));
  std::string hierarchie(11, '\0');
  to_engine_charset(hierarchie.data(), "hi\xe9rarchie", 10);
  EXPECT_FALSE(french_elision_test(1, hierarchie.c_str()));
}

// The parts of hyphenated, slashed and apostrophe words each take the kind
// of their place; a refused part is 11 and the rest of the token is read
// again; a part the last check judges (a hyphen the lexicon accepts
// without, or more than 32 letters) is reported with its even kind.
TEST_F(WordDetection, PartsOfWordsTakeTheKindsOfTheirPlaces) {
  open(kLanguageEnglish, "tiny.lex");
  const std::string long_part(33, 'a');
  const struct {
    std::string text;
    const char* reported;
  } cases[] = {
      {"house-word", "|"},  // accepted whole: not walked
      {"house-word-ball'word", "31 0 5 33 6 4 39 11 4 41 16 4 |"},
      {"a-house", "24 0 1 35 2 5 |"},
      {"house/word", "37 0 5 37 6 4 |"},
      {"house/7", "37 0 5 25 6 1 |"},
      {"house/teh", "37 0 5 |6 3 11;"},
      {"house'word", "39 0 5 41 6 4 |"},
      {"teh-house", "|0 3 11;"},
      // A word the lexicon knows without its hyphen: its parts from each flagged hyphen.
      {"hou-se", "31 0 3 43 4 2 |0 6 29;"},
      // A slashed part that is a word without its hyphen, refused as written.
      {"hou-se/word", "38 0 6 37 7 4 |0 6 38;"},
      {long_part + "-house", "32 0 33 35 34 5 |0 33 32;"},
      {"house-" + long_part, "31 0 5 36 6 33 |6 33 36;"},
      {"house-" + long_part + "-word", "31 0 5 34 6 33 35 40 4 |"},
  };
  for (const auto& c : cases) EXPECT_EQ(parts(c.text), c.reported) << "text: " << c.text;
}

// A word with a parenthesised ending is judged with and without it: both
// words (21) pass, only one of them (22, 23) is reported, neither is 11.
TEST_F(WordDetection, ParenthesisedEndings) {
  open(kLanguageEnglish, "tiny.lex");
  const std::vector<Case> cases = {
      {"house(s)", "21 0 8 18 0 5 19 6 1 |"},
      {"Paris(s)", "22 0 8 18 0 5 19 6 1 |0 8 22;"},
      {"hous(e)", "23 0 7 18 0 4 19 5 1 |0 7 23;"},
      {"teh(s)", "18 0 3 19 4 1 |0 6 11;"},
      {"word(s)ful", "18 0 4 19 5 1 20 7 3 |0 10 11;"},
  };
  for (const Case& c : cases) EXPECT_EQ(parts(c.text), c.reported) << "text: " << c.text;
}

// A word the lexicon accepts once an elision prefix or enclitic suffix of
// the language's lists is taken off is kind 17, reported unless the last
// check accepts it; its pieces are 18, 19 and 20.
TEST_F(WordDetection, WordsAcceptedWithoutAnAffix) {
  open(kLanguageEnglish, "tiny.lex", '.', ',', [](EnvRecipe& r) {
    r.lists[kEnvWordPrefixes].push_back({"re", 0});
    r.lists[kEnvWordSuffixes].push_back({"ish", 0});
  });
  const std::vector<Case> cases = {
      {"rehouse", "18 0 2 19 2 5 |0 7 17;"},
      {"houseish", "19 0 5 20 5 3 |0 8 17;"},
      {"rehouseish", "|0 10 11;"},
      {"reteh", "|0 5 11;"},
  };
  for (const Case& c : cases) EXPECT_EQ(parts(c.text), c.reported) << "text: " << c.text;
}

}  // namespace
