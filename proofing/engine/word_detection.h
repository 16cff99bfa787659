// Word detection (module L): cuts a run of text into tokens, classifies
// each (word, number, date, time, Roman numeral, punctuation ...) and stops
// only at the tokens that need the writer's attention: words the lexicon
// refuses, a word repeating the one before it, a sentence begun with a
// small letter, a word that should have been elided.  The spell walker
// hands it paragraph after paragraph.
//
// Each language's detection needs its detection environment ("<stem>.env",
// detection_environment.h) opened here; the detection state lives with it.
// Text is read through the input character map (engine_char_tables.h),
// which must be built, and is never written: detection reads the caller's
// bytes as a bounded range, NUL or not after its end.
#pragma once

#include <cstddef>

#include "proofing/engine/detection_environment.h"

// Token kinds (those a caller meets, and those the tests look at).
constexpr int kTokenImpossible = 3;
constexpr int kTokenOverflow = 4;
constexpr int kTokenRepeated = 5;
constexpr int kTokenNumber = 7;
constexpr int kTokenDate = 8;
constexpr int kTokenTime = 9;
constexpr int kTokenNotAWord = 10;
constexpr int kTokenRefused = 11;
constexpr int kTokenSmallSentenceStart = 12;
constexpr int kTokenRoman = 13;
constexpr int kTokenLeadingMark = 14;
constexpr int kTokenEnding = 15;
constexpr int kTokenListLabel = 16;
constexpr int kTokenWithoutAffix = 17;
// The pieces of a word accepted without its elision prefix or enclitic
// suffix (17), and of a word with a parenthesised ending: before, inside,
// after.
constexpr int kTokenPieceBefore = 18;
constexpr int kTokenPieceInside = 19;
constexpr int kTokenPieceAfter = 20;
// A word with a parenthesised ending ("house(s)"): accepted with and
// without it (21), only without it (22), only with it (23); 11 when
// neither.  22 and 23 need attention.
constexpr int kTokenWholeAndParts = 21;
constexpr int kTokenOnlyParts = 22;
constexpr int kTokenOnlyWhole = 23;
// Parts of a hyphenated (24) or slashed (25) form that need no check: a
// letter, digits, a Roman numeral, an elided piece the elision table knows.
constexpr int kTokenHyphenPart = 24;
constexpr int kTokenSlashPart = 25;
constexpr int kTokenHyphenParts = 29;
constexpr int kTokenElision = 30;
// The word parts of a refused word with hyphens, slashes or apostrophes,
// walked one by one, in pairs by the part's place: first (31), between two
// hyphens (33), last (35), in a slashed form (37), before an apostrophe
// (39), after one (41).  A part the lexicon accepts takes the odd kind; the
// even kind marks a part holding a hyphen that the lexicon accepts without
// it, or longer than 32 characters, which the last check judges: 32, 36
// and 38 are reported when it refuses them.  A refused part is 11, so that
// the rest of the token is read again.
constexpr int kTokenFirstPart = 31;
constexpr int kTokenMiddlePart = 33;
constexpr int kTokenLastPart = 35;
constexpr int kTokenSlashedPart = 37;
constexpr int kTokenPieceBeforeApostrophe = 39;
constexpr int kTokenPieceAfterApostrophe = 41;
// The parts after the first of a word accepted without its hyphens (29):
// each begins where a hyphen was flagged.
constexpr int kTokenAtMarkedSplit = 43;
constexpr int kTokenDigitsAndHyphens = 44;

// The longest token stored; a token reaching 80 characters overflows.
constexpr int kDetectTokenSize = 80;

// Reads the language's detection environment from the file and creates
// its detection state; a second open of an open language replaces it.
// The status (the reader's code in module L).
int prox_open_detection(const char* path, int language);
// The same over an environment already read, which detection then owns.
int prox_adopt_detection(DetectionEnvironment* environment);
// Frees the language's environment and state; nothing when none is open.
void prox_close_detection(int language);
void prox_close_all_detection();

// Starts a text of `length` bytes in code page 1252 for the current
// language: 102 in module L when its environment is not open, 107 when
// the input character map is not built.  The previous word is forgotten.
int detect_begin(const char* text, std::size_t length);
// Scans on to the next token that needs attention: its offset and length
// in the caller's bytes (skipped control characters included) and its
// kind; length 0 when the text held nothing more.  `consumed` is the
// number of bytes read so far.  102 without a detect_begin.  Status.
int detect_next_token(std::size_t* offset, std::size_t* length, int* kind, std::size_t* consumed);

// Shown every kind the analysis gives a token or a part of one, reported
// or not, with its range in the caller's bytes (null: none).  The tests of
// the part walks watch through it.
using DetectObserver = void (*)(int kind, std::size_t offset, std::size_t length, void* data);
void detect_set_observer(DetectObserver observer, void* data);
