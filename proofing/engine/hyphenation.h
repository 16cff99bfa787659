// Hyphenation (module M): the engine's hyphenation record, opened with the
// lexicon for one language, and the breaks it finds.
#pragma once

// Creates the record for the language (it must have been opened) and
// loads its patterns from "STEM.hyp" in the folder, cached when asked.  A
// language without that link file gets a record without patterns (its
// words get no breaks).  101 in module O when a record exists, 108 for a
// language outside 1 to 17; on failure no record is left.
int prox_open_hyphenation(int language, const char* directory, bool cached);
// Frees the record and releases its patterns.
void prox_close_hyphenation();
// Whether a record exists.
bool prox_hyphenation_open();
