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
constexpr int kTokenHyphenParts = 29;
constexpr int kTokenElision = 30;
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
