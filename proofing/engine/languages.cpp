/*
 * Keeps one fixed row per language and finds it by index or by text. The other lookups go through
 * is_language_index or walk the table, so no index outside the range reaches it.
 */
#include "proofing/engine/languages.h"

namespace {

// Rows must stand in index order, because language_info takes row N - 1 for index N: 13 reads the
// thirteenth row.
const LanguageInfo kLanguages[kProxLanguageCount] = {
    {kLanguageEnglish, "English", "eng", "usa00.lex", "usa91rcf.ths"},
    {kLanguageGerman, "German", "grm", "grm25.lex", "grm92.ths"},
    {kLanguageFrench, "French", "frn", "frn21.lex", "frn93.ths"},
    {kLanguageSpanish, "Spanish", "spn", "spn24.lex", "spn62rc8.ths"},
    {kLanguageItalian, "Italian", "itl", "itl26.lex", "itl61rc0.ths"},
    {kLanguageBritish, "British", "brt", "brt04.lex", "brt55rc0.ths"},
    {kLanguageSwedish, "Swedish", "swd", "swd42.lex", "swd58rca.ths"},
    {kLanguageDanish, "Danish", "dan", "dan45.lex", "dan63rc0.ths"},
    {kLanguageNorwegian, "Norwegian", "nrw", "nrw38.lex", "nrw56rc9.ths"},
    {kLanguageDutch, "Dutch", "dut", "dut31.lex", "dut57rc0.ths"},
    {kLanguagePortuguese, "Portuguese", "prt", "prt39.lex", nullptr},
    {kLanguageBrazilian, "Brazilian", "brz", "brz40.lex", nullptr},
    {kLanguageCanadianFrench, "Canadian-French", "cfr", "cfr48.lex", "cfr95.ths"},
    {kLanguageSwissGerman, "Swiss-German", "sgr", "sgr46.lex", nullptr},
    {kLanguageNynorsk, "Nynorsk", "nyn", "nyn47.lex", nullptr},
    {kLanguageFinnish, "Finnish", "fin", "fin49.lex", nullptr},
    {kLanguageCatalan, "Catalan", "ctl", nullptr, nullptr},
};

unsigned char fold_ascii(unsigned char c) { return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c; }

// Texts of different length differ at the shorter one's terminator, so neither is read past its
// end.
bool equal_ignoring_ascii_case(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (fold_ascii(static_cast<unsigned char>(*a)) != fold_ascii(static_cast<unsigned char>(*b))) return false;
    if (!*a) return true;
  }
}

}  // namespace

bool is_language_index(int language) { return language >= 1 && language <= kProxLanguageCount; }

const LanguageInfo* language_info(int language) {
  return is_language_index(language) ? &kLanguages[language - 1] : nullptr;
}

const char* language_stem(int language) {
  const LanguageInfo* info = language_info(language);
  return info ? info->stem : nullptr;
}

// The names are all tried before the stems, so a name in a late row beats a stem in an early one.
// "FRN" matches no name and gives 3 in the second pass; an empty text gives 0.
int prox_language_from_name(const char* text) {
  if (!text) return 0;
  for (const LanguageInfo& info : kLanguages)
    if (equal_ignoring_ascii_case(text, info.name)) return info.index;
  for (const LanguageInfo& info : kLanguages)
    if (equal_ignoring_ascii_case(text, info.stem)) return info.index;
  return 0;
}
