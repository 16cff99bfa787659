/*
 * Translates between the spelling language's setting value and the engine's language index, both
 * ways, through one table whose order is the numbering.
 */
#include "proofing/engine/spell_languages.h"

namespace {

// The position plus one is the index: GERMAN, second here, is 2, so reordering or inserting
// entries renumbers languages.
const char* const kValues[] = {"AMERICAN", "GERMAN",  "FRENCH",     "SPANISH",         "ITALIAN",      "BRITISH",
                               "SWEDISH",  "DANISH",  "NORWEGIAN",  "DUTCH",           "PORTUGUESE",   "BRAZILIAN",
                               "CANADIAN_FRENCH", "SWISS_GERMAN", "NYNORSK", "FINNISH"};
constexpr int kValueCount = static_cast<int>(sizeof kValues / sizeof kValues[0]);

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

bool same_ignoring_ascii_case(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (ascii_upper(*a) != ascii_upper(*b)) return false;
  // Equal only when both ended together; a mere prefix fails.
  return *a == *b;
}

}  // namespace

int spell_language_index(const char* value) {
  if (!value) return -1;
  for (int i = 0; i < kValueCount; ++i)
    if (same_ignoring_ascii_case(value, kValues[i])) return i + 1;
  return -1;
}

const char* spell_language_value(int language) {
  return language >= 1 && language <= kValueCount ? kValues[language - 1] : nullptr;
}
