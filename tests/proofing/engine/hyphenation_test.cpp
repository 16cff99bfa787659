/*
 * Checks hyphenation from the raw pattern marks up to the split word. A mark is one byte for each
 * letter, with the kind of break in the high four bits and its weight below: 4 ordinary, 5
 * preferred, 6 poor. Patterns set the marks, language rules give them kinds, weighting rules grade
 * them, and splitting picks one and spells both halves. Most functions work on the current
 * language, so a language must be opened, made active and given patterns first. Later tests put a
 * user dictionary and a lexicon on the search path, which can answer before the patterns.
 */
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "proofing/engine/engine_charset.h"
#include "proofing/engine/error_ring.h"
#include "proofing/engine/hyphenation.h"
#include "proofing/engine/hunspell_backend.h"
#include "proofing/engine/hyphen_rules.h"
#include "proofing/engine/hyphen_split.h"
#include "proofing/engine/hyphenator.h"
#include "proofing/engine/language_records.h"
#include "proofing/engine/languages.h"
#include "proofing/engine/search_path.h"
#include "proofing/engine/user_dictionary.h"

namespace {

using engine_test::EngineTest;
using engine_test::fixture;
using engine_test::to_engine;

// The word (code page 1252) with its marks: "-" after a letter of an
// ordinary plain break, "[KW]" (kind and weight) after any other mark.
std::string shown(const std::string& windows, const std::vector<unsigned char>& marks) {
  std::string out;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    out += windows[i];
    // An ordinary break of the plain kind is the bare weight 4, so it equals the constant as a
    // whole byte. Any other mark is spelled out: 0x74 prints as [74], kind 7 and weight 4.
    if (marks[i] == kBreak) {
      out += '-';
    } else if (marks[i] != 0) {
      char text[8];
      std::snprintf(text, sizeof text, "[%d%d]", marks[i] >> 4, marks[i] & kMarkWeight);
      out += text;
    }
  }
  return out;
}

class Hyphenation : public EngineTest {
 protected:
  // Releasing a hyphenator works on the current language, so each language is made active before
  // its hyphenator and record go. The base class comes last because it compares the count of live
  // blocks.
  void TearDown() override {
    for (int language : languages_) {
      prox_activate_language(language);
      prox_release_hyphenator();
      release_language_record(language);
    }
    prox_close_hyphenation();
    EngineTest::TearDown();
  }
  // Makes the language current with the fixture patterns of the link file.
  void use(int language, const char* link_name) {
    // A language is opened and listed once however often a table of cases returns to it, so the
    // teardown releases it exactly once.
    if (language_open_count(language) == 0) {
      ASSERT_EQ(open_language_record(language), 0);
      languages_.push_back(language);
    }
    ASSERT_EQ(prox_activate_language(language), 0);
    // Loading again would raise the hyphenator's count, and the single release in the teardown
    // would then leave it held.
    if (!prox_current_hyphenator()) {
      ASSERT_EQ(prox_load_hyphenator(fixture(link_name).c_str(), false), 0);
    }
  }
  static std::string pattern_marks(const std::string& windows) {
    // Filled with 0xEE so that a byte the call failed to write shows up as a strange mark instead
    // of passing for "no break". The extra byte is for the NUL.
    std::vector<unsigned char> marks(windows.size() + 1, 0xEE);
    EXPECT_EQ(hyphenate_word(to_engine(windows).c_str(), marks.data()), 1) << windows;
    return shown(windows, marks);
  }
  std::vector<int> languages_;
};

// The tiny pattern file breaks between a and b. Alone, "abab" gives "a-ba-b"; in "abab-abab" the
// breaks that would leave a single letter beside the hyphen are dropped, which gives
// "a-bab-[74]aba-b". Where several pattern digits meet at one place the highest wins, and an odd
// one allows a break.
TEST_F(Hyphenation, PatternMarksFollowThePartsOfTheWord) {
  use(kLanguageEnglish, "hyph_tiny.hyp");
  const struct {
    const char* word;
    const char* marks;
  } cases[] = {
      {"abab", "a-ba-b"},
      {"ABAB", "A-BA-B"},            // patterns are matched in lower case
      {"bab", "bab"},                // three letters: never
      {"bab-bab", "bab-[74]bab"},    // two short parts: only at the hyphen
      {"abab-abab", "a-bab-[74]aba-b"},  // none next to the hyphen
      {"abab-", "a-bab-"},
      {"-abab", "-[74]aba-b"},
      {"hopes", "ho-pes"},           // 3 and 2 at one place leave 3
      {"bota", "bota"},              // 1 and 4 leave 4
      {"bote", "bo-te"},
      {"c\xe9" "b\xe9", "c\xe9-b\xe9"},  // the pattern file's own set
      {"ab1ab", "ab1ab"},            // a digit spoils its part
      {"ab1ab-abab", "ab1ab-[74]aba-b"},
      {"abab's", "a-bab's"},         // an English apostrophe before s ends a part
      {"ab'abab", "ab'abab"},        // elsewhere it spoils the part
  };
  for (const auto& c : cases) EXPECT_EQ(pattern_marks(c.word), c.marks) << c.word;
}

TEST_F(Hyphenation, FrenchApostrophesEndParts) {
  use(kLanguageFrench, "hyph_tiny_fr.hyp");
  // In French the apostrophe ends a part, so "abab" after it is hyphenated by itself and loses
  // just the break next to the apostrophe. The English test above expects no marks for the same
  // word.
  EXPECT_EQ(pattern_marks("ab'abab"), "ab'aba-b");
}

TEST_F(Hyphenation, WordsTooLongOrWithoutPatternsGetNoMarks) {
  use(kLanguageEnglish, "hyph_tiny.hyp");
  // 31 letters and the "b" make 32, one more than a word may have. The call answers 0, pushes an
  // error and still clears the marks, so a caller that ignores the result finds no breaks.
  const std::string longest(31, 'a');
  std::vector<unsigned char> marks(40, 0xEE);
  EXPECT_EQ(hyphenate_word((longest + "b").c_str(), marks.data()), 0);
  EXPECT_EQ(prox_error_code(0), kProxTooLong);
  EXPECT_EQ(marks[0], 0);
  // Cutting one letter gives 30 times "a" and a "b", the longest word allowed. Its break stands
  // after the last "a", at index 29.
  EXPECT_EQ(hyphenate_word((longest.substr(1) + "b").c_str(), marks.data()), 1);
  EXPECT_EQ(marks[29], kBreak);

  // Opened by hand because the fixture's helper would also load patterns, and this case needs a
  // language without them.
  ASSERT_EQ(open_language_record(kLanguageSpanish), 0);
  languages_.push_back(kLanguageSpanish);
  ASSERT_EQ(prox_activate_language(kLanguageSpanish), 0);
  // Refilled so that the zero checked below must come from this call and not from the one before.
  marks.assign(40, 0xEE);
  EXPECT_EQ(hyphenate_word("abab", marks.data()), 0);
  EXPECT_EQ(prox_error_code(0), kProxNoData);
  EXPECT_EQ(marks[0], 0);
}

TEST_F(Hyphenation, HyphenatorsAreCountedPerLanguage) {
  use(kLanguageEnglish, "hyph_tiny.hyp");
  ProxHyphenator* first = prox_current_hyphenator();
  const std::string link = fixture("hyph_tiny.hyp");
  // English already has its hyphenator from the helper. This second load raises the count to two
  // and gives back the same object.
  ASSERT_EQ(prox_load_hyphenator(link.c_str(), false), 0);
  EXPECT_EQ(prox_current_hyphenator(), first) << "the loaded one is shared";
  // Drops the count to one; the teardown drops the last.
  prox_release_hyphenator();
  EXPECT_EQ(prox_current_hyphenator(), first) << "still held once";
  // A hyphenator of another language is refused.
  ProxHyphenator* german = open_standalone_hyphenator(fixture("hyph_tiny_de.hyp").c_str(), kLanguageGerman);
  ASSERT_NE(german, nullptr);
  // English is current, so a German hyphenator does not fit. A refused hyphenator stays with the
  // caller, which is why the test frees it itself.
  EXPECT_EQ(prox_set_hyphenator(german), kProxWrongLanguage);
  EXPECT_EQ(prox_set_hyphenator(nullptr), kProxNullPointer);
  free_standalone_hyphenator(german);
  // A link file of another language is refused by the reader.
  EXPECT_EQ(prox_load_hyphenator(fixture("hyph_tiny_de.hyp").c_str(), true), kProxWrongLanguage);
}

TEST_F(Hyphenation, TheRecordLoadsTheLanguagesPatternsFromItsFolder) {
  ASSERT_EQ(open_language_record(kLanguageEnglish), 0);
  languages_.push_back(kLanguageEnglish);
  // The folder holds "eng.hyp" pointing at the fixture patterns.
  const std::string folder = path("lexicons").string();
  std::filesystem::create_directories(folder);
  // A link file has three lines: its format, the number of its language and the pattern file it
  // points to. Opening finds it in the folder by the language's stem.
  engine_test::write_bytes(folder + "/eng.hyp", "QVHYP 1\nlanguage 1\nhyphen " + fixture("hyph_tiny.dic") + "\n");
  EXPECT_EQ(prox_open_hyphenation(kProxLanguageCount + 1, folder.c_str(), true), kProxBounds);
  ASSERT_EQ(prox_open_hyphenation(kLanguageEnglish, folder.c_str(), true), 0);
  // There is room for one record at a time, even when the second request is the same as the first.
  EXPECT_EQ(prox_open_hyphenation(kLanguageEnglish, folder.c_str(), true), kProxFull);
  EXPECT_EQ(pattern_marks("abab"), "a-ba-b");
  // Closing the record also lets go of the hyphenator that it loaded, so English is left without
  // one.
  prox_close_hyphenation();
  EXPECT_EQ(prox_current_hyphenator(), nullptr);
  // Without a link file the language has no patterns.
  std::filesystem::remove(folder + "/eng.hyp");
  // A missing link file is not an error when opening. It shows later, when a word gets no marks.
  ASSERT_EQ(prox_open_hyphenation(kLanguageEnglish, folder.c_str(), true), 0);
  std::vector<unsigned char> marks(8);
  EXPECT_EQ(hyphenate_word("abab", marks.data()), 0);
  prox_close_hyphenation();
}

}  // namespace

namespace {

// Marks written as one digit per letter, their weights.
std::vector<unsigned char> marks_from(const std::string& digits) {
  std::vector<unsigned char> out;
  // A digit becomes a bare weight with kind 0, so "040" gives the bytes 0, 4 and 0.
  for (char d : digits) out.push_back(static_cast<unsigned char>(d - '0'));
  out.push_back(0);
  return out;
}
std::string digits_of(const std::vector<unsigned char>& marks, std::size_t size) {
  std::string out;
  // The mask drops the kind, so the weighting cases compare weights alone.
  for (std::size_t i = 0; i < size; ++i) out += static_cast<char>('0' + (marks[i] & kMarkWeight));
  return out;
}

// The kind tells the splitter how the spelling changes at a break. "Zuc[14]ker" will split as Zuk
// and ker, "bacteri[34]ën" as bacterie and en, and "radioo[64]tje" as radio and tje. The same
// letters get a plain break where the language or the word's shape does not fit the rule.
TEST_F(Hyphenation, LanguageRulesGiveBreaksTheirKinds) {
  const struct {
    int language;
    const char* link;
    const char* word;
    const char* marks;
  } cases[] = {
      {kLanguageGerman, "hyph_tiny_de.hyp", "Zucker", "Zuc[14]ker"},
      {kLanguageGerman, "hyph_tiny_de.hyp", "ZUCKER", "ZUC[14]KER"},
      {kLanguageEnglish, "hyph_tiny.hyp", "zucker", "zuc-ker"},  // ck is German
      {kLanguageDutch, "hyph_tiny_nl.hyp", "knie\xebn", "knie[44]\xebn"},
      {kLanguageDutch, "hyph_tiny_nl.hyp", "bacteri\xebn", "bacteri[34]\xebn"},
      {kLanguageDutch, "hyph_tiny_nl.hyp", "radiootje", "radioo[64]tje"},
      {kLanguageDutch, "hyph_tiny_nl.hyp", "radiootjes", "radioo[64]tjes"},
      {kLanguageDutch, "hyph_tiny_nl.hyp", "radiotje", "radio-tje"},  // no doubled vowel
      {kLanguageDutch, "hyph_tiny_nl.hyp", "ootje", "oo-tje"},        // too short for the rule
  };
  for (const auto& c : cases) {
    // Called for every case, since the rules follow the current language and the table moves
    // between three of them.
    use(c.language, c.link);
    EXPECT_EQ(pattern_marks(c.word), c.marks) << c.word;
  }
}

// The rules run in the order of their numbers, and some languages leave early. For "xaex" with
// 4440, the break after the first letter and the one before the last two become poor, giving 6640.
// French and Dutch stop with that, while English goes on to 6560. German leaves before rule 4, so
// its "abcdef" keeps 400400.
TEST_F(Hyphenation, WeightingRulesGradeEachBreak) {
  const struct {
    const char* rule;
    int language;
    const char* word;
    const char* marks;
    const char* graded;
  } cases[] = {
      {"1: under three letters", kLanguageEnglish, "ab", "40", "00"},
      {"2: at hyphens preferred, the rest poor", kLanguageEnglish, "abc-def", "0404040", "0605060"},
      {"2: not in French", kLanguageFrench, "abc-def", "0404040", "0404040"},
      {"3: German stops there", kLanguageGerman, "abcdef", "400400", "400400"},
      {"4: after the first letter and before the last two", kLanguageEnglish, "abcdef", "400400", "600600"},
      {"5: French stops after 4", kLanguageFrench, "xaex", "4440", "6640"},
      {"6: before consonant, l, e", kLanguageEnglish, "ramble", "004000", "006000"},
      {"6: and d or s", kLanguageEnglish, "rambles", "0040000", "0060000"},
      {"6: not another syllable", kLanguageEnglish, "rambxe", "004000", "004000"},
      {"6: English only", kLanguageCanadianFrench, "ramble", "004000", "004000"},
      {"8: an English apostrophe makes all poor", kLanguageEnglish, "abcd'ef", "0400040", "0600060"},
      {"8: one-vowel segments", kLanguageEnglish, "xaex", "4440", "6560"},
      {"8: not in Dutch", kLanguageDutch, "xaex", "4440", "6640"},
      {"8: between equal consonants preferred", kLanguageEnglish, "abbot", "04000", "05000"},
      {"8: not between equal vowels", kLanguageEnglish, "xaaxxx", "040000", "040000"},
      {"9: temporary marks become ordinary", kLanguageEnglish, "abcdef", "007000", "004000"},
  };
  for (const auto& c : cases) {
    std::vector<unsigned char> marks = marks_from(c.marks);
    // The marks are written by hand and the language is passed in, so no patterns or open record
    // are needed and each rule can be tried alone.
    prox_rule_marks(to_engine(c.word).c_str(), marks.data(), c.language);
    EXPECT_EQ(digits_of(marks, std::strlen(c.word)), c.graded) << c.rule << ": " << c.word;
  }
}

TEST_F(Hyphenation, SplittingTakesTheLastAcceptedBreakBeforeThePosition) {
  // An empty path keeps dictionaries out, so every split comes from the patterns.
  prox_path_clear();
  const struct {
    int language;
    const char* link;
    const char* word;
    int position;
    int quality;
    const char* first;
    const char* rest;
  } cases[] = {
      {kLanguageEnglish, "hyph_tiny.hyp", "abababab", 5, 4, "ababa", "bab"},
      {kLanguageEnglish, "hyph_tiny.hyp", "abababab", 4, 4, "aba", "babab"},
      {kLanguageEnglish, "hyph_tiny.hyp", "abababab", 2, 4, "", "abababab"},  // the first break is poor
      {kLanguageEnglish, "hyph_tiny.hyp", "abababab", 2, 6, "a", "bababab"},
      {kLanguageEnglish, "hyph_tiny.hyp", "abababab", 7, 5, "", "abababab"},  // nothing preferred
      {kLanguageEnglish, "hyph_tiny.hyp", "abababab", 0, 4, "", "abababab"},
      {kLanguageEnglish, "hyph_tiny.hyp", "abababab", -3, 4, "", "abababab"},
      {kLanguageEnglish, "hyph_tiny.hyp", "abababab", 8, 4, "abababab", ""},
      {kLanguageEnglish, "hyph_tiny.hyp", "abababab", 20, 4, "abababab", ""},
      {kLanguageEnglish, "hyph_tiny.hyp", "abab-abab", 7, 5, "abab", "abab"},  // no second hyphen
      {kLanguageEnglish, "hyph_tiny.hyp", "ab", 1, 6, "", "ab"},
      {kLanguageGerman, "hyph_tiny_de.hyp", "Zucker", 4, 4, "Zuk", "ker"},
      {kLanguageDutch, "hyph_tiny_nl.hyp", "knie\xebn", 5, 6, "knie", "en"},
      {kLanguageDutch, "hyph_tiny_nl.hyp", "bacteri\xebn", 8, 6, "bacterie", "en"},
      {kLanguageDutch, "hyph_tiny_nl.hyp", "radiootje", 7, 4, "radio", "tje"},
  };
  for (const auto& c : cases) {
    // "abababab" has breaks after 1, 3, 5 and 7 letters. Position 5 takes the one after 5, and
    // position 4 falls back to the one after 3. Position 2 reaches just the one after the first
    // letter, which is poor: quality 4 refuses it and quality 6 takes it.
    use(c.language, c.link);
    // Both start as "x" to prove that the call writes them, also when one half is empty.
    std::string first = "x", rest = "x";
    int dictionary = -1;
    EXPECT_EQ(proxtop_hyphenate(c.word, &first, &rest, c.position, c.quality, &dictionary), 0) << c.word;
    // The halves are compared in Windows bytes: this call takes and gives text in code page 1252,
    // unlike the lower level functions in the next test, which work in the engine's code page.
    EXPECT_EQ(first, c.first) << c.word << " at " << c.position << " quality " << c.quality;
    EXPECT_EQ(rest, c.rest) << c.word << " at " << c.position << " quality " << c.quality;
  }
  // Qualities run from 4 to 6. One step outside on either side is refused with an error, and both
  // strings keep their old text.
  for (int quality : {3, 7}) {
    std::string first = "x", rest = "x";
    int dictionary = -1;
    EXPECT_EQ(proxtop_hyphenate("abababab", &first, &rest, 5, quality, &dictionary), kProxNullPointer);
    EXPECT_EQ(first + rest, "xx") << "nothing written";
  }
}

// Splitting can change letters, so the halves alone do not tell the word. "Schiffahrt" splits
// after its fifth letter into Schiff and fahrt with an f added, and the join needs the kind to
// take it out again. Capitals must survive as well: "ZUCKER" gives ZUK and KER.
TEST_F(Hyphenation, JoiningUndoesEverySplit) {
  const struct {
    const char* word;
    int at;
    int kind;
    const char* first;
    const char* rest;
  } cases[] = {
      {"abcd", 1, kKindPlain, "ab", "cd"},
      {"Zucker", 2, kKindCk, "Zuk", "ker"},
      {"ZUCKER", 2, kKindCk, "ZUK", "KER"},
      {"Schiffahrt", 4, kKindDoubled, "Schiff", "fahrt"},
      {"bacteri\xebn", 6, kKindDiaeresisAdded, "bacterie", "en"},
      {"BACTERI\xcbN", 6, kKindDiaeresisAdded, "BACTERIE", "EN"},
      {"knie\xebn", 3, kKindDiaeresisDropped, "knie", "en"},
      {"abeyz", 2, kKindEBecomesR, "abr", "yz"},
      {"radiootje", 5, kKindDropLetter, "radio", "tje"},
      {"abab-abab", 4, kKindHyphen, "abab", "abab"},
      {"col\xb7lecci\xf3", 3, kKindMiddleDot, "col", "lecci\xf3"},
  };
  for (const auto& c : cases) {
    const std::string word = to_engine(c.word);
    std::vector<unsigned char> marks(word.size() + 1, 0);
    // The index is that of the letter before the break. For the hyphen and the middle dot it is
    // the sign itself, which then appears in neither half.
    marks[static_cast<std::size_t>(c.at)] = mark_of(kBreak, c.kind);
    std::string first, rest;
    ASSERT_TRUE(prox_split_at(word.c_str(), marks.data(), c.at, &first, &rest)) << c.word;
    EXPECT_EQ(first, to_engine(c.first)) << c.word;
    EXPECT_EQ(rest, to_engine(c.rest)) << c.word;
    EXPECT_EQ(prox_join_split(first, rest, c.kind), word) << c.word;
  }
  const std::string word = "abcd";
  std::vector<unsigned char> marks(5, 0);
  std::string first, rest;
  EXPECT_FALSE(prox_split_at(word.c_str(), marks.data(), 1, &first, &rest)) << "no break there";
  // A mark on the last letter is no place to split, since nothing would follow it.
  marks[3] = kBreak;
  EXPECT_FALSE(prox_split_at(word.c_str(), marks.data(), 3, &first, &rest)) << "after the last letter";
  EXPECT_FALSE(prox_split_at(word.c_str(), marks.data(), -1, &first, &rest));
}

// A user dictionary and the fixture lexicon on the path for hyphenation.
class Syllables : public Hyphenation {
 protected:
  // The path holds plain pointers to the dictionary and the lexicon, so it is emptied before
  // either is closed. The base teardown follows because it counts the blocks still in use.
  void TearDown() override {
    prox_path_clear();
    prox_dict_close(dictionary_);
    lexicon_.reset();
    Hyphenation::TearDown();
  }
  std::unique_ptr<HunspellBackend> lexicon_;
  ProxDict* dictionary_ = nullptr;
};

// The sources are asked in turn: a word stored in the user dictionary answers with its own points,
// a word of the lexicon gets the pattern marks, and an unknown word gets them too. With no
// patterns at all the count is estimated from the length.
TEST_F(Syllables, ComeFromTheLexiconThePatternsOrTheLength) {
  use(kLanguageEnglish, "hyph_tiny.hyp");
  prox_path_clear();
  lexicon_ = HunspellBackend::open(fixture("suggest_tiny.lex").c_str(), kLanguageEnglish);
  ASSERT_NE(lexicon_, nullptr);
  dictionary_ = prox_dict_open(path("user.dct").string().c_str(), kDictCreate);
  ASSERT_NE(dictionary_, nullptr);
  ASSERT_EQ(prox_dict_insert("ananas", 1, dictionary_), 0);
  // The bytes 1 and 3 inside the word are its stored break points, two of them, which makes three
  // syllables. "ananas" above has none and therefore counts as one, although the patterns would
  // break it.
  ASSERT_EQ(prox_dict_insert("pa\x01pa\x03ya", 1, dictionary_), 0);
  prox_path_add(dictionary_, kPathDictionary, kPathChecking | kPathHyphenation, kLanguageEnglish, kIdUserDictionary);
  prox_path_add(lexicon_.get(), kPathLexicon, kPathChecking | kPathHyphenation, kLanguageEnglish, kIdMainLexicon);
  const struct {
    const char* word;
    int syllables;
  } cases[] = {
      {"banana", 3},   // the lexicon's word, its pattern marks
      {"ananas", 1},   // the user dictionary's word, stored without points
      {"papaya", 3},   // and one with two
      {"xanax", 2},    // unknown: the patterns
      {"cat", 1},
      {"sky", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(prox_syllable_count(c.word), c.syllables) << c.word;
  std::string first, rest;
  int dictionary = -1;
  // The dictionary knows the word and gives it no points, so nothing is split off even at the
  // lowest quality, and the dictionary is still named as the source.
  ASSERT_EQ(proxtop_hyphenate("ananas", &first, &rest, 4, 6, &dictionary), 0);
  EXPECT_EQ(dictionary, kIdUserDictionary);
  EXPECT_EQ(rest, "ananas");
  // The stored points are poor breaks.
  ASSERT_EQ(proxtop_hyphenate("Papaya", &first, &rest, 5, 6, &dictionary), 0);
  EXPECT_EQ(dictionary, kIdUserDictionary);
  // The capital P does not hide the stored "papaya", and the first half keeps the capital of the
  // text passed in.
  EXPECT_EQ(first + "|" + rest, "Papa|ya");
  // The same split at quality 4 finds nothing, because stored points count as poor.
  ASSERT_EQ(proxtop_hyphenate("Papaya", &first, &rest, 5, 4, &dictionary), 0);
  EXPECT_EQ(first + "|" + rest, "|Papaya");
  ASSERT_EQ(proxtop_hyphenate("banana", &first, &rest, 4, 6, &dictionary), 0);
  EXPECT_EQ(dictionary, 0) << "the patterns gave the breaks";
  EXPECT_EQ(first + "|" + rest, "bana|na");

  // Without patterns: one syllable per four letters, rounded up.
  ASSERT_EQ(open_language_record(kLanguageSpanish), 0);
  languages_.push_back(kLanguageSpanish);
  ASSERT_EQ(prox_activate_language(kLanguageSpanish), 0);
  // Nine letters need three groups of four, the last one partly filled; exactly four letters need
  // one.
  EXPECT_EQ(prox_syllable_count("abcdefghi"), 3);
  EXPECT_EQ(prox_syllable_count("abcd"), 1);
}

// In patterns-only mode the record gives every word the patterns' marks:
// the points a user dictionary stores with a word are passed over, and no
// dictionary is named.
TEST_F(Syllables, PatternsOnlyModePassesOverTheDictionaries) {
  use(kLanguageEnglish, "hyph_tiny.hyp");
  prox_path_clear();
  dictionary_ = prox_dict_open(path("user.dct").string().c_str(), kDictCreate);
  ASSERT_NE(dictionary_, nullptr);
  ASSERT_EQ(prox_dict_insert("ananas", 1, dictionary_), 0);
  prox_path_add(dictionary_, kPathDictionary, kPathChecking | kPathHyphenation, kLanguageEnglish, kIdUserDictionary);
  // The mode belongs to the hyphenation record, so it cannot be set before one is open.
  EXPECT_EQ(prox_set_hyphenation_mode(kHyphenatePatternsOnly), kProxNoData) << "no record";
  const std::string folder = path("lexicons").string();
  std::filesystem::create_directories(folder);
  engine_test::write_bytes(folder + "/eng.hyp", "QVHYP 1\nlanguage 1\nhyphen " + fixture("hyph_tiny.dic") + "\n");
  ASSERT_EQ(prox_open_hyphenation(kLanguageEnglish, folder.c_str(), false), 0);
  EXPECT_EQ(prox_hyphenation_mode(), kHyphenateLexiconFirst);
  // Asks for the raw pattern marks, which no dictionary can change. The check below makes sure
  // that the patterns break the word at all; otherwise both modes would give the same answer and
  // the test would prove nothing.
  const std::string patterns = pattern_marks("ananas");
  ASSERT_NE(patterns, "ananas") << "the patterns break the word";
  const struct {
    int mode;
    const char* split;
    int dictionary;
    int syllables;
  } cases[] = {
      {kHyphenateLexiconFirst, "|ananas", kIdUserDictionary, 1},
      {kHyphenatePatternsOnly, "ana|nas", 0, 3},
  };
  // With the lexicon first, the user's "ananas" without points stays whole and counts one
  // syllable. With patterns only, the same call gives "ana" and "nas", names dictionary 0 and
  // counts three.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    ASSERT_EQ(prox_set_hyphenation_mode(c.mode), 0);
    std::string first, rest;
    int dictionary = -1;
    ASSERT_EQ(proxtop_hyphenate("ananas", &first, &rest, 4, 6, &dictionary), 0);
    EXPECT_EQ(first + "|" + rest, c.split);
    EXPECT_EQ(dictionary, c.dictionary);
    EXPECT_EQ(prox_syllable_count("ananas"), c.syllables);
  }
  prox_close_hyphenation();
  // The mode goes with the record, and the default is back after closing.
  EXPECT_EQ(prox_hyphenation_mode(), kHyphenateLexiconFirst);
}

// The installed American patterns after the weighting rules, worked out
// once and checked by hand: "-" ordinary, "=" preferred, "~" poor.
TEST_F(Hyphenation, AmericanPatternsAfterTheWeightingRules) {
  const std::string patterns = "/usr/share/hyphen/hyph_en_US.dic";
  if (!std::filesystem::exists(patterns)) GTEST_SKIP() << "hyphen-en-us is not installed";
  // The link file is written to the test's own folder and points at the installed patterns, so the
  // real file is read where it lies.
  engine_test::write_bytes(path("eng.hyp"), "QVHYP 1\nlanguage 1\nhyphen " + patterns + "\n");
  ASSERT_EQ(open_language_record(kLanguageEnglish), 0);
  languages_.push_back(kLanguageEnglish);
  ASSERT_EQ(prox_activate_language(kLanguageEnglish), 0);
  ASSERT_EQ(prox_load_hyphenator(path("eng.hyp").string().c_str(), false), 0);
  // Nothing is on the path, so the marks come from the patterns and the weighting rules alone.
  prox_path_clear();
  const struct {
    const char* word;
    const char* graded;
  } cases[] = {
      {"cat", "cat"},
      {"table", "ta~ble"},
      {"hyphenation", "hy-phen-ation"},
      {"computer", "com-puter"},
      {"syllable", "syl=la~ble"},
      {"bottle", "bot=tle"},
      {"yesterday", "yes-ter-day"},
      {"beautiful", "beau-ti-ful"},
      {"possible", "pos=si~ble"},
      {"radio", "ra-dio"},
      {"idea", "idea"},
      {"rhythm", "rhythm"},
      {"well-known", "well-=known"},
      {"doesn't", "doesn't"},
      {"dictionary", "dic-tio-nary"},
      {"connection", "con=nec-tion"},
  };
  for (const auto& c : cases) {
    std::vector<unsigned char> marks(std::strlen(c.word) + 1, 0);
    int identifier = 0;
    // Unlike the raw pattern marks used earlier, these are already graded. In "syllable" the break
    // between the two l's becomes preferred and the one before "ble" poor, which is shown as
    // "syl=la~ble".
    ASSERT_EQ(prox_hyphenation_marks(c.word, marks.data(), &identifier), 0) << c.word;
    std::string shown;
    for (std::size_t i = 0; i < std::strlen(c.word); ++i) {
      shown += c.word[i];
      const int weight = marks[i] & kMarkWeight;
      // Just the weight is shown. A hyphen in the word is printed first and its mark after it,
      // which is why "well-known" comes out as "well-=known".
      if (weight) shown += weight == kBreak ? '-' : weight == kBreakPreferred ? '=' : '~';
    }
    EXPECT_EQ(shown, c.graded) << c.word;
  }
}

}  // namespace
