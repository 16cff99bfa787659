// The weighting rules: which of a word's breaks are preferred (5), poor
// (6) or ordinary (4), by the hyphenator's language.
#pragma once

// Grades the marks (one per byte) of the word (engine code page) by the
// rules of the language; a word under 3 letters loses its marks.
void prox_rule_marks(const char* word, unsigned char* marks, int language);
