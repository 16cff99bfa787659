// Command-line options, with defaults from the configuration.
//
// getrcopt first serves the option words of the configuration's option
// list named after the program (a line "qvapp4 -q -r name"), then the real
// command line; each source is parsed from its start.  Only single-letter
// options are known; the option letters name them, a letter followed by
// ":" takes an argument (the next word).  The option words are read once,
// on the first call, at most 149 of them.
#pragma once

#include <optional>
#include <string>

// The next option letter, '?' for an argument that is not a known
// single-letter option, -1 when the options end.  After -1 the option
// index names the first argument that is not an option (the argument
// count, the first plain argument, or the "--" that ended the options).
int getrcopt(int argc, char** argv, const char* option_letters);

// The index of the argument last examined (0 at start).
int getrcopt_index();
// The argument of the last option that takes one, or null.
const char* getrcopt_argument();

// The next word of the text, or of the last text when `text` is null:
// blanks skipped, quotes ('...' or "...") grouping and dropped; nullopt
// when no word is left.
std::optional<std::string> next_option_word(const char* text);

// Forgets the option state (index, words, pending flag).
void reset_rc_options();
