// File names of the engine: up to four pieces joined with nothing in
// between (null pieces skipped), so a folder is passed with its trailing
// separator.  Per language the files are: folder, stem and "phon.env";
// folder, stem and ".env"; folder, stem, option and ".clx"; folder and the
// main lexicon's name; folder, stem and ".hyp"; folder and the thesaurus's
// name.
#pragma once

#include <cstddef>

constexpr std::size_t kProxPathSize = 256;

// Joins the pieces into `out` (kProxPathSize bytes).  A path of 256 bytes
// or more is refused: 105 pushed in module O, `out` left empty, -1.
int make_path(char* out, const char* a, const char* b, const char* c, const char* d);
