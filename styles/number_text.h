// Numbers in style texts, always with a decimal point.
//
// The C library reads and writes numbers in the process locale, and the
// toolkit sets that from the environment; a decimal comma would break the
// text styles file and dialog values.  These run the C library's own
// conversions under the "C" locale for the calling thread only, so the
// texts are byte for byte what "%g" gives there and the rest of the
// program keeps its locale.
#pragma once

#include <string>

// "%g" of the number.
std::string format_g(double value);

// sscanf(text, "%g %10s", number, word): a number read with single
// precision and an optional word of at most 10 characters.  Answers what
// sscanf answers (EOF, 0, 1 or 2); `word` is empty unless 2.
int scan_number_and_word(const char* text, float* number, char (&word)[11]);
