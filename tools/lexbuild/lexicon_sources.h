// The lexicon folder's sources in data/lexicons: the table of languages
// (languages.tsv) and each language's detection environment written by
// hand (<stem>.env.txt).
//
// languages.tsv: one row per setting value, tab-separated: the value, the
// engine's file stem, the Hunspell name, the pattern file, the thesaurus
// and its part-of-speech labels ("(adj)=1,(noun)=6"); "-" for none.  Lines
// starting with "#" are comments.
//
// <stem>.env.txt (UTF-8): one statement a line, "#" comments:
//   include FILE              the statements of another file (same folder)
//   decimal-separator C       group-separator C
//   word-prefix TEXT          word-suffix TEXT        token-prefix TEXT
//   token-ending TEXT [sentence-end]
//   number-prefix TEXT
//   number-suffix TEXT [apart | apart-if-plain]
#pragma once

#include <string>
#include <vector>

#include "proofing/engine/detection_environment_layout.h"
#include "proofing/engine/link_files.h"

struct LanguageRow {
  std::string value;      // AMERICAN ...
  std::string stem;       // eng ...
  int language = 0;       // the engine's index of the stem
  std::string hunspell;   // empty: none
  std::string hyphen;
  std::string thesaurus;
  std::vector<LinkLabel> labels;
};

// The rows, or false with "file:line: reason" in `error`.
bool read_language_table(const std::string& path, std::vector<LanguageRow>* rows, std::string* error);

// The recipe of a .env.txt file for the language, or false with
// "file:line: reason" in `error`.
bool read_env_source(const std::string& path, int language, EnvRecipe* recipe, std::string* error);
