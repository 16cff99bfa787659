// The engine's own 8-bit code page.  Bytes 0 to 127 are ASCII; bytes 128
// to 255 are the engine's letters and signs, a permutation of Windows code
// page 1252's upper half (the program's character set).  Every text
// crossing the engine's interface is translated at the boundary, and the
// lexicon folder's files hold their texts in the engine's code page.
//
// Engine bytes with roles of their own: 142, 153 and 154 are the capital
// A, O and U with diaeresis; 225 the sharp s; 250 the middle dot of the
// Catalan "l·l"; 200 and 201 stand inside folded Dutch words for "ij" and
// "IJ".
#pragma once

#include <cstddef>

constexpr unsigned char kEngineCapitalADiaeresis = 142;
constexpr unsigned char kEngineCapitalODiaeresis = 153;
constexpr unsigned char kEngineCapitalUDiaeresis = 154;
constexpr unsigned char kEngineSharpS = 225;
constexpr unsigned char kEngineMiddleDot = 250;
constexpr unsigned char kEngineDutchIj = 200;
constexpr unsigned char kEngineDutchCapitalIj = 201;

// One byte each way.
unsigned char engine_from_windows(unsigned char c);
unsigned char windows_from_engine(unsigned char c);

// Copies at most n bytes of the text, stopping at NUL, each byte of 128 or
// more translated into the engine's code page, and ends `out` (n + 1 bytes
// at least) with NUL.
void to_engine_charset(char* out, const char* text, std::size_t n);
// Translates a NUL-terminated text in place from the engine's code page.
void from_engine_charset(char* text);
