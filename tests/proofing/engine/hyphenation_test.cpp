#include <cstdio>
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "proofing/engine/engine_charset.h"
#include "proofing/engine/error_ring.h"
#include "proofing/engine/hyphenation.h"
#include "proofing/engine/hyphenator.h"
#include "proofing/engine/language_records.h"
#include "proofing/engine/languages.h"
#include "proofing/engine/search_path.h"
#include "qv_test_paths.h"

namespace {

using engine_test::EngineTest;

const std::string kFixtures = std::string(QV_SOURCE_DIR) + "/tests/fixtures/proofing";

std::string engine(const std::string& windows) {
  std::string out(windows.size() + 1, '\0');
  to_engine_charset(out.data(), windows.c_str(), windows.size());
  out.resize(windows.size());
  return out;
}

// The word (code page 1252) with its marks: "-" after a letter of an
// ordinary plain break, "[KW]" (kind and weight) after any other mark.
std::string shown(const std::string& windows, const std::vector<unsigned char>& marks) {
  std::string out;
  for (std::size_t i = 0; i < windows.size(); ++i) {
    out += windows[i];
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
    if (language_open_count(language) == 0) {
      ASSERT_EQ(open_language_record(language), 0);
      languages_.push_back(language);
    }
    ASSERT_EQ(prox_activate_language(language), 0);
    if (!prox_current_hyphenator()) {
      ASSERT_EQ(prox_load_hyphenator((kFixtures + "/" + link_name).c_str(), false), 0);
    }
  }
  static std::string pattern_marks(const std::string& windows) {
    std::vector<unsigned char> marks(windows.size() + 1, 0xEE);
    EXPECT_EQ(hyphenate_word(engine(windows).c_str(), marks.data()), 1) << windows;
    return shown(windows, marks);
  }
  std::vector<int> languages_;
};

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
  EXPECT_EQ(pattern_marks("ab'abab"), "ab'aba-b");
}

TEST_F(Hyphenation, WordsTooLongOrWithoutPatternsGetNoMarks) {
  use(kLanguageEnglish, "hyph_tiny.hyp");
  const std::string longest(31, 'a');
  std::vector<unsigned char> marks(40, 0xEE);
  EXPECT_EQ(hyphenate_word((longest + "b").c_str(), marks.data()), 0);
  EXPECT_EQ(prox_error_code(0), kProxTooLong);
  EXPECT_EQ(marks[0], 0);
  EXPECT_EQ(hyphenate_word((longest.substr(1) + "b").c_str(), marks.data()), 1);
  EXPECT_EQ(marks[29], kBreak);

  ASSERT_EQ(open_language_record(kLanguageSpanish), 0);
  languages_.push_back(kLanguageSpanish);
  ASSERT_EQ(prox_activate_language(kLanguageSpanish), 0);
  marks.assign(40, 0xEE);
  EXPECT_EQ(hyphenate_word("abab", marks.data()), 0);
  EXPECT_EQ(prox_error_code(0), kProxNoData);
  EXPECT_EQ(marks[0], 0);
}

TEST_F(Hyphenation, HyphenatorsAreCountedPerLanguage) {
  use(kLanguageEnglish, "hyph_tiny.hyp");
  ProxHyphenator* first = prox_current_hyphenator();
  const std::string link = kFixtures + "/hyph_tiny.hyp";
  ASSERT_EQ(prox_load_hyphenator(link.c_str(), false), 0);
  EXPECT_EQ(prox_current_hyphenator(), first) << "the loaded one is shared";
  prox_release_hyphenator();
  EXPECT_EQ(prox_current_hyphenator(), first) << "still held once";
  // A hyphenator of another language is refused.
  ProxHyphenator* german = open_standalone_hyphenator((kFixtures + "/hyph_tiny_de.hyp").c_str(), kLanguageGerman);
  ASSERT_NE(german, nullptr);
  EXPECT_EQ(prox_set_hyphenator(german), kProxWrongLanguage);
  EXPECT_EQ(prox_set_hyphenator(nullptr), kProxNullPointer);
  free_standalone_hyphenator(german);
  // A link file of another language is refused by the reader.
  EXPECT_EQ(prox_load_hyphenator((kFixtures + "/hyph_tiny_de.hyp").c_str(), true), kProxWrongLanguage);
}

TEST_F(Hyphenation, TheRecordLoadsTheLanguagesPatternsFromItsFolder) {
  ASSERT_EQ(open_language_record(kLanguageEnglish), 0);
  languages_.push_back(kLanguageEnglish);
  // The folder holds "eng.hyp" pointing at the fixture patterns.
  const std::string folder = path("lexicons").string();
  std::filesystem::create_directories(folder);
  engine_test::write_bytes(folder + "/eng.hyp", "QVHYP 1\nlanguage 1\nhyphen " + kFixtures + "/hyph_tiny.dic\n");
  EXPECT_EQ(prox_open_hyphenation(kProxLanguageCount + 1, folder.c_str(), true), kProxBounds);
  ASSERT_EQ(prox_open_hyphenation(kLanguageEnglish, folder.c_str(), true), 0);
  EXPECT_EQ(prox_open_hyphenation(kLanguageEnglish, folder.c_str(), true), kProxFull);
  EXPECT_EQ(pattern_marks("abab"), "a-ba-b");
  prox_close_hyphenation();
  EXPECT_EQ(prox_current_hyphenator(), nullptr);
  // Without a link file the language has no patterns.
  std::filesystem::remove(folder + "/eng.hyp");
  ASSERT_EQ(prox_open_hyphenation(kLanguageEnglish, folder.c_str(), true), 0);
  std::vector<unsigned char> marks(8);
  EXPECT_EQ(hyphenate_word("abab", marks.data()), 0);
  prox_close_hyphenation();
}

}  // namespace
