// Making and checking the lexicon folder: per language of the table its
// detection environment "<stem>.env", and a link file for each packaged
// file of its row that is installed (main lexicon, "<stem>.hyp",
// thesaurus).  Packaged data is read where Debian's packages install it
// (under `root`, "/" but for tests) and never copied.
#pragma once

#include <ostream>
#include <string>

// Writes the folder from the sources; only files whose bytes change are
// written, and a link whose packaged file went is removed.  A missing
// package is reported on `out` ("lexbuild: GERMAN: ... missing: spelling
// unavailable") and is no failure.  0, or 1 after a failure reported on
// `err`.
int build_lexicon_folder(const std::string& source, const std::string& output, const std::string& root,
                         std::ostream& out, std::ostream& err);
// Reads every engine file of the folder through the engine's readers,
// each for the language its name says.  0 when all pass, else 1 with a
// line per failure on `err`.
int check_lexicon_folder(const std::string& folder, std::ostream& out, std::ostream& err);
