// Stand-alone hyphenation: a language's patterns read through libhyphen
// from the pattern file its ".hyp" link file names, and the break marks
// they give a word.
//
// Marks: one byte per byte of the word (engine code page); the mark on a
// letter concerns the break after it.  The low four bits are the weight
// (0 none, 4 ordinary, 5 preferred, 6 poor, 7 temporary, 1 to 3 from user
// dictionaries), the high four bits the kind of change a split there
// makes.
//
// Each language has two slots: the hyphenator opened with the lexicon
// (cached) and one loaded on its own, shared through its count.
#pragma once

struct ProxHyphenator;

constexpr int kHyphenMaxWord = 32;     // a word must be shorter
constexpr int kHyphenMaxSymbols = 63;  // of a prepared word

// Marks.
constexpr unsigned char kMarkWeight = 0x0F;
constexpr unsigned char kMarkKind = 0xF0;
constexpr unsigned char kBreak = 4;
constexpr unsigned char kBreakPreferred = 5;
constexpr unsigned char kBreakPoor = 6;
constexpr unsigned char kBreakTemporary = 7;
// Kinds: what a split at the mark changes (hyphen_split.h).
constexpr int kKindPlain = 0;
constexpr int kKindCk = 1;                // the c before k becomes k
constexpr int kKindDoubled = 2;           // the last letter is written twice
constexpr int kKindDiaeresisAdded = 3;    // a plural in e with diaeresis and n after i
constexpr int kKindDiaeresisDropped = 4;  // after another letter
constexpr int kKindEBecomesR = 5;
constexpr int kKindDropLetter = 6;        // a doubled vowel loses one
constexpr int kKindHyphen = 7;            // the word's own hyphen is dropped
constexpr int kKindMiddleDot = 8;

inline unsigned char mark_of(int weight, int kind) { return static_cast<unsigned char>(kind << 4 | weight); }

// The hyphenator of the link file for the language: null with the link
// reader's status (module C), or 98 in C when libhyphen refuses the
// pattern file or its encoding has no converter.
ProxHyphenator* open_standalone_hyphenator(const char* link_path, int language);
void free_standalone_hyphenator(ProxHyphenator* hyphenator);
int hyphenator_language(const ProxHyphenator* hyphenator);

// For the current language (103 in module M when there is none): counts
// the loaded hyphenator up, or opens it into its slot; a cached one is
// opened into the cached slot.  The status.
int prox_load_hyphenator(const char* link_path, bool cached);
// Installs an opened hyphenator as the current language's loaded one: 107
// for none, 103 for another language.
int prox_set_hyphenator(ProxHyphenator* hyphenator);
// Releases the current language's cached hyphenator, and counts its
// loaded one down, freeing it at zero.
void prox_release_hyphenator();
// The hyphenator marks are made with for the current language (the cached
// one first), or null.
ProxHyphenator* prox_current_hyphenator();

// The pattern marks of the word (engine code page, shorter than 32 bytes)
// into `marks` (one per byte): lower case; parts ended by hyphens and, by
// language, apostrophes; a part under 4 letters gets none; no break in the
// two letters before and the one after a part boundary; a hyphen weight 4
// of kind 7; an odd pattern value weight 4.  1.
int prox_pattern_marks(const char* word, unsigned char* marks, ProxHyphenator* hyphenator);
// The pattern marks with the current language's hyphenator: 1, or 0 with
// the marks cleared and 105 (too long) or 102 (no patterns) in module M.
int hyphenate_word(const char* word, unsigned char* marks);
