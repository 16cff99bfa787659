// The engine's fixed character tables over its own code page: a class byte
// per character, the lower-case, upper-case and base-letter maps, and the
// input character map through which word detection reads text.
#pragma once

// Class bits.
constexpr unsigned char kCharPunctuation = 1;  // space, ASCII punctuation but ' - ., ª º ¿ ¡ « » soft hyphen, degree
constexpr unsigned char kCharWordMark = 2;     // apostrophe, hyphen, full stop, middle dot
constexpr unsigned char kCharLower = 4;
constexpr unsigned char kCharUpper = 8;
constexpr unsigned char kCharCaseless = 16;    // letters without case: sharp s and the f with hook
constexpr unsigned char kCharDigit = 32;
constexpr unsigned char kCharHex = 64;         // A to F, a to f

unsigned char engine_char_class(unsigned char c);
bool engine_is_letter(unsigned char c);
// Upper-case letters to their lower-case partners and back; anything else
// unchanged.
unsigned char engine_lower(unsigned char c);
unsigned char engine_upper(unsigned char c);
// An accented letter's unaccented letter of the same case (engine 128, Ç,
// gives "C"); anything else unchanged.  Vowel tests are made on it.
unsigned char engine_base_letter(unsigned char c);

// The input character map (256 bytes): 0 stays 0; 1 to 31 become 127 (a
// skipped character) except tab, line feed and carriage return, which
// become the space; 32 to 127 stay; 128 to 255 take the Windows-to-engine
// translation.  Built by prox_build_input_char_map (0, or -1 with '1' when
// memory is short), changed entry by entry by the engine's interface, and
// freed by prox_free_input_char_map; null while not built.
int prox_build_input_char_map();
void prox_free_input_char_map();
unsigned char* prox_input_char_map();
