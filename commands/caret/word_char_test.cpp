#include "commands/caret/word_char_test.h"

namespace {

// Letters and digits of code page 1252: ASCII, the letters among 0x80 to
// 0xBF, and 0xC0 to 0xFF but for the multiplication and division signs.
bool is_cp1252_alnum(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case 0x83: case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F:
    case 0xAA: case 0xB5: case 0xBA:
      return true;
    default:
      return c >= 0xC0 && c != 0xD7 && c != 0xF7;
  }
}

}  // namespace

WordCharTest& word_char_test() {
  static WordCharTest test = nullptr;
  return test;
}

bool is_word_char_at(const char* start, const char* p) {
  if (!start || !p || p < start || *p == '\0') return false;
  if (WordCharTest test = word_char_test()) return test(start, p);
  return is_cp1252_alnum(static_cast<unsigned char>(*p));
}

bool WordCharTokenizer::isWordStartAt(const char* text, const char* pos) const {
  return is_word_char_at(text, pos) && (pos == text || !is_word_char_at(text, pos - 1));
}

bool WordCharTokenizer::isWordEndAt(const char* text, const char* pos) const {
  return is_word_char_at(text, pos) && !is_word_char_at(text, pos + 1);
}
