// The script text of recorded commands.
//
// A macro is replayed by the script reader, so every argument written in
// double quotes goes through escape_macro_string: a backslash before each
// double quote and each backslash.  No value (an attribute value, a text
// from an opened page) can then end the string early and run as script
// code.
#pragma once

#include <string>

// The text with a backslash before every double quote and backslash.
std::string escape_macro_string(const char* text);
// The same as a new text (null for a null text is the empty text).
std::string quote_macro_string(const char* text);
// The text escaped and in double quotes, as a script reads it back.
std::string macro_string_literal(const char* text);
// "(name \"argument\")" with the argument escaped when quoted,
// "(name argument)" with it as it is when not, "(name)" without one.
std::string format_command_call(const char* name, const char* argument, bool quoted);
// Whether the text holds only white space (blank, tab, line ends, form
// feed); the empty text does.
bool is_blank_text(const char* text);
