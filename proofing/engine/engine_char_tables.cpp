/*
 * Answers questions about the class, case and base letter of engine characters from four tables
 * that are built together on the first lookup. For bytes from 128 up, the rules are written for
 * code page 1252, so each engine byte is converted to Windows, judged there, and any resulting
 * letter converted back. The input map is separate: it is allocated on request, and its getter
 * answers null until it is built and again after it is freed.
 */
#include "proofing/engine/engine_char_tables.h"

#include "proofing/engine/engine_charset.h"
#include "proofing/engine/engine_memory.h"

namespace {

// Code page 1252's letters and signs as the tables see them.
bool windows_upper(unsigned char w) {
  // 0xD7 is the multiplication sign in the middle of the capitals; 0xF7, the division sign, is
  // left out of the small letters likewise.
  return (w >= 0xC0 && w <= 0xDE && w != 0xD7) || w == 0x8A || w == 0x8C || w == 0x8E || w == 0x9F;
}
bool windows_lower(unsigned char w) {
  return (w >= 0xE0 && w <= 0xFE && w != 0xF7) || w == 0x9A || w == 0x9C || w == 0x9E || w == 0xFF;
}
// Letters without a partner in this code page, such as the sharp s at 0xDF; their case mappings
// stay the identity.
bool windows_caseless(unsigned char w) { return w == 0xDF || w == 0x83; }
bool windows_punctuation(unsigned char w) {
  switch (w) {
    case 0xAA: case 0xBA: case 0xBF: case 0xA1: case 0xAB: case 0xBB: case 0xAD: case 0xB0:
      return true;
    default:
      return false;
  }
}
unsigned char windows_partner(unsigned char w) {
  // These pairs do not lie 0x20 apart, so they must come before the general rule, which would turn
  // 0xFF into 0xDF, the sharp s.
  switch (w) {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: break;
  }
  if (windows_upper(w)) return static_cast<unsigned char>(w + 0x20);
  if (windows_lower(w)) return static_cast<unsigned char>(w - 0x20);
  return w;
}
// The unaccented letter of 0xC0 to 0xFF (capital letters; the small ones
// are 0x20 above), "." where the letter has no plain form.
const char kBaseOfC0[] = "AAAAAA.CEEEEIIII.NOOOOO.OUUUUY..";
unsigned char windows_base(unsigned char w) {
  switch (w) {
    case 0x8A: return 'S';
    case 0x9A: return 's';
    case 0x8E: return 'Z';
    case 0x9E: return 'z';
    case 0x9F: return 'Y';
    case 0xFF: return 'y';
    default: break;
  }
  if (w < 0xC0) return w;
  // The mask folds small letters onto the capitals: 0xE9 gives 0x29, then index 9, "E", and adding
  // 0x20 below makes it "e".
  char base = kBaseOfC0[(w - 0xC0) & 0x1F];
  if (base == '.') return w;
  return static_cast<unsigned char>(w >= 0xE0 ? base + 0x20 : base);
}

struct Tables {
  unsigned char char_class[256];
  unsigned char lower[256];
  unsigned char upper[256];
  unsigned char base[256];

  Tables() {
    for (int i = 0; i < 256; ++i) {
      auto c = static_cast<unsigned char>(i);
      char_class[i] = ascii_class(c);
      // Every character starts as its own mapping, so digits, signs and caseless letters need no
      // further case.
      lower[i] = upper[i] = base[i] = c;
      if (c >= 'A' && c <= 'Z') lower[i] = static_cast<unsigned char>(c + 32);
      if (c >= 'a' && c <= 'z') upper[i] = static_cast<unsigned char>(c - 32);
      if (c < 128) continue;
      unsigned char w = windows_from_engine(c);
      // Later tests override earlier ones, so the middle dot ends up as a word mark whatever its
      // Windows counterpart is.
      if (windows_upper(w)) char_class[i] = kCharUpper;
      if (windows_lower(w)) char_class[i] = kCharLower;
      if (windows_caseless(w)) char_class[i] = kCharCaseless;
      if (windows_punctuation(w)) char_class[i] = kCharPunctuation;
      if (c == kEngineMiddleDot) char_class[i] = kCharWordMark;
      if (windows_upper(w)) lower[i] = engine_from_windows(windows_partner(w));
      if (windows_lower(w)) upper[i] = engine_from_windows(windows_partner(w));
      base[i] = engine_from_windows(windows_base(w));
    }
  }

  static unsigned char ascii_class(unsigned char c) {
    if (c >= 128) return 0;
    if (c >= '0' && c <= '9') return kCharDigit;
    if (c >= 'A' && c <= 'Z') return kCharUpper | (c <= 'F' ? kCharHex : 0);
    if (c >= 'a' && c <= 'z') return kCharLower | (c <= 'f' ? kCharHex : 0);
    // Tested before the general range below, which would otherwise class these three as
    // punctuation.
    if (c == '\'' || c == '-' || c == '.') return kCharWordMark;
    if (c == ' ' || (c > ' ' && c < 127)) return kCharPunctuation;
    // Control characters and 127 belong to no class.
    return 0;
  }
};

const Tables& tables() {
  // Built once, on first use, so lookups work even during the start-up of other static objects.
  static const Tables instance;
  return instance;
}

unsigned char* input_map = nullptr;

}  // namespace

unsigned char engine_char_class(unsigned char c) { return tables().char_class[c]; }

bool engine_is_letter(unsigned char c) {
  return (engine_char_class(c) & (kCharLower | kCharUpper | kCharCaseless)) != 0;
}

unsigned char engine_lower(unsigned char c) { return tables().lower[c]; }

unsigned char engine_upper(unsigned char c) { return tables().upper[c]; }

unsigned char engine_base_letter(unsigned char c) { return tables().base[c]; }

int prox_build_input_char_map() {
  // A second call keeps the memory and fills it again.
  if (!input_map) input_map = static_cast<unsigned char*>(prox_alloc(256));
  if (!input_map) return -1;
  for (int i = 0; i < 256; ++i) {
    auto c = static_cast<unsigned char>(i);
    // Tab and line breaks still separate words, while the other control characters become 127.
    // Byte 0 is in neither group and goes through the normal conversion.
    if (c == '\t' || c == '\n' || c == '\r')
      input_map[i] = ' ';
    else if (c >= 1 && c < 32)
      input_map[i] = 127;
    else
      input_map[i] = engine_from_windows(c);
  }
  return 0;
}

void prox_free_input_char_map() {
  prox_free(input_map);
  // Cleared so that a later build allocates afresh instead of writing to freed memory.
  input_map = nullptr;
}

unsigned char* prox_input_char_map() { return input_map; }
