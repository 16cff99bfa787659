// The file names of the linguistic engine's languages, numbered 1 to 17:
// each language's system dictionary and thesaurus.  Scripts set them (the
// "SGMLPrim" module) before the spelling set-up reads them; they live until
// changed again or the program ends and are never written back.
#pragma once

#include <string>

namespace language_files {

constexpr int kFirstLanguage = 1;
constexpr int kLastLanguage = 17;

// False (and nothing kept) for an index outside 1 to 17.
bool setSystemDictionary(int language, const char* name);
bool setThesaurus(int language, const char* name);
// "" for a language never set or outside the range.
std::string systemDictionary(int language);
std::string thesaurus(int language);

}  // namespace language_files
