// proof thesaurus and dict: the linguistic engine reached through its
// entry points, as the editor reaches it.
#pragma once

#include <string>
#include <vector>

#include "tools/proof/proof_lexicon.h"

// proof thesaurus WORD: per meaning its header as the Thesaurus dialog
// shows it, then a line "LABEL: word, word" for each relation it has, in
// the order Synonyms, Antonyms, Related Words, Contrasted Words, See
// Also.  The status: 1 for an unknown language, 2 when the lexicon or
// thesaurus cannot be opened or the word is not UTF-8 of code page 1252.
int proof_thesaurus(const ProofLexiconOptions& options, const std::string& word);
// proof dict create|add|delete|list|find FILE [WORD...].  add takes a word
// or "word;replacement"; find prints the word, a tab and its category (0
// when absent).  The status: 1 for a bad command, 2 when the engine
// refuses (its reason on the error output).
int proof_dict(const ProofLexiconOptions& options, const std::vector<std::string>& arguments);
