// The readability walk's syllable query answered by the linguistic engine:
// the lexicon's hyphenation of a word, else the stand-alone patterns'.
#pragma once

// The break points of a word (code page 1252) as SyllableBreaks answers
// them: their number, 0 when neither hyphenation knows the word (no
// lexicon or patterns for the language, or a word too long for them, so
// that the walk falls back to counting letters), -1 when the engine failed
// otherwise (its error ring tells how).
int engine_syllable_breaks(const char* word);
