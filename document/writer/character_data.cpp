/*
 * Copies text byte by byte, replacing four characters with numeric references, so "a<b" becomes
 * "a&#60;b".
 */
#include "document/writer/character_data.h"

std::string text_as_character_data(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    switch (c) {
      case '<': out += "&#60;"; break;
      case '&': out += "&#38;"; break;
      case '>': out += "&#62;"; break;
      case ']': out += "&#93;"; break;
      default: out += c; break;
    }
  }
  return out;
}
