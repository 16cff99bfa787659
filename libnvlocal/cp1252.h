// Code page 1252, the single-byte character set of all text inside the
// system, against Unicode.  Bytes below 128 and from 160 on are their own
// code points; 128 to 159 map through a table, in which the five bytes the
// code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their own
// number.  Every boundary with the outside (files in UTF-8, the desktop)
// converts through these functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The Unicode code point of a code page 1252 character.
uint32_t cp1252_to_unicode(unsigned char c);
// The code page 1252 character of a code point; -1 when it has none.
int unicode_to_cp1252(uint32_t code_point);
// Appends the UTF-8 form of a code page 1252 character.
void append_cp1252_as_utf8(std::string& out, unsigned char c);
// The whole text in UTF-8.
std::string cp1252_to_utf8(std::string_view text);
// The code point of the well-formed UTF-8 character at `at` and its length
// in `length`; length 0 for a malformed, overlong, truncated or surrogate
// sequence.
uint32_t utf8_code_point_at(std::string_view text, size_t at, size_t* length);
// The code page 1252 form of UTF-8 text; none when the text is not
// well-formed UTF-8 or holds a character the code page lacks, with the
// offset of the offending sequence in `badOffset`.
std::optional<std::string> utf8_to_cp1252_strict(std::string_view utf8, size_t* badOffset);
