/*
 * Keeps two file names for each language in one table that lives as long as the program. Setters
 * and getters share a single range test, so an index outside the range never reaches the array.
 */
#include "proofing/language_files.h"

#include <array>

namespace language_files {
namespace {

struct LanguageFiles {
  std::string systemDictionary;
  std::string thesaurus;
};

// A local static is built at first use, whichever caller comes first.
std::array<LanguageFiles, kLastLanguage>& table() {
  static std::array<LanguageFiles, kLastLanguage> languages;
  return languages;
}

bool in_range(int language) { return language >= kFirstLanguage && language <= kLastLanguage; }

}  // namespace

bool setSystemDictionary(int language, const char* name) {
  if (!in_range(language)) return false;
  // Language 1 is slot 0 and language 17 is slot 16; a null name clears the entry.
  table()[language - 1].systemDictionary = name ? name : "";
  return true;
}

bool setThesaurus(int language, const char* name) {
  if (!in_range(language)) return false;
  table()[language - 1].thesaurus = name ? name : "";
  return true;
}

std::string systemDictionary(int language) {
  return in_range(language) ? table()[language - 1].systemDictionary : std::string();
}

std::string thesaurus(int language) { return in_range(language) ? table()[language - 1].thesaurus : std::string(); }

}  // namespace language_files
