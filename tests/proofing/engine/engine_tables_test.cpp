/*
 * Checks the lookup layer under the proofing engine: language names and records, the two code page
 * maps, the character tables, the input character map and path building. Most tests walk a table
 * of cases or a whole byte range and compare against literal values, so a changed table entry
 * shows up with the byte that broke. Character cases are written in Windows bytes and converted on
 * the way in and out. All tests run on one fixture that resets the error ring and faults and
 * compares the count of live engine blocks at the end, so whatever a test opens it must also
 * release.
 */
#include <cstring>
#include <string>

#include "engine_test_support.h"
#include "proofing/engine/engine_char_tables.h"
#include "proofing/engine/engine_charset.h"
#include "proofing/engine/language_records.h"
#include "proofing/engine/languages.h"
#include "proofing/engine/make_path.h"

namespace {

using engine_test::EngineTest;
using EngineTables = EngineTest;

// A name matches whole or by its three-letter stem. "brit" is neither and gives 0, and so does
// "british " because trailing blanks are not trimmed.
TEST_F(EngineTables, LanguageFromNameMatchesNamesThenStemsIgnoringAsciiCaseOnly) {
  struct Case {
    const char* text;
    int language;
  };
  const Case cases[] = {
      {"british", kLanguageBritish},
      {"brt", kLanguageBritish},
      {"BRITISH", kLanguageBritish},
      {"English", kLanguageEnglish},
      {"eng", kLanguageEnglish},
      {"canadian-french", kLanguageCanadianFrench},
      {"SGR", kLanguageSwissGerman},
      {"Catalan", kLanguageCatalan},
      {"ctl", kLanguageCatalan},
      {"AMERICAN", 0},  // a setting value, not an engine name
      {"brit", 0},
      {"british ", 0},
      {"", 0},
      // Only A to Z fold: a capital E with acute is no "e", in either case.
      {"\xC9NG", 0},
      {"\xE9ng", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(prox_language_from_name(c.text), c.language) << c.text;
  // Null is accepted and answers 0, the same as an unknown name.
  EXPECT_EQ(prox_language_from_name(nullptr), 0);
  EXPECT_STREQ(language_stem(kLanguageDutch), "dut");
  // 0 and 18 lie just outside the language numbers on either side, and both give null instead of
  // reading past the table.
  EXPECT_EQ(language_stem(0), nullptr);
  EXPECT_EQ(language_stem(18), nullptr);
  EXPECT_STREQ(language_info(kLanguageEnglish)->lexicon, "usa00.lex");
  // A language may lack a thesaurus, so callers must expect null in this field.
  EXPECT_EQ(language_info(kLanguageSwissGerman)->thesaurus, nullptr);
}

TEST_F(EngineTables, CodePageMapsAreInverseOnTheUpperHalf) {
  // Indexed by engine byte. 128 inputs that give 128 different results, all of them 128 or more,
  // must fill the whole upper half, which is what makes the map reversible.
  bool seen[256] = {};
  for (int w = 128; w < 256; ++w) {
    unsigned char e = engine_from_windows(static_cast<unsigned char>(w));
    EXPECT_GE(e, 128) << w;
    EXPECT_FALSE(seen[e]) << "two Windows bytes give engine " << int(e);
    seen[e] = true;
    EXPECT_EQ(windows_from_engine(e), w);
  }
  EXPECT_EQ(engine_from_windows(196), kEngineCapitalADiaeresis);
  EXPECT_EQ(engine_from_windows(223), kEngineSharpS);
  EXPECT_EQ(engine_from_windows(214), kEngineCapitalODiaeresis);
  EXPECT_EQ(engine_from_windows(220), kEngineCapitalUDiaeresis);
  EXPECT_EQ(engine_from_windows(183), kEngineMiddleDot);
  // The lower half is ASCII in both code pages and passes through unchanged.
  for (int c = 0; c < 128; ++c) EXPECT_EQ(engine_from_windows(static_cast<unsigned char>(c)), c);

  char out[8];
  // The literal is split because a hex escape takes every hex digit that follows: "\xDFe" would be
  // read as one number. The source has six bytes, and four are converted and then ended with a
  // NUL.
  to_engine_charset(out, "\xC4Wa\xDF" "e\xE9", 4);  // stops after n bytes
  EXPECT_STREQ(out, "\x8EWa\xE1");
  to_engine_charset(out, "ab", 6);  // and at NUL
  EXPECT_STREQ(out, "ab");
  char text[] = "\x8E" "b\xE1";
  // Converts in place, which works because one byte always becomes one byte.
  from_engine_charset(text);
  EXPECT_STREQ(text, "\xC4" "b\xDF");
}

TEST_F(EngineTables, CharacterTablesClassifyAndMapTheEnginesLetters) {
  struct Case {
    unsigned char windows;
    unsigned char char_class;
    unsigned char lower;  // Windows bytes
    unsigned char upper;
    char base;
  };
  const Case cases[] = {
      {'A', kCharUpper | kCharHex, 'a', 'A', 'A'},
      {'g', kCharLower, 'g', 'G', 'g'},
      {'7', kCharDigit, '7', '7', '7'},
      {'\'', kCharWordMark, '\'', '\'', '\''},
      {'-', kCharWordMark, '-', '-', '-'},
      {'.', kCharWordMark, '.', '.', '.'},
      {' ', kCharPunctuation, ' ', ' ', ' '},
      {',', kCharPunctuation, ',', ',', ','},
      {0xC7, kCharUpper, 0xE7, 0xC7, 'C'},   // C cedilla
      {0xFC, kCharLower, 0xFC, 0xDC, 'u'},   // u diaeresis
      {0xE9, kCharLower, 0xE9, 0xC9, 'e'},
      {0xC4, kCharUpper, 0xE4, 0xC4, 'A'},
      {0xFF, kCharLower, 0xFF, 0x9F, 'y'},   // y diaeresis and its capital at 159
      {0x8A, kCharUpper, 0x9A, 0x8A, 'S'},   // S caron
      {0xDF, kCharCaseless, 0xDF, 0xDF, '\0'},
      {0x83, kCharCaseless, 0x83, 0x83, '\0'},
      {0xC6, kCharUpper, 0xE6, 0xC6, '\0'},  // AE keeps itself
      {0xB7, kCharWordMark, 0xB7, 0xB7, '\0'},
      {0xBF, kCharPunctuation, 0xBF, 0xBF, '\0'},
      {0xAB, kCharPunctuation, 0xAB, 0xAB, '\0'},
      {0xAD, kCharPunctuation, 0xAD, 0xAD, '\0'},
      {0xB0, kCharPunctuation, 0xB0, 0xB0, '\0'},
      {0xD7, 0, 0xD7, 0xD7, '\0'},           // the multiplication sign is no letter
  };
  // Each case goes through the engine's code page: 0xC4 becomes 0x8E, is lowered there, and is
  // mapped back to 0xE4 for the comparison.
  for (const Case& c : cases) {
    unsigned char e = engine_from_windows(c.windows);
    EXPECT_EQ(engine_char_class(e), c.char_class) << int(c.windows);
    EXPECT_EQ(windows_from_engine(engine_lower(e)), c.lower) << int(c.windows);
    EXPECT_EQ(windows_from_engine(engine_upper(e)), c.upper) << int(c.windows);
    // A base of '\0' in the table means that the character has no plain letter under it and must
    // come back as itself, as AE does.
    unsigned char base = c.base ? static_cast<unsigned char>(c.base) : c.windows;
    EXPECT_EQ(windows_from_engine(engine_base_letter(e)), base) << int(c.windows);
  }
  // The same lookup asked directly in engine bytes, without the code page maps in between: 142 is
  // 0x8E, the capital A with diaeresis.
  EXPECT_EQ(engine_base_letter(128), 'C');
  EXPECT_EQ(engine_base_letter(129), 'u');
  EXPECT_EQ(engine_base_letter(130), 'e');
  EXPECT_EQ(engine_base_letter(142), 'A');
  // Case maps pair up: every letter's partner maps back.
  for (int c = 0; c < 256; ++c) {
    auto e = static_cast<unsigned char>(c);
    // Tested as a bit, since a class can combine several: 'A' is both upper case and a hex digit.
    if (engine_char_class(e) & kCharUpper) {
      EXPECT_EQ(engine_upper(engine_lower(e)), e) << c;
    }
    if (engine_char_class(e) & kCharLower) {
      EXPECT_EQ(engine_lower(engine_upper(e)), e) << c;
    }
  }
}

// The map is indexed by Windows byte and gives engine bytes. Tab, line feed and carriage return
// become blanks, other controls become 127, and 0 stays 0 so that the end of a string survives.
TEST_F(EngineTables, InputCharacterMapBlanksLineEndsAndSkipsControls) {
  // There is no map until it is built, and none again after it is freed.
  EXPECT_EQ(prox_input_char_map(), nullptr);
  ASSERT_EQ(prox_build_input_char_map(), 0);
  const unsigned char* map = prox_input_char_map();
  EXPECT_EQ(map[0], 0);
  EXPECT_EQ(map[9], ' ');
  EXPECT_EQ(map[10], ' ');
  EXPECT_EQ(map[13], ' ');
  EXPECT_EQ(map[1], 127);
  EXPECT_EQ(map[31], 127);
  EXPECT_EQ(map[120], 'x');
  EXPECT_EQ(map[127], 127);
  EXPECT_EQ(map[196], kEngineCapitalADiaeresis);
  prox_free_input_char_map();
  EXPECT_EQ(prox_input_char_map(), nullptr);
  // Makes the build's first allocation fail. The build then answers -1 and leaves the reason as
  // the last system failure.
  prox_fail_nth(ProxFault::allocation, 1);
  EXPECT_EQ(prox_build_input_char_map(), -1);
  EXPECT_EQ(prox_last_system_failure(), kProxAllocFailed);
}

TEST_F(EngineTables, MakePathTakes255BytesAndRefuses256) {
  char out[kProxPathSize];
  const std::string folder = "/lexicons/";
  // The folder has 10 bytes and the extension 4, so 241 letters bring the path to exactly 255.
  std::string stem(255 - folder.size() - 4, 's');
  ASSERT_EQ(make_path(out, folder.c_str(), stem.c_str(), nullptr, ".env"), 0);
  EXPECT_EQ(std::strlen(out), 255u);
  EXPECT_EQ(std::string(out), folder + stem + ".env");
  EXPECT_EQ(prox_status(), 0);

  // One more letter makes 256. The call fails, leaves an empty string instead of a cut path, and
  // pushes its error under the top module.
  stem += 's';
  EXPECT_EQ(make_path(out, folder.c_str(), stem.c_str(), nullptr, ".env"), -1);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(prox_error_code(0), kProxTooLong);
  EXPECT_EQ(prox_error_module(0), kModTop);
  EXPECT_EQ(make_path(out, std::string(256, 'a').c_str(), nullptr, nullptr, nullptr), -1);
  // Null pieces are skipped, so a path can be built without a folder.
  ASSERT_EQ(make_path(out, nullptr, "eng", "16", ".clx"), 0);
  EXPECT_STREQ(out, "eng16.clx");
}

TEST_F(EngineTables, LanguageRecordsCountOpensAndHoldTheCache) {
  // German is a valid number but has no open record, which is a different error from the numbers 0
  // and 18 below.
  EXPECT_EQ(make_language_current(kLanguageGerman), kProxNoData);
  EXPECT_EQ(prox_error_module(0), kModTop);
  EXPECT_EQ(open_language_record(18), kProxBounds);
  EXPECT_EQ(make_language_current(0), kProxBounds);

  ASSERT_EQ(open_language_record(kLanguageGerman), 0);
  EXPECT_EQ(prox_cache_entry_count(), kProxDefaultCacheEntries) << "the first record makes the cache";
  ASSERT_EQ(open_language_record(kLanguageGerman), 0);
  ASSERT_EQ(open_language_record(kLanguageFrench), 0);
  EXPECT_EQ(language_open_count(kLanguageGerman), 2);
  EXPECT_EQ(make_language_current(kLanguageGerman), 0);
  EXPECT_EQ(current_language(), kLanguageGerman);
  // Opened twice, so the first release only lowers the count. The second closes the record and, as
  // German was current, leaves no current language.
  EXPECT_EQ(release_language_record(kLanguageGerman), 0);
  EXPECT_EQ(make_language_current(kLanguageGerman), 0) << "still open once";
  EXPECT_EQ(release_language_record(kLanguageGerman), 0);
  EXPECT_EQ(current_language(), 0);
  EXPECT_EQ(make_language_current(kLanguageGerman), kProxNoData);
  EXPECT_EQ(prox_cache_entry_count(), kProxDefaultCacheEntries) << "French still holds it";
  EXPECT_EQ(release_language_record(kLanguageFrench), 0);
  // The cache belongs to all open records together and goes with the last one.
  EXPECT_EQ(prox_cache_entry_count(), 0);
  EXPECT_EQ(release_language_record(kLanguageFrench), kProxNoData);

  // The first record also makes the cache, so a failed allocation there is reported under the
  // cache module and the language must stay unopened.
  prox_fail_nth(ProxFault::allocation, 1);
  EXPECT_EQ(open_language_record(kLanguageItalian), kProxAllocFailed);
  EXPECT_EQ(prox_error_module(0), kModCache);
  EXPECT_EQ(language_open_count(kLanguageItalian), 0);
}

}  // namespace
