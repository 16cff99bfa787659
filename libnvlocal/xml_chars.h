// Character classes of the Windows code page 1252 used by the XML helper
// classes, private to them.  They repeat the few entries of the text layer's
// tables that the markup reader needs, until it switches to those tables.
#pragma once

#include <cstddef>

namespace xml_detail {

// 9, 10, 13, 32 and 160.
inline bool is_space(unsigned char c) { return c == 9 || c == 10 || c == 13 || c == 32 || c == 160; }

// 32 to 126, 130 to 140, 145 to 156, 159, 160 to 255.
inline bool is_print(unsigned char c) {
  return (c >= 32 && c <= 126) || (c >= 130 && c <= 140) || (c >= 145 && c <= 156) || c >= 159;
}

inline bool is_ascii_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Upper-case mapping of the code page (154 stays).
inline unsigned char to_upper(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 32);
  if (c == 156) return 140;
  if ((c >= 224 && c <= 246) || (c >= 248 && c <= 254)) return static_cast<unsigned char>(c - 32);
  if (c == 255) return 159;
  return c;
}

// A to Z folded; every other byte compared exactly.
inline unsigned char fold_ascii(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c;
}

inline bool equal_nocase(const char* a, std::size_t a_length, const char* b) {
  std::size_t i = 0;
  for (; i < a_length && b[i]; ++i)
    if (fold_ascii(static_cast<unsigned char>(a[i])) != fold_ascii(static_cast<unsigned char>(b[i])))
      return false;
  return i == a_length && b[i] == '\0';
}

}  // namespace xml_detail
