// What suggestion preparation sets aside from a word before corrections
// are sought for the rest, to be put back on each correction: the elided
// prefix of French, Canadian-French and Italian ("l'", "qu'", "dell'"), and
// Catalan's elided prefixes and enclitic endings ("d'", "-me-la", "'ls").
// Only the word itself is corrected: "l'homnme" is offered "l'homme".
#pragma once

#include <string>

struct SuggestionAffixes {
  std::string prefix;  // put back in front
  std::string ending;  // appended (Catalan)
};

// The part of the word (engine code page) to correct, with what was set
// aside in `affixes`; the word itself when nothing is set aside.  A prefix
// or ending is set aside only when two letters or more remain.
std::string suggestion_core(const std::string& word, int language, SuggestionAffixes* affixes);
