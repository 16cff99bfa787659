// Starting and stopping the linguistic engine for the editor.
//
// The set-up picks the language from `spell_checking_language`, opens that
// language's lexicon and thesaurus found on `system_dict_path`, and loads
// the stop lists, the user dictionary and the supplementary dictionaries
// the settings name.  Each part has a status: 0 when open and usable, 1
// when its file was not found or an earlier step failed, else the engine's
// code.  The statuses are set once and never retried, so a missing lexicon
// leaves spelling unavailable until the program ends; only the user
// dictionary may be replaced later.  Every engine call is followed by
// checkSpellEngineError (spell_error_reporter.h).
#pragma once

#include <string>

struct ProxDict;

struct SpellingState {
  int language = 1;
  int engineStatus = 1;
  int lexiconStatus = 1;
  int thesaurusStatus = 1;
  ProxDict* userDictionary = nullptr;
  // The file-name part of the user dictionary's path.
  std::string userDictionaryName;
  // "a, b" lists of what was loaded, kept for the life of the program.
  std::string loadedSupplementary;
  std::string loadedStopLists;
};

const SpellingState& spelling_state();

// 1 to 16 for a language value (ASCII case ignored), -1 for none.
int spellLanguageIndex(const char* value);
// The setting value of a language index, or null.
const char* spellLanguageName(int index);
// The language's file names: the scripts' choice, else the usual one;
// "" for a language without a thesaurus.
std::string spellLexiconFile(int index);
std::string spellThesaurusFile(int index);

// The whole start-up; raises when the stop-list table cannot be made and
// ends the program (exit code 1) when the user refuses to go on after an
// invalid language value.
void setUpSpelling();
void openSpellLexicon();
void openSpellThesaurus();
void loadStopLists();
void loadUserDictionarySetting();
void loadSupplementaryDictionaries();
// Replaces the loaded user dictionary by the file at `path` (full path);
// a file that cannot be opened leaves the old one.  Raises on an engine
// failure.
void setUserDictionary(const char* path);
void shutDownSpelling();

ProxDict* userDictionaryHandle();
bool isSpellingAvailable();
