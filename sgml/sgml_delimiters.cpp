#include "sgml/sgml_delimiters.h"

namespace {

struct DelimiterEntry {
  const char* name;
  const char* reference;
};

// One line per role, in role order (the role letter is 'A' + position).
const DelimiterEntry kDelimiters[kDelimCount] = {
    {"AND", "&"},     // A
    {"COM", "--"},    // B
    {"CRO", "&#"},    // C
    {"DSC", "]"},     // D
    {"DSO", "["},     // E
    {"DTGC", "]"},    // F
    {"DTGO", "["},    // G
    {"ERO", "&"},     // H
    {"ETAGO", "</"},  // I
    {"GRPC", ")"},    // J
    {"GRPO", "("},    // K
    {"LIT", "\""},    // L
    {"LITA", "'"},    // M
    {"MDC", ">"},     // N
    {"MDO", "<!"},    // O
    {"MINUS", "-"},   // P
    {"MSC", "]]"},    // Q
    {"NET", "/"},     // R
    {"OPT", "?"},     // S
    {"OR", "|"},      // T
    {"PERO", "%"},    // U
    {"PIC", ">"},     // V
    {"PIO", "<?"},    // W
    {"PLUS", "+"},    // X
    {"REFC", ";"},    // Y
    {"REP", "*"},     // Z
    {"RNI", "#"},     // [
    {"SEQ", ","},     // backslash
    {"SHORTREF", ""},  // ] ends the replacements
    {"STAGO", "<"},   // ^
    {"TAGC", ">"},    // _
    {"VI", "="},      // `
};

}  // namespace

const char* delimiterName(Delim role) { return kDelimiters[static_cast<int>(role)].name; }

int delimiterIndex(const std::string& name) {
  for (int i = 0; i < kDelimCount; ++i)
    if (name == kDelimiters[i].name) return i;
  return -1;
}

char delimiterLetter(Delim role) { return static_cast<char>('A' + static_cast<int>(role)); }

int delimiterOfLetter(char letter) {
  int index = static_cast<unsigned char>(letter) - 'A';
  return index >= 0 && index < kDelimCount ? index : -1;
}

const char* referenceDelimiter(Delim role) { return kDelimiters[static_cast<int>(role)].reference; }

DelimiterSet referenceDelimiters() {
  DelimiterSet set;
  for (int i = 0; i < kDelimCount; ++i) set[i] = kDelimiters[i].reference;
  return set;
}
