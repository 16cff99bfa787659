// The language call-backs: what differs between languages in the checks
// and in word detection, installed as a slot table when a language becomes
// current.  An empty slot answers 0.  Kept here are the analyses of words
// with apostrophes and hyphens, which judge words the lexicon refused, and
// the elision table and test of French, Canadian-French and Italian, which
// word detection asks.  Accent variants, compounds with their linking
// elements and clitic clusters are left to the Hunspell dictionaries'
// affix and compound rules.
#pragma once

#include "proofing/engine/search_path.h"

// A word that elides, in the engine's code page, with its code: French 1
// (before any vowel or mute h) or 2; Italian a bit set over the letters
// that may follow (elision_letter_bit).
struct ProxElision {
  const char* word;
  int code;
};

struct ProxLanguageSlots {
  ProxWordAnalysis apostrophe;  // also handed to the check (search_path.h)
  // The code of an elidable word (engine code page, any case), 0 when it
  // does not elide.
  int (*elision_code)(const char* word);
  // Whether the word must be elided after an elidable word of the code.
  bool (*elision_test)(int code, const char* word);
};

// Installs the language's slots (every slot empty outside 1 to 17).
void prox_install_language_slots(int language);
const ProxLanguageSlots& prox_language_slots();

// The analyses, by name, for the tests.  Each answers 16384 when the
// word's several parts are accepted, 8192 for one part, 0 when refused.
int english_apostrophe_analysis(const char* word);
int hyphenated_parts_analysis(const char* word);
int french_apostrophe_analysis(const char* word);
int italian_apostrophe_analysis(const char* word);
int spanish_apostrophe_analysis(const char* word);

int french_elision_code(const char* word);
int italian_elision_code(const char* word);
bool french_elision_test(int code, const char* word);
bool italian_elision_test(int code, const char* word);
