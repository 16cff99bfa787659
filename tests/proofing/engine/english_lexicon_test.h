// The fixture of the engine's tests over English as the editor opens it
// (the language open and active) with a fixture lexicon of English opened;
// the search path starts empty and is emptied again at the end.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine_test_support.h"
#include "proofing/engine/hunspell_backend.h"
#include "proofing/engine/language_records.h"
#include "proofing/engine/languages.h"
#include "proofing/engine/search_path.h"

namespace engine_test {

class EnglishLexiconTest : public EngineTest {
 protected:
  explicit EnglishLexiconTest(const char* lexicon) : lexicon_name_(lexicon) {}
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(open_language_record(kLanguageEnglish), 0);
    ASSERT_EQ(prox_activate_language(kLanguageEnglish), 0);
    prox_path_clear();
    lexicon_ = HunspellBackend::open(fixture(lexicon_name_).c_str(), kLanguageEnglish);
    ASSERT_NE(lexicon_, nullptr);
  }
  void TearDown() override {
    prox_path_clear();
    lexicon_.reset();
    release_language_record(kLanguageEnglish);
    EngineTest::TearDown();
  }
  // The lexicon on the path as the main lexicon, for checking and suggestions.
  void add_lexicon() {
    prox_path_add(lexicon_.get(), kPathLexicon, kPathChecking | kPathSuggestions, kLanguageEnglish, kIdMainLexicon);
  }

  const char* lexicon_name_;
  std::unique_ptr<HunspellBackend> lexicon_;
};

}  // namespace engine_test
