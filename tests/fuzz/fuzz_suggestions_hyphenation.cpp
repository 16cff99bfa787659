// Suggestions, hyphenation and syllable counts over any word, with the
// fixture lexicon and patterns (from QV_SOURCE_DIR when set, else none):
// the suggestion list ends within 16 entries of bounded length, a split's
// parts join back into the word by the kind of its break, and every count
// is at least one syllable.  The input's first byte picks the split's
// position and quality, the rest (up to a NUL) is the word.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "proofing/engine/engine_charset.h"
#include "proofing/engine/hunspell_backend.h"
#include "proofing/engine/hyphen_split.h"
#include "proofing/engine/hyphenation.h"
#include "proofing/engine/hyphenator.h"
#include "proofing/engine/language_records.h"
#include "proofing/engine/languages.h"
#include "proofing/engine/search_path.h"
#include "proofing/engine/suggestions.h"

namespace {

bool set_up() {
  if (open_language_record(kLanguageEnglish) != 0 || prox_activate_language(kLanguageEnglish) != 0) return false;
  if (const char* source = std::getenv("QV_SOURCE_DIR")) {
    const std::string fixtures = std::string(source) + "/tests/fixtures/proofing/";
    static std::unique_ptr<HunspellBackend> lexicon =
        HunspellBackend::open((fixtures + "suggest_tiny.lex").c_str(), kLanguageEnglish);
    if (lexicon)
      prox_path_add(lexicon.get(), kPathLexicon, kPathChecking | kPathSuggestions | kPathHyphenation, kLanguageEnglish,
                    kIdMainLexicon);
    if (prox_load_hyphenator((fixtures + "hyph_tiny.hyp").c_str(), false) != 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = set_up();
  if (!ready) std::abort();
  if (size < 2) return 0;
  const int position = data[0] % 40 - 4;
  const int quality = 4 + data[0] % 3;
  // The word as the program hands it over: NUL-terminated, short.
  const std::string word(reinterpret_cast<const char*>(data + 1), std::min<std::size_t>(size - 1, 48));
  const std::string text = word.substr(0, word.find('\0'));

  std::string engine_text(text.size() + 1, '\0');
  to_engine_charset(engine_text.data(), text.c_str(), text.size());
  engine_text.resize(text.size());
  const char* const* list = prox_suggest(engine_text.c_str());
  int count = 0;
  for (; list[count]; ++count)
    if (count >= kSuggestCount || std::strlen(list[count]) > 2 * kSuggestWordSize) std::abort();

  std::string first, rest;
  int dictionary = -1;
  if (proxtop_hyphenate(text.c_str(), &first, &rest, position, quality, &dictionary) == 0 && !first.empty() &&
      !rest.empty()) {
    // The split joins back by one of the kinds.
    bool joins = false;
    for (int kind = kKindPlain; kind <= kKindMiddleDot && !joins; ++kind) {
      std::string a = first, b = rest;
      to_engine_charset(a.data(), first.c_str(), first.size());
      to_engine_charset(b.data(), rest.c_str(), rest.size());
      joins = prox_join_split(a, b, kind) == engine_text;
    }
    if (!joins) std::abort();
  }
  if (!text.empty() && text.size() < kHyphenMaxWord && prox_syllable_count(engine_text.c_str()) < 1) std::abort();
  return 0;
}
