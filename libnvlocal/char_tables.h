// Character tables of code page 1252 and the character-length rule.
//
// Every table has 256 entries indexed by the byte value.  The class table
// holds one bit per class; the upper-case, lower-case, ordering (accents
// folded for sorting) and identity tables map bytes to bytes.  Routines
// that take a table explicitly let callers substitute their own.
//
// The character-length rule is single-byte unless the locale name is
// exactly "japanese", which selects Shift-JIS.  Nothing in the system
// changes the locale, so the single-byte rule is in force; the Shift-JIS
// rule exists so that text walkers never split a two-byte character.
#pragma once

#include <cstddef>

enum CharClass : unsigned char {
  kCharSpace = 0x01,
  kCharPrint = 0x02,
  kCharUpper = 0x04,
  kCharLower = 0x08,
  kCharDigit = 0x10,
  kCharHexLetter = 0x20,
  kCharLetter = 0x40,
};

// 256 bytes; converts to the byte pointer the routines take.
struct CharTable {
  unsigned char bytes[256];
  constexpr unsigned char& operator[](int i) { return bytes[i]; }
  constexpr unsigned char operator[](int i) const { return bytes[i]; }
  constexpr operator const unsigned char*() const { return bytes; }
};

extern const CharTable xml_class_table;
extern const CharTable xml_upper_table;
extern const CharTable xml_lower_table;
extern const CharTable xml_order_table;
extern const CharTable xml_identity_table;

// Classification through a class table (the program-wide one by default).
bool xml_is_space(unsigned char c, const unsigned char* classes = xml_class_table);
bool xml_is_print(unsigned char c, const unsigned char* classes = xml_class_table);
bool xml_is_not_print(unsigned char c, const unsigned char* classes = xml_class_table);
bool xml_is_upper(unsigned char c, const unsigned char* classes = xml_class_table);
bool xml_is_lower(unsigned char c, const unsigned char* classes = xml_class_table);
bool xml_is_digit(unsigned char c, const unsigned char* classes = xml_class_table);
bool xml_is_hex_letter(unsigned char c, const unsigned char* classes = xml_class_table);
bool xml_is_letter(unsigned char c, const unsigned char* classes = xml_class_table);
bool xml_is_letter_or_digit(unsigned char c, const unsigned char* classes = xml_class_table);
// Printable, not a space, not a letter or digit.
bool xml_is_punct(unsigned char c, const unsigned char* classes = xml_class_table);

unsigned char xml_to_upper(unsigned char c, const unsigned char* table = xml_upper_table);
unsigned char xml_to_lower(unsigned char c, const unsigned char* table = xml_lower_table);

// The value of a digit: 0 to 9 in decimal; 0 to 9, A to F, a to f (10 to
// 15) in hexadecimal; -1 for anything else.
int xml_digit_value(unsigned char c, bool hexadecimal);

// For a null or empty name answers the current name and changes nothing.
// Otherwise selects the rule for the name ("japanese": Shift-JIS, anything
// else: single-byte), keeps the current name as the previous one, stores
// the new name (cut to 63 characters) and answers the previous name.  The
// answer stays valid until the next change.
const char* set_locale_name(const char* name);

// The length of the character at `text` by the current rule: 0 at the end
// of the text or for a null text, 1 or 2, or -1 for an invalid character
// or a limit of 0.  `limit` is the number of bytes that may be examined.
int xml_char_length(const char* text, size_t limit);

// 1 under the single-byte rule, 2 under Shift-JIS.
int xml_max_char_length();
