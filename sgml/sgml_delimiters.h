// General delimiter roles of the concrete syntax.
//
// The roles are numbered in the alphabetical order of their names; a
// replaced delimiter is stored as one string, its role letter (65 plus the
// role's number) followed by the new text.  SHORTREF is not a delimiter:
// in a DELIM section its name ends the list of replacements.
#pragma once

#include <array>
#include <string>

enum class Delim : int {
  AND, COM, CRO, DSC, DSO, DTGC, DTGO, ERO, ETAGO, GRPC, GRPO, LIT, LITA, MDC, MDO, MINUS,
  MSC, NET, OPT, OR, PERO, PIC, PIO, PLUS, REFC, REP, RNI, SEQ, SHORTREF, STAGO, TAGC, VI,
};
inline constexpr int kDelimCount = 32;

const char* delimiterName(Delim role);
// The role named `name` (upper case), or -1.
int delimiterIndex(const std::string& name);
char delimiterLetter(Delim role);
// The role of a stored role letter, or -1.
int delimiterOfLetter(char letter);
// The delimiter of the reference concrete syntax.
const char* referenceDelimiter(Delim role);

using DelimiterSet = std::array<std::string, kDelimCount>;
DelimiterSet referenceDelimiters();
