/*
 * Checks the writer and the reader of detection environment files against one small French
 * example, kept both as a recipe and as its exact bytes. The writer must turn the recipe into
 * those bytes and the reader must accept them; the other tests change one part of the recipe, the
 * header or the body and expect a refusal. Damage is placed by offset: 4 header bytes, 24 bytes of
 * counts and sizes for six lists, strings from 28, separators at 55 and 56. Whoever changes the
 * example must work out these offsets again. A record that was read belongs to the caller, who
 * frees it with free_detection_environment.
 */
#include <cstdio>
#include <set>
#include <string>

#include "engine_test_support.h"
#include "proofing/engine/detection_environment.h"
#include "proofing/engine/languages.h"

namespace {

using engine_test::EngineTest;
using engine_test::read_bytes;
using engine_test::write_bytes;

// A small French environment, written as a person would: entries in
// reading order, unsorted.
EnvRecipe french_recipe() {
  // An entry without a second value has flags 0. Suffixes and endings are written here as they are
  // read; reversing them is the writer's work, so "-je" becomes "ej-" in the file.
  EnvRecipe recipe;
  recipe.language = kLanguageFrench;
  recipe.lists[kEnvWordPrefixes] = {{"l'"}, {"d'"}};
  recipe.lists[kEnvWordSuffixes] = {{"-je"}};
  recipe.lists[kEnvTokenPrefixes] = {{"("}};
  recipe.lists[kEnvTokenEndings] = {{".", kEnvEndsSentence}, {","}};
  recipe.lists[kEnvNumberPrefixes] = {{"\xC9"}};  // the euro sign in the engine's code page
  recipe.lists[kEnvNumberSuffixes] = {{"%", kEnvApart}, {"km"}};
  recipe.decimal_separator = ',';
  recipe.group_separator = '.';
  return recipe;
}

// Its bytes: sorted lists, reversed lists 2, 4 and 5, flag bytes on 4 and 6.
const std::string kFrenchImage = std::string(
    "\x05\x03" "DT"
    "\x02\x00\x06\x00"  // word prefixes: 2 in 6 bytes
    "\x01\x00\x04\x00"  // word suffixes
    "\x01\x00\x02\x00"  // token prefixes
    "\x02\x00\x06\x00"  // token endings
    "\x01\x00\x02\x00"  // number prefixes
    "\x02\x00\x07\x00"  // number suffixes
    "d'\0l'\0"
    "ej-\0"
    "(\0"
    "\x80,\0\x81.\0"
    "\xC9\0"
    "\x84%\0\x80km\0"
    ",.", 57);

class DetectionEnvironmentTest : public EngineTest {
 protected:
  // Writes the bytes and reads them for the language; the status.
  int read(const std::string& bytes, int language, ::DetectionEnvironment** out) {
    // The reader takes a path, so the bytes go through a file, which each call overwrites.
    write_bytes(path("frn.env"), bytes);
    return read_detection_environment(path("frn.env").c_str(), language, out);
  }
};
// The suite's name; the engine's record is ::DetectionEnvironment here.
using DetectionEnvironment = DetectionEnvironmentTest;
// Gives the stored form: reversed in the lists that are reversed, and with the flag byte in front
// in lists 4 and 6. It therefore suits only the lists without flags.
std::string entry(const ::DetectionEnvironment& environment, int list, int i) {
  return reinterpret_cast<const char*>(environment.lists[list][i]);
}

TEST_F(DetectionEnvironment, WritesTheGoldenImageAndReadsItBack) {
  std::string bytes, error;
  ASSERT_TRUE(encode_detection_environment(french_recipe(), &bytes, &error)) << error;
  EXPECT_EQ(bytes, kFrenchImage);

  ::DetectionEnvironment* environment = nullptr;
  ASSERT_EQ(read(bytes, kLanguageFrench, &environment), 0);
  ASSERT_NE(environment, nullptr);
  EXPECT_EQ(environment->language, kLanguageFrench);
  // The counts stand in the order of the list numbers, which is also their order in the file.
  const int counts[] = {2, 1, 1, 2, 1, 2};
  for (int list = 0; list < kEnvListCount; ++list) EXPECT_EQ(environment->counts[list], counts[list]);
  EXPECT_EQ(entry(*environment, kEnvWordPrefixes, 1), "l'");
  EXPECT_EQ(entry(*environment, kEnvWordSuffixes, 0), "ej-");
  // Sorting puts "," before ".", so the full stop is entry 1 although the recipe names it first.
  // Flag bytes take no part in the order: "%" with \x84 stands before "km" with \x80.
  const unsigned char* full_stop = environment->lists[kEnvTokenEndings][1];
  EXPECT_EQ(env_entry_flags(full_stop), kEnvEndsSentence);
  // The key begins after the flag byte in this list, which is why env_entry_key needs the list
  // number.
  EXPECT_STREQ(reinterpret_cast<const char*>(env_entry_key(kEnvTokenEndings, full_stop)), ".");
  // The stored byte is \x80, the mark alone. The mark is not reported as a flag, so the answer is
  // 0.
  EXPECT_EQ(env_entry_flags(environment->lists[kEnvNumberSuffixes][1]), 0u);
  EXPECT_EQ(environment->decimal_separator, ',');
  EXPECT_EQ(environment->group_separator, '.');
  free_detection_environment(environment);
}

TEST_F(DetectionEnvironment, WriterRefusesWhatTheReaderWould) {
  struct Case {
    const char* what;
    void (*change)(EnvRecipe&);
  };
  // Each case makes one change to a valid recipe. The repeated "," has other flags than the first
  // and is still refused, so the text alone decides what counts as a repeat.
  const Case cases[] = {
      {"empty entry", [](EnvRecipe& r) { r.lists[kEnvTokenPrefixes].push_back({""}); }},
      {"repeat", [](EnvRecipe& r) { r.lists[kEnvWordPrefixes].push_back({"d'"}); }},
      {"repeat with other flags", [](EnvRecipe& r) { r.lists[kEnvTokenEndings].push_back({",", kEnvEndsSentence}); }},
      {"flags on an unflagged list", [](EnvRecipe& r) { r.lists[kEnvWordPrefixes][0].flags = 1; }},
      {"equal separators", [](EnvRecipe& r) { r.group_separator = ','; }},
      {"no separator", [](EnvRecipe& r) { r.decimal_separator = 0; }},
      {"language 0", [](EnvRecipe& r) { r.language = 0; }},
  };
  for (const Case& c : cases) {
    // A new recipe for each case, so that no earlier change can be the cause of the refusal.
    EnvRecipe recipe = french_recipe();
    c.change(recipe);
    std::string bytes, error;
    EXPECT_FALSE(encode_detection_environment(recipe, &bytes, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST_F(DetectionEnvironment, ChecksMagicFirstThenFormatThenLanguage) {
  struct Case {
    const char* what;
    std::string header;
    int language;
    int code;
  };
  // The first byte is the format, the second the language, then come the two letters of the magic.
  // The literals are split before the letters because D is a hexadecimal digit and would otherwise
  // join the escape. Where two things are wrong, the code tells which was checked first: format 6
  // with language 2 gives kProxBadVersion, not kProxWrongLanguage.
  const Case cases[] = {
      {"DT with format 4", std::string("\x04\x03" "DT", 4), kLanguageFrench, kProxBadVersion},
      {"wrong magic and format", std::string("\x04\x03" "TD", 4), kLanguageFrench, kProxWrongType},
      {"wrong magic, right format", std::string("\x05\x03" "PH", 4), kLanguageFrench, kProxWrongType},
      {"wrong format and language", std::string("\x06\x02" "DT", 4), kLanguageFrench, kProxBadVersion},
      {"another language", std::string("\x05\x02" "DT", 4), kLanguageFrench, kProxWrongLanguage},
      {"any language asked", std::string("\x05\x02" "DT", 4), -1, 0},
  };
  for (const Case& c : cases) {
    ::DetectionEnvironment* environment = nullptr;
    // The valid body follows every header, so only the header can decide.
    int status = read(c.header + kFrenchImage.substr(4), c.language, &environment);
    EXPECT_EQ(status, c.code) << c.what;
    if (c.code) {
      EXPECT_EQ(prox_error_module(0), kModDetect) << c.what;
      EXPECT_EQ(environment, nullptr) << c.what;
    } else {
      ASSERT_NE(environment, nullptr);
      EXPECT_EQ(environment->language, kLanguageGerman) << c.what;
    }
    // Reached with a null pointer in the refused cases.
    free_detection_environment(environment);
  }
}

TEST_F(DetectionEnvironment, RefusesEveryTruncationAndDamagedSizes) {
  for (std::size_t n = 0; n < kFrenchImage.size(); ++n) {
    ::DetectionEnvironment* environment = nullptr;
    int status = read(kFrenchImage.substr(0, n), kLanguageFrench, &environment);
    // Below 28 bytes the header or the table of sizes cannot be read whole. From 28 on the table
    // is there, but its sizes no longer agree with the length of the file, which makes it a file
    // of the wrong type.
    int want = n < 4 + 24 ? kProxReadFailed : kProxWrongType;
    EXPECT_EQ(status, want) << n << " bytes";
    EXPECT_EQ(environment, nullptr);
  }
  auto damaged = [](std::size_t at, char byte) {
    std::string bytes = kFrenchImage;
    bytes[at] = byte;
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Each list has two bytes of count, then two of size, low byte first: 4 + 2 is the low size byte
  // of the first list and 4 + 4 + 2 that of the second. At 28 "d'" becomes "m'", which sorts after
  // "l'"; 28 + 3 is the l of "l'"; 28 + 6 + 4 + 2 is the first flag byte, after three lists of 6,
  // 4 and 2 bytes.
  const Case cases[] = {
      {"a size past the file", damaged(4 + 2, '\x7F')},
      {"a list's size too small for its strings", damaged(4 + 2, '\x05')},
      {"a list's size larger than its strings", damaged(4 + 4 + 2, '\x05')},
      {"a count larger than the strings", damaged(4, '\x03')},
      {"a count smaller than the strings", damaged(4, '\x01')},
      {"an unsorted list", damaged(28, 'm')},
      {"an empty entry", damaged(28 + 3, '\0')},
      {"a flag byte without its mark", damaged(28 + 6 + 4 + 2, '\x01')},
      {"no decimal separator", damaged(55, '\0')},
      {"equal separators", damaged(56, ',')},
      {"huge sizes", std::string("\x05\x03" "DT", 4) + std::string(24, '\xFF')},
  };
  for (const Case& c : cases) {
    ::DetectionEnvironment* environment = nullptr;
    EXPECT_EQ(read(c.bytes, kLanguageFrench, &environment), kProxWrongType) << c.what;
    EXPECT_EQ(environment, nullptr) << c.what;
  }
  ::DetectionEnvironment* environment = nullptr;
  EXPECT_EQ(read_detection_environment(path("none.env").c_str(), kLanguageFrench, &environment), kProxOpenFailed);
  EXPECT_EQ(prox_error_module(0), kModDetect);
}

// Failing the nth allocation, read or seek gives the layer's code in
// module L and keeps nothing; the run that no longer reaches the fault
// reads the file.
TEST_F(DetectionEnvironment, FaultLoopKeepsNothingHalfRead) {
  write_bytes(path("frn.env"), kFrenchImage);
  for (const engine_test::FileFault& kind : engine_test::kFileFaults) {
    // Unlike the cache, the reader has no way round a failure: each fault that fires must end in
    // an error, with the pointer still null and no engine block kept.
    for (long n = 1;; ++n) {
      ::DetectionEnvironment* environment = nullptr;
      prox_fail_nth(kind.fault, n);
      int status = read_detection_environment(path("frn.env").c_str(), kLanguageFrench, &environment);
      // Asked before the faults are cleared, since this answer decides whether the loop ends.
      bool fired = prox_fault_fired(kind.fault);
      prox_clear_faults();
      if (!fired) {
        EXPECT_EQ(status, 0);
        ASSERT_NE(environment, nullptr);
        free_detection_environment(environment);
        break;
      }
      EXPECT_EQ(environment, nullptr) << n;
      EXPECT_TRUE(kind.codes.count(status)) << n << ": " << status;
      EXPECT_EQ(prox_error_module(0), kModDetect) << n;
      EXPECT_EQ(prox_live_blocks(), blocks_at_start_) << n;
    }
  }
}

}  // namespace
