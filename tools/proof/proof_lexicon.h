// proof check, suggest, hyphenate, syllables and detect: the spelling check of the linguistic engine on
// the command line.
#pragma once

#include <string>
#include <vector>

struct ProofLexiconOptions {
  std::string language = "AMERICAN";  // a spelling language setting value
  std::string dictionary;             // -d: a user dictionary on the path
};

// proof check WORD...: per word a line of the word, a tab and "ok", a tab
// and the accepting member's identifier, or the word, a tab and "refused".
// The status: 1 for an unknown language, 2 for missing or unreadable
// lexicon files, a dictionary that cannot be opened, or a word that is not
// UTF-8 of code page 1252.
int proof_check(const ProofLexiconOptions& options, const std::vector<std::string>& words);
// proof suggest WORD: the spelling suggestions for the word, best first,
// one a line.  The status as for check.
int proof_suggest(const ProofLexiconOptions& options, const std::string& word);
// proof hyphenate WORD...: per word a line of the word with "-" after
// each letter where it may be broken.  The status as for check.
int proof_hyphenate(const ProofLexiconOptions& options, const std::vector<std::string>& words);
// proof syllables WORD...: per word a line with its number of syllables.
int proof_syllables(const ProofLexiconOptions& options, const std::vector<std::string>& words);
// proof detect: the text (code page 1252) cut into tokens by the
// language's word detection; per token that needs attention a line of its
// offset, length and kind, separated by blanks.  The status as for check.
int proof_detect(const ProofLexiconOptions& options, const std::string& text);
