/*
 * Judges words with apostrophes or hyphens by cutting them up and asking prox_check about the
 * pieces, and tells which French and Italian words elide and before what.
 * prox_install_language_slots picks the functions for a language, keeps them in one shared slot
 * table and hands the apostrophe analysis to the check. The analyses share a nesting counter, so a
 * check made from inside one of them cannot start another. All word comparisons are made in lower
 * case and in the engine's code page.
 */
#include "proofing/engine/language_callbacks.h"

#include <cstring>
#include <string>
#include <vector>

#include "proofing/engine/engine_char_tables.h"
#include "proofing/engine/engine_charset.h"
#include "proofing/engine/languages.h"

namespace {

ProxLanguageSlots slots{};

// The lists are written in code page 1252 and translated once.
std::vector<std::string> to_engine_list(std::initializer_list<const char*> windows) {
  std::vector<std::string> out;
  for (const char* word : windows) {
    // The spare byte leaves room for a terminator; the resize below drops it, as a string with a
    // zero byte at its end would equal no word.
    std::string engine(std::strlen(word) + 1, '\0');
    to_engine_charset(engine.data(), word, std::strlen(word));
    engine.resize(std::strlen(word));
    out.push_back(engine);
  }
  return out;
}

// The code matters only before "y": with code 1 "l'y" passes the elision test, with code 2
// "lorsqu'y" does not.
const ProxElision kFrenchElisions[] = {
    {"d", 1},       {"j", 1}, {"jusqu", 2}, {"l", 1},       {"lorsqu", 2}, {"m", 1},      {"n", 1},
    {"presqu", 2}, {"puisqu", 2}, {"qu", 1}, {"quelqu", 2}, {"quoiqu", 2}, {"s", 1}, {"t", 1},
};

// Each code is a sum of bits: a 1, e 2, i 4, o 8, u 16, h 32, and 64 for the h of "avere". So "c"
// with 6 elides before e and i, and "m" with 95 before the vowels and "ha" but not before another
// h.
const ProxElision kItalianElisions[] = {
    {"agl", 4},     {"all", 63},   {"altr", 31},    {"anch", 6},    {"bell", 31},    {"buon", 31},
    {"c", 6},       {"cent", 31},  {"ch", 6},       {"codest", 31}, {"coll", 63},    {"com", 31},
    {"cos", 31},    {"d", 31},     {"dagl", 4},     {"dall", 63},   {"degl", 4},     {"dell", 63},
    {"dev", 3},     {"dov", 31},   {"fors", 1},     {"gl", 4},      {"gliel", 65},   {"grand", 31},
    {"l", 127},     {"m", 95},     {"mezz", 31},    {"molt", 31},   {"n", 3},        {"neanch", 6},
    {"negl", 4},    {"nell", 63},  {"nessun", 31},  {"nient", 31},  {"qualcun", 31}, {"quand", 31},
    {"quant", 31},  {"quattr", 31}, {"quell", 63},  {"quest", 63},  {"s", 31},       {"sant", 31},
    {"sugl", 4},    {"sull", 63},  {"t", 95},       {"tant", 31},   {"terz", 9},     {"tutt", 31},
    {"ultim", 31},  {"un", 63},    {"v", 95},
};

// French words with aspirated h, written without their h.
const std::vector<std::string>& french_aspirated() {
  // Built on the first call. Entries are matched whole, so each inflected form needs its own:
  // "onte" stops "honte" but not "hontes". A hex escape swallows any hex digit after it, so a word
  // with a to f right behind an escape must be written as two adjoining literals.
  static const std::vector<std::string> list = to_engine_list({
      "ache",    "achisch", "achure",   "aie",      "aine",     "aineuse",   "aineuses", "aineux",  "alage",
      "alle",    "andicaper", "anter",  "apper",    "aranguer", "arassant",  "arassante", "arassantes",
      "arceler", "arnacher", "arponner", "asarder", "asardeuse", "asardeuses", "asardeux", "ausser", "aut",
      "aute",    "autes",   "avre",     "a\xefr",   "eurt",     "ibou",      "ideuse",   "ideuses", "ideux",
      "i\xe9rarchie", "ochet", "ockeyeur", "ollandais", "ollandaise", "ollande", "omard", "onte", "onteuse",
      "onteux",  "oquet",   "ors",      "ouille",   "oule",     "oulette",   "ouleuse",  "ouleuses", "ouleux",
      "ouppe",   "ourra",   "ousse",    "uis",      "uit",      "uitaine",   "uiti\xe8me", "\xe9risser", "\xe2ter",
  });
  return list;
}

const char* const kFrenchInvertedPronouns[] = {"elle", "elles", "il", "ils", "on"};
// What follows the h of the forms of "avere" after an elision.
const char* const kItalianFormsAfterElision[] = {"a", "ai", "anno", "o"};

std::string lowered(const char* word) {
  std::string out = word;
  for (char& c : out) c = static_cast<char>(engine_lower(static_cast<unsigned char>(c)));
  return out;
}

// An accented vowel counts through its base letter. The letter y is no vowel here, which is why
// french_elision_test treats it apart.
bool is_vowel(unsigned char c) {
  const unsigned char base = engine_lower(engine_base_letter(c));
  return base == 'a' || base == 'e' || base == 'i' || base == 'o' || base == 'u';
}

// Matches the whole word, whatever its case. The 0 for "not found" is free because no entry of
// either table has that code.
template <std::size_t N>
int code_in(const ProxElision (&table)[N], const char* word) {
  const std::string key = lowered(word);
  for (const ProxElision& entry : table)
    if (key == entry.word) return entry.code;
  return 0;
}

// Keeps empty pieces: "a--b" gives "a", "" and "b", and a word without the separator gives itself.
// The loop runs one step past the last character to push the final piece.
std::vector<std::string> split(const std::string& word, char at) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= word.size(); ++i)
    if (i == word.size() || word[i] == at) {
      parts.push_back(word.substr(start, i - start));
      start = i + 1;
    }
  return parts;
}

// The analyses check parts with the full check, which would ask them
// again for a part holding an apostrophe: the nested call answers 0.
int analysing = 0;
// Lowers the count on every return path. An analysis must test the count before it makes its own
// guard, or it would refuse every word.
struct Nested {
  Nested() { ++analysing; }
  ~Nested() { --analysing; }
};

// An empty part is refused, so a leading, trailing or doubled separator sinks the whole word.
bool accepted(const std::string& part) { return !part.empty() && prox_check(part.c_str()) != 0; }

}  // namespace

// Takes a possessive ending off each hyphen part and checks what remains: "dogs'" asks for "dogs",
// and "mother-in-law's" for "mother", "in" and "law", answering 16384. A part with any other
// apostrophe, such as "don't", is checked whole.
int english_apostrophe_analysis(const char* word) {
  if (analysing) return 0;
  Nested nested;
  std::string text = word;
  if (!text.empty() && text.back() == '.') text.pop_back();
  const std::vector<std::string> parts = split(text, '-');
  for (const std::string& part : parts) {
    const std::size_t apostrophe = part.rfind('\'');
    const bool possessive_s = apostrophe != std::string::npos && apostrophe + 2 == part.size() &&
                              engine_lower(static_cast<unsigned char>(part[apostrophe + 1])) == 's';
    // The test for an apostrophe above 0 must come before the look at the preceding character,
    // since a part may begin with its apostrophe.
    const bool plural_possessive = apostrophe != std::string::npos && apostrophe + 1 == part.size() &&
                                   apostrophe > 0 &&
                                   engine_lower(static_cast<unsigned char>(part[apostrophe - 1])) == 's';
    if (!accepted(possessive_s || plural_possessive ? part.substr(0, apostrophe) : part)) return 0;
  }
  return parts.size() > 1 ? 16384 : 8192;
}

int hyphenated_parts_analysis(const char* word) {
  if (analysing) return 0;
  Nested nested;
  const std::vector<std::string> parts = split(word, '-');
  if (parts.size() < 2) return 0;
  for (const std::string& part : parts)
    if (!accepted(part)) return 0;
  return 16384;
}

// Tries verb and inverted pronoun first, then elision. When the first shape fits, its answer is
// final and elision is not tried.
int french_apostrophe_analysis(const char* word) {
  if (analysing) return 0;
  Nested nested;
  const std::string text = word;
  const std::vector<std::string> parts = split(text, '-');
  if (parts.size() >= 2) {
    const std::string last = lowered(parts.back().c_str());
    bool pronoun = false;
    for (const char* p : kFrenchInvertedPronouns) pronoun = pronoun || last == p;
    std::size_t verb_parts = parts.size() - 1;
    // Skips the linking t: "parle-t-elle" has three parts, verb_parts falls from 2 to 1, and only
    // "parle" is checked.
    if (verb_parts >= 2 && lowered(parts[verb_parts - 1].c_str()) == "t") --verb_parts;
    if (pronoun && verb_parts == 1) return accepted(parts[0]) ? 16384 : 0;
  }
  const std::size_t apostrophe = text.find('\'');
  if (apostrophe == std::string::npos || apostrophe == 0) return 0;
  const std::string piece = text.substr(0, apostrophe);
  const std::string rest = text.substr(apostrophe + 1);
  int code = french_elision_code(piece.c_str());
  // Lets in single letters the table lacks: "c'est" has the piece "c", which gets code 1, and
  // "est" begins with a vowel, so the answer rests on "est" alone.
  if (code == 0 && piece.size() == 1 && engine_is_letter(static_cast<unsigned char>(piece[0]))) code = 1;
  if (code == 0 || !french_elision_test(code, rest.c_str())) return 0;
  return accepted(rest) ? 8192 : 0;
}

// Each piece before the last must be in the elision table; only the last goes to the check.
// "d'un'altra" looks up "d" and "un", then checks "altra".
int italian_apostrophe_analysis(const char* word) {
  if (analysing) return 0;
  Nested nested;
  const std::vector<std::string> pieces = split(word, '\'');
  if (pieces.size() < 2) return 0;
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
    if (italian_elision_code(pieces[i].c_str()) == 0) return 0;
  return accepted(pieces.back()) ? 16384 : 0;
}

int spanish_apostrophe_analysis(const char*) { return 0; }

int french_elision_code(const char* word) { return code_in(kFrenchElisions, word); }
int italian_elision_code(const char* word) { return code_in(kItalianElisions, word); }

bool french_elision_test(int code, const char* word) {
  const std::string text = lowered(word);
  if (text.empty() || code == 0) return false;
  if (text == "y") return code == 1;
  const unsigned char first = static_cast<unsigned char>(text[0]);
  // The list holds words without their h, so the comparison starts at the second character:
  // "homme" passes, "honte" does not, and a lone "h" is refused.
  if (first == 'h') {
    for (const std::string& aspirated : french_aspirated())
      if (text.compare(1, std::string::npos, aspirated) == 0) return false;
    return text.size() > 1;
  }
  return is_vowel(first);
}

// The letter bits of the Italian codes: the five vowels, h, and the h of
// the forms of "avere" (ho, hai, ha, hanno).
bool italian_elision_test(int code, const char* word) {
  const std::string text = lowered(word);
  if (text.empty()) return false;
  const unsigned char first = static_cast<unsigned char>(text[0]);
  // Stays 0 for a first letter that is neither h nor a vowel, which makes the answer false for
  // every code.
  int bit = 0;
  if (first == 'h') {
    // The bit for "avere" replaces the plain h bit: "un" with 63 allows other words in h but not
    // "ha", while "l" with 127 allows both.
    bit = 32;
    for (const char* form : kItalianFormsAfterElision)
      if (text.compare(1, std::string::npos, form) == 0) bit = 64;
  } else if (is_vowel(first)) {
    const char* vowels = "aeiou";
    // The position in the string gives the bit: "era" begins with e, position 1, bit 2, which code
    // 6 of "c" contains. is_vowel has made sure that the search finds a letter.
    bit = 1 << (std::strchr(vowels, engine_lower(engine_base_letter(first))) - vowels);
  }
  return (code & bit) != 0;
}

void prox_install_language_slots(int language) {
  // Cleared first, so a language without a case below keeps nothing of the previous one.
  slots = ProxLanguageSlots{};
  switch (language) {
    case kLanguageEnglish:
    case kLanguageBritish:
    case kLanguageDanish:
    case kLanguageDutch:
      slots.apostrophe = english_apostrophe_analysis;
      break;
    case kLanguageGerman:
    case kLanguageSwissGerman:
    case kLanguageSwedish:
    case kLanguageNorwegian:
    case kLanguageNynorsk:
    case kLanguageFinnish:
      slots.apostrophe = hyphenated_parts_analysis;
      break;
    case kLanguageFrench:
    case kLanguageCanadianFrench:
      slots = {french_apostrophe_analysis, french_elision_code, french_elision_test};
      break;
    case kLanguageItalian:
      slots = {italian_apostrophe_analysis, italian_elision_code, italian_elision_test};
      break;
    case kLanguageSpanish:
      slots.apostrophe = spanish_apostrophe_analysis;
      break;
    default:
      break;
  }
  // Also runs with a null slot, so that the analysis of the previous language does not stay in
  // force.
  prox_set_apostrophe_hyphen_analysis(slots.apostrophe);
}

// The reference is to the shared table, so its contents change at the next install.
const ProxLanguageSlots& prox_language_slots() { return slots; }
