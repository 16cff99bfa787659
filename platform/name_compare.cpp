/*
 * Folds case byte by byte through one table, which the comparison and the folded form share so
 * that they agree.
 */
#include "platform/name_compare.h"

#include "libnvlocal/char_tables.h"

namespace win {

std::string_view trim_blanks(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// One byte folds to one byte, so unequal lengths settle it; the unsigned cast keeps bytes above
// 127 from becoming negative indexes.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (xml_lower_table[static_cast<unsigned char>(a[i])] !=
        xml_lower_table[static_cast<unsigned char>(b[i])])
      return false;
  return true;
}

std::string folded_name(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = static_cast<char>(xml_lower_table[static_cast<unsigned char>(c)]);
  return folded;
}

}  // namespace win
