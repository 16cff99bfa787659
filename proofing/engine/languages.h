// The engine's seventeen languages: index (1 to 17; 0 means none), name,
// file stem and the names of the main lexicon and thesaurus files the
// editor opens for it.  Every per-language file is named from the stem
// (make_path.h).
#pragma once

constexpr int kProxLanguageCount = 17;

// Indexes the engine's rules test by number.
constexpr int kLanguageEnglish = 1;
constexpr int kLanguageGerman = 2;
constexpr int kLanguageFrench = 3;
constexpr int kLanguageSpanish = 4;
constexpr int kLanguageItalian = 5;
constexpr int kLanguageBritish = 6;
constexpr int kLanguageSwedish = 7;
constexpr int kLanguageDanish = 8;
constexpr int kLanguageNorwegian = 9;
constexpr int kLanguageDutch = 10;
constexpr int kLanguagePortuguese = 11;
constexpr int kLanguageBrazilian = 12;
constexpr int kLanguageCanadianFrench = 13;
constexpr int kLanguageSwissGerman = 14;
constexpr int kLanguageNynorsk = 15;
constexpr int kLanguageFinnish = 16;
constexpr int kLanguageCatalan = 17;

struct LanguageInfo {
  int index;
  const char* name;
  const char* stem;
  const char* lexicon;    // null: none
  const char* thesaurus;  // null: none
};

bool is_language_index(int language);
// The row of a language, or null outside 1 to 17.
const LanguageInfo* language_info(int language);
// The stem ("eng", "grm" ...), or null outside 1 to 17.
const char* language_stem(int language);
// The first language whose name, then the first whose stem, equals the
// text with the case of A to Z ignored (no other letter is folded); 0 for
// none or a null text.
int prox_language_from_name(const char* text);
