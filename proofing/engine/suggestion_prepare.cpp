/*
 * Splits a word into an elided prefix, a core to correct and a Catalan ending. The prefix is cut
 * first and the ending is then sought in what is left, so the two cannot overlap. Both cuts copy
 * the word's own bytes, and prefix, core and ending joined give the word back unchanged. Languages
 * without elision leave at once with the whole word.
 */
#include "proofing/engine/suggestion_prepare.h"

#include <cstddef>

#include "proofing/engine/engine_char_tables.h"
#include "proofing/engine/language_callbacks.h"
#include "proofing/engine/languages.h"

namespace {

// Catalan's enclitic and elided clusters, matched from the word's end, the
// longest first.
const char* const kCatalanEndings[] = {
    "-me-la", "-se-la", "-te-la", "'ls-la", "'ns-la", "-los-la", "-nos-la", "-vos-la", "-us-la", "-la'hi", "-li'hi",
    "-l'hi",  "-m'hi",  "-n'hi",  "-la",    "-les",   "-lo",     "-los",    "-li",     "-me",    "-ne",    "-se",
    "-te",    "-nos",   "-vos",   "-us",    "-hi",    "-ho",     "'ls",     "'ns",     "'hi",    "'l",     "'m",
    "'n",     "'s",     "'t",
};

int letter_count(const std::string& text) {
  int count = 0;
  for (unsigned char c : text) count += engine_is_letter(c) ? 1 : 0;
  return count;
}

std::string lowered(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(engine_lower(static_cast<unsigned char>(c)));
  return out;
}

// French and Italian: a letter or a word of the elision table, then an
// apostrophe.  Catalan: one letter and an apostrophe.
std::size_t elided_prefix_length(const std::string& word, int language) {
  const std::size_t apostrophe = word.find('\'');
  // A word that starts with its apostrophe has no piece before it to elide.
  if (apostrophe == std::string::npos || apostrophe == 0) return 0;
  const std::string piece = word.substr(0, apostrophe);
  bool elides = false;
  if (language == kLanguageCatalan) {
    elides = piece.size() == 1 && engine_is_letter(static_cast<unsigned char>(piece[0]));
  } else if (const ProxLanguageSlots& slots = prox_language_slots(); slots.elision_code) {
    // Outside Italian a single letter elides even when the table lacks it; Italian relies on the
    // table alone.
    elides = slots.elision_code(piece.c_str()) != 0 ||
             (language != kLanguageItalian && piece.size() == 1 && engine_is_letter(static_cast<unsigned char>(piece[0])));
  }
  return elides ? apostrophe + 1 : 0;
}

}  // namespace

std::string suggestion_core(const std::string& word, int language, SuggestionAffixes* affixes) {
  *affixes = SuggestionAffixes{};
  const bool elides = language == kLanguageFrench || language == kLanguageCanadianFrench ||
                      language == kLanguageItalian || language == kLanguageCatalan;
  if (!elides) return word;
  std::string core = word;
  if (const std::size_t length = elided_prefix_length(core, language);
      length > 0 && letter_count(core.substr(length)) >= 2) {
    affixes->prefix = core.substr(0, length);
    core.erase(0, length);
  }
  if (language != kLanguageCatalan) return core;
  // Endings are matched in lower case, but cut from core so that the user's capitals survive.
  const std::string lower = lowered(core);
  std::size_t longest = 0;
  for (const char* ending : kCatalanEndings) {
    const std::string e = ending;
    // The longest match wins whatever the table's order: compra-me-la ends in both -la and -me-la,
    // and losing the six bytes of the latter leaves compra. The strict size test keeps an ending
    // from being the whole word.
    if (e.size() > longest && lower.size() > e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0 &&
        letter_count(core.substr(0, core.size() - e.size())) >= 2)
      longest = e.size();
  }
  if (longest > 0) {
    affixes->ending = core.substr(core.size() - longest);
    core.erase(core.size() - longest);
  }
  return core;
}
