// Character helpers of the XML helper classes: the code-page 1252 classes
// of the shared tables, plus the A-to-Z case folding that names and
// attribute names are compared with.
#pragma once

#include <cstddef>

#include "libnvlocal/char_tables.h"

namespace xml_detail {

// 9, 10, 13, 32 and 160.
inline bool is_space(unsigned char c) { return xml_is_space(c); }

inline bool is_print(unsigned char c) { return xml_is_print(c); }

inline bool is_ascii_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Upper-case mapping of the code page (154 stays).
inline unsigned char to_upper(unsigned char c) { return xml_to_upper(c); }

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
