// Hyphenation (module M): the engine's hyphenation record, opened with the
// lexicon for one language, and the breaks it finds.
#pragma once

#include <string>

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
// The record's mode: lexicon first (the mode a record opens with), or
// patterns only, where every word gets the patterns' marks and the
// weighting rules, whatever a dictionary stores with it.  Setting it
// without a record is 102 in module M.
constexpr int kHyphenateLexiconFirst = 0;
constexpr int kHyphenatePatternsOnly = 1;
int prox_set_hyphenation_mode(int mode);
int prox_hyphenation_mode();


// Marks for a word the path accepts with the hyphenation purpose: 0 when
// it is refused, -1 when the patterns fail, else the check's result.  A
// word a user dictionary knows gets a poor break (6) at each point stored
// with it, none when it has none; a word a lexicon accepts gets the
// pattern marks of the whole word, the pattern files' compound levels
// standing in for its parts.
int hyphenate_word_by_lexicon(const char* word, unsigned char* marks);
// The graded marks of the word (engine code page) as a split uses them:
// the lexicon's (not in patterns-only mode), else the patterns', then the
// weighting rules.  The status;
// `*identifier` receives the accepting member's identifier, 0 for the
// patterns alone.
int prox_hyphenation_marks(const char* word, unsigned char* marks, int* identifier);
// Whether a mark's weight is a break for the quality: 4 takes 4 and 5, 5
// only 5, 6 any.
bool prox_quality_accepts(int quality, unsigned char mark);
// Splits the word (code page 1252) at the last accepted break that leaves
// at most `position` letters before it.  A position of 0 or less gives the
// whole word as rest, one at or past its length the whole word as first,
// and a word without an accepted break goes whole to rest.  The status:
// 107 in module O for a quality other than 4, 5 or 6 (nothing written); a
// failure while marking leaves both parts empty.
int proxtop_hyphenate(const char* word, std::string* first, std::string* rest, int position, int quality,
                      int* dictionary);
// The syllables of the word (engine code page): its marks plus one, from
// the lexicon (not in patterns-only mode), else the patterns, else one per four letters rounded up.
int prox_syllable_count(const char* word);
