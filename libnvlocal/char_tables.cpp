/*
 * Builds five 256-byte lookup tables at compile time, mostly from short lists of byte runs, and
 * classifies and maps characters by indexing them. Class bits are combined from overlapping runs,
 * while the case and ordering tables start as identity and overwrite only the listed bytes.
 * Separately, set_locale_name keeps a program-wide flag that decides whether xml_char_length and
 * xml_max_char_length work with one byte or up to two; the tables are not affected by it.
 */
#include "libnvlocal/char_tables.h"

#include <cstring>

namespace {

// A run of bytes: the class bits they get, or the byte the first of them
// maps to (the rest follow it in order).
struct Range {
  unsigned char first;
  unsigned char last;
  unsigned char value;
};

using Table = CharTable;

// Runs may overlap, because class_table combines the bits: 'A' is in the printable, upper-case
// letter and hex-letter runs and ends as 0x02 | 0x04 | 0x40 | 0x20 = 0x66. Bytes 9, 10 and 13 are
// space but not printable; 32 is both.
constexpr Range kClassRanges[] = {
    {9, 10, kCharSpace}, {13, 13, kCharSpace}, {32, 32, kCharSpace}, {160, 160, kCharSpace},
    {32, 126, kCharPrint}, {130, 140, kCharPrint}, {145, 156, kCharPrint},
    {159, 255, kCharPrint},
    {'A', 'Z', kCharUpper | kCharLetter}, {138, 138, kCharUpper | kCharLetter},
    {140, 140, kCharUpper | kCharLetter}, {159, 159, kCharUpper | kCharLetter},
    {192, 214, kCharUpper | kCharLetter}, {216, 223, kCharUpper | kCharLetter},
    {'a', 'z', kCharLower | kCharLetter}, {154, 154, kCharLower | kCharLetter},
    {156, 156, kCharLower | kCharLetter}, {224, 246, kCharLower | kCharLetter},
    {248, 255, kCharLower | kCharLetter},
    {'0', '9', kCharDigit},
    {'A', 'F', kCharHexLetter}, {'a', 'f', kCharHexLetter},
};

// Bytes left out map to themselves, as 247 does between two runs; 255 needs a run of its own
// because its capital, 159, lies outside the block that starts at 216.
constexpr Range kUpperRanges[] = {
    {'a', 'z', 'A'}, {156, 156, 140}, {224, 246, 192}, {248, 254, 216}, {255, 255, 159},
};

constexpr Range kLowerRanges[] = {
    {'A', 'Z', 'a'}, {138, 138, 154}, {140, 140, 156}, {159, 159, 255},
    {192, 214, 224}, {216, 222, 248},
};

// Each run maps every member to the same letter.
constexpr Range kOrderRanges[] = {
    {138, 138, 'S'}, {140, 140, 'C'}, {154, 154, 's'}, {156, 156, 'c'}, {159, 159, 'Y'},
    {192, 198, 'A'}, {199, 199, 'C'}, {200, 203, 'E'}, {204, 207, 'I'}, {208, 208, 'D'},
    {209, 209, 'N'}, {210, 214, 'O'}, {216, 216, 'O'}, {217, 220, 'U'}, {221, 221, 'Y'},
    {222, 222, 'P'}, {223, 223, 'S'},
    {224, 230, 'a'}, {231, 231, 'c'}, {232, 235, 'e'}, {236, 239, 'i'}, {240, 240, 'd'},
    {241, 241, 'n'}, {242, 246, 'o'}, {248, 248, 'o'}, {249, 252, 'u'}, {253, 253, 'y'},
    {254, 254, 'p'}, {255, 255, 'y'},
};

constexpr Table identity() {
  Table t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
  return t;
}

template <size_t N>
constexpr Table class_table(const Range (&ranges)[N]) {
  Table t{};
  // The counter is an int because runs may end at 255, where an unsigned char would wrap to 0 and
  // never leave the loop.
  for (const Range& r : ranges)
    for (int c = r.first; c <= r.last; ++c) t[c] |= r.value;
  return t;
}

// Shifted runs: first -> value, first + 1 -> value + 1, ...
template <size_t N>
constexpr Table shifted_table(const Range (&ranges)[N]) {
  Table t = identity();
  // For the run {224, 246, 192}, byte 233 becomes 192 + 233 - 224 = 201.
  for (const Range& r : ranges)
    for (int c = r.first; c <= r.last; ++c) t[c] = static_cast<unsigned char>(r.value + c - r.first);
  return t;
}

// Flat runs: every member -> value.
template <size_t N>
constexpr Table flat_table(const Range (&ranges)[N]) {
  Table t = identity();
  // Here 232 to 235 all become 'e', so accented forms order as the plain letter.
  for (const Range& r : ranges)
    for (int c = r.first; c <= r.last; ++c) t[c] = r.value;
  return t;
}

// One matching bit is enough, so a mask of two classes asks for either.
bool has(unsigned char c, const unsigned char* classes, unsigned char bits) {
  return (classes[c] & bits) != 0;
}

// Locale state.
constexpr size_t kLocaleNameSize = 64;
char current_locale[kLocaleNameSize] = "C";
char previous_locale[kLocaleNameSize] = "C";
bool shift_jis = false;

bool is_sjis_single(unsigned char c) { return c < 128 || (c >= 161 && c <= 223); }
bool is_sjis_lead(unsigned char c) { return (c >= 129 && c <= 159) || (c >= 224 && c <= 252); }
// Trail bytes overlap the ASCII range (64 is '@'), so a byte cannot be classed alone: walking has
// to start at a character boundary.
bool is_sjis_trail(unsigned char c) { return (c >= 64 && c <= 126) || (c >= 128 && c <= 252); }

// Needs at least one readable byte. A lead byte with limit 1 gives -1, as does a bad second byte:
// 130, 160 answers 2, but 130, 32 answers -1.
int sjis_length(const unsigned char* text, size_t limit) {
  if (is_sjis_single(text[0])) return 1;
  if (!is_sjis_lead(text[0]) || limit < 2) return -1;
  return is_sjis_trail(text[1]) ? 2 : -1;
}

}  // namespace

// Constant-initialised, so they are ready before any dynamic initialisation.
constinit const CharTable xml_class_table = class_table(kClassRanges);
constinit const CharTable xml_upper_table = shifted_table(kUpperRanges);
constinit const CharTable xml_lower_table = shifted_table(kLowerRanges);
constinit const CharTable xml_order_table = flat_table(kOrderRanges);
constinit const CharTable xml_identity_table = identity();

bool xml_is_space(unsigned char c, const unsigned char* classes) { return has(c, classes, kCharSpace); }
bool xml_is_print(unsigned char c, const unsigned char* classes) { return has(c, classes, kCharPrint); }
bool xml_is_not_print(unsigned char c, const unsigned char* classes) { return !has(c, classes, kCharPrint); }
bool xml_is_upper(unsigned char c, const unsigned char* classes) { return has(c, classes, kCharUpper); }
bool xml_is_lower(unsigned char c, const unsigned char* classes) { return has(c, classes, kCharLower); }
bool xml_is_digit(unsigned char c, const unsigned char* classes) { return has(c, classes, kCharDigit); }
bool xml_is_hex_letter(unsigned char c, const unsigned char* classes) {
  return has(c, classes, kCharHexLetter);
}
bool xml_is_letter(unsigned char c, const unsigned char* classes) { return has(c, classes, kCharLetter); }
bool xml_is_letter_or_digit(unsigned char c, const unsigned char* classes) {
  return has(c, classes, kCharLetter | kCharDigit);
}
bool xml_is_punct(unsigned char c, const unsigned char* classes) {
  return has(c, classes, kCharPrint) && !has(c, classes, kCharSpace | kCharLetter | kCharDigit);
}

unsigned char xml_to_upper(unsigned char c, const unsigned char* table) { return table[c]; }
unsigned char xml_to_lower(unsigned char c, const unsigned char* table) { return table[c]; }

int xml_digit_value(unsigned char c, bool hexadecimal) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hexadecimal) return -1;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

const char* set_locale_name(const char* name) {
  if (!name || !*name) return current_locale;
  shift_jis = std::strcmp(name, "japanese") == 0;
  std::memcpy(previous_locale, current_locale, kLocaleNameSize);
  // strncpy writes no terminator within its limit when the name has 63 characters or more, so the
  // last byte is set separately.
  std::strncpy(current_locale, name, kLocaleNameSize - 1);
  current_locale[kLocaleNameSize - 1] = '\0';
  return previous_locale;
}

int xml_char_length(const char* text, size_t limit) {
  if (!text || !*text) return 0;
  if (limit == 0) return -1;
  if (!shift_jis) return 1;
  return sjis_length(reinterpret_cast<const unsigned char*>(text), limit);
}

int xml_max_char_length() { return shift_jis ? 2 : 1; }

