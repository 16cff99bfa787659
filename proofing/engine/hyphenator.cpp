/*
 * Opens pattern files through libhyphen, keeps the opened hyphenators in slots by language, and
 * turns a word into break marks. Loading, installing and releasing act on the current language's
 * slots, so that language must be set before these calls. For marking, a word is cut into parts at
 * hyphens and some apostrophes, each usable part is converted to the pattern file's character set
 * and run through libhyphen, and the results land on the letters they came from. Language rules
 * and the word's own hyphens are added after that.
 */
#include "proofing/engine/hyphenator.h"

#include <hyphen.h>
#include <iconv.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "libnvlocal/cp1252.h"
#include "proofing/engine/engine_char_tables.h"
#include "proofing/engine/engine_charset.h"
#include "proofing/engine/error_ring.h"
#include "proofing/engine/language_records.h"
#include "proofing/engine/languages.h"
#include "proofing/engine/link_files.h"

struct ProxHyphenator {
  int language = 0;
  // Holds taken through the loaded slot. A freshly opened hyphenator has 0; loading sets it to 1
  // and installing adds 1.
  int count = 0;
  HyphenDict* dict = nullptr;
  iconv_t converter = reinterpret_cast<iconv_t>(-1);  // code page 1252 to the file's set; none for UTF-8
};

namespace {

// Both tables are indexed directly by the language number, which starts at 1, hence the extra
// element.
ProxHyphenator* loaded[kProxLanguageCount + 1];
ProxHyphenator* cached[kProxLanguageCount + 1];

bool is_part_letter(unsigned char c) { return engine_is_letter(c); }

// A letter in the pattern file's set, appended; false when the set lacks it.
bool append_letter(ProxHyphenator* hyphenator, unsigned char engine_letter, std::string* out) {
  const unsigned char windows = windows_from_engine(engine_letter);
  if (hyphenator->dict->utf8) {
    append_cp1252_as_utf8(*out, windows);
    return true;
  }
  char in_byte = static_cast<char>(windows);
  char out_bytes[8];
  char* in = &in_byte;
  std::size_t in_left = 1;
  char* at = out_bytes;
  std::size_t out_left = sizeof out_bytes;
  // The call with null buffers puts the converter back into its initial state, so nothing from an
  // earlier letter or a failed conversion carries over.
  iconv(hyphenator->converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(hyphenator->converter, &in, &in_left, &at, &out_left) == static_cast<std::size_t>(-1)) return false;
  // iconv lowers out_left by what it wrote, so the difference is the number of bytes to append.
  out->append(out_bytes, sizeof out_bytes - out_left);
  return true;
}

// The odd pattern values of one part (lower-case letters) as breaks after
// its letters; the last letter of a part never breaks inside it.
void mark_part(ProxHyphenator* hyphenator, const std::string& part, unsigned char* marks) {
  std::string text;
  std::vector<std::size_t> ends;  // the last byte of each letter in `text`
  for (unsigned char c : part) {
    // One letter missing from the set leaves the whole part without marks.
    if (!append_letter(hyphenator, c, &text)) return;
    ends.push_back(text.size() - 1);
  }
  // libhyphen asks for a buffer five bytes longer than the word.
  std::vector<char> hyphens(text.size() + 5, '0');
  char** rep = nullptr;
  int* pos = nullptr;
  int* cut = nullptr;
  const int failed = hnj_hyphen_hyphenate3(hyphenator->dict, text.c_str(), static_cast<int>(text.size()), hyphens.data(),
                                           nullptr, &rep, &pos, &cut, 0, 0, 0, 0);
  // libhyphen allocates these arrays for the caller, and only when a pattern carries a spelling
  // change, so they may still be null. The spelling changes are not used here; the kinds come from
  // apply_language_rules.
  if (rep) {
    for (std::size_t i = 0; i < text.size(); ++i) std::free(rep[i]);
    std::free(rep);
  }
  std::free(pos);
  std::free(cut);
  if (failed) return;
  // The values are digit characters and an odd digit allows a break: '3' gives 3 & 1 = 1, '2'
  // gives 0.
  for (std::size_t i = 0; i + 1 < ends.size(); ++i)
    if ((hyphens[ends[i]] - '0') & 1) marks[i] = kBreak;
}

// Whether an apostrophe at `at` ends a part in the language.
bool apostrophe_ends_part(const char* word, std::size_t at, int language) {
  switch (language) {
    case kLanguageFrench:
    case kLanguageCanadianFrench:
    case kLanguageItalian:
    case kLanguageDanish:
      return true;
    case kLanguageEnglish:
    case kLanguageBritish:
    case kLanguageDutch: {
      // The apostrophe counts when nothing or just an s follows up to the end or a hyphen: "dog's"
      // ends a part at it, "don't" does not.
      const char* rest = word + at + 1;
      if (*rest == 's' || *rest == 'S') ++rest;
      return *rest == '\0' || *rest == '-';
    }
    default:
      return false;
  }
}

unsigned char lower_at(const char* word, std::size_t i) { return engine_lower(static_cast<unsigned char>(word[i])); }

bool is_vowel(unsigned char c) {
  const unsigned char base = engine_base_letter(engine_lower(c));
  return base == 'a' || base == 'e' || base == 'i' || base == 'o' || base == 'u';
}

// The changes some languages make at a break: German "ck", the Dutch
// plural in e with diaeresis and n and diminutives, the Catalan middle dot.  The rules
// that need the pattern file's exception lists never fire: libhyphen's
// files carry none, so a Dutch diminutive always takes the stem-not-listed
// branch.
void apply_language_rules(const char* word, std::size_t length, unsigned char* marks, int language) {
  if (language == kLanguageGerman || language == kLanguageSwissGerman) {
    // This changes the kind of a break the patterns have already put between c and k; it adds none
    // and keeps the weight.
    for (std::size_t i = 0; i + 1 < length; ++i)
      if (lower_at(word, i) == 'c' && lower_at(word, i + 1) == 'k' && (marks[i] & kMarkWeight))
        marks[i] = mark_of(marks[i] & kMarkWeight, kKindCk);
  }
  if (language == kLanguageDutch && length > 2) {
    const unsigned char e_diaeresis = engine_from_windows(0xEB);
    if (length >= 3 && lower_at(word, length - 2) == e_diaeresis && lower_at(word, length - 1) == 'n') {
      // This break is set whatever the patterns said. In "oliën" the letter before ë is i, so the
      // split has to add an e; in "knieën" it is e, and dropping the diaeresis is enough.
      marks[length - 3] = mark_of(kBreak, lower_at(word, length - 3) == 'i' ? kKindDiaeresisAdded : kKindDiaeresisDropped);
      return;
    }
    // A final s is left out, so "parapluutjes" is treated like "parapluutje". There n is 11, the
    // doubled u sits at 6 and 7, and mark 7 gets the kind that drops one u. A break already set
    // after the t prevents this.
    const std::size_t n = lower_at(word, length - 1) == 's' ? length - 1 : length;
    if (n >= 6 && lower_at(word, n - 3) == 't' && lower_at(word, n - 2) == 'j' && lower_at(word, n - 1) == 'e' &&
        lower_at(word, n - 5) == lower_at(word, n - 4) && is_vowel(static_cast<unsigned char>(word[n - 4])) &&
        (marks[n - 3] & kMarkWeight) == 0)
      marks[n - 4] = mark_of(kBreak, kKindDropLetter);
  }
  if (language == kLanguageCatalan) {
    // "col·legi" gets its mark on the dot itself, at index 3, and the split then drops the dot.
    for (std::size_t i = 0; i + 1 < length; ++i)
      if (static_cast<unsigned char>(word[i]) == kEngineMiddleDot) marks[i] = mark_of(kBreak, kKindMiddleDot);
  }
}

}  // namespace

// The caller owns the result and either frees it or hands it to prox_set_hyphenator.
ProxHyphenator* open_standalone_hyphenator(const char* link_path, int language) {
  LinkFile link;
  if (read_link_file(link_path, LinkKind::hyphenation, language, &link) != 0) return nullptr;
  HyphenDict* dict = hnj_hyphen_load(link.data.c_str());
  if (!dict) {
    prox_set_error(kProxWrongType, kModStandaloneHyphenation);
    return nullptr;
  }
  auto* hyphenator = new ProxHyphenator();
  hyphenator->language = link.language;
  hyphenator->dict = dict;
  // UTF-8 files need no converter because append_letter writes their bytes directly.
  if (!dict->utf8) {
    hyphenator->converter = iconv_open(dict->cset, "CP1252");
    if (hyphenator->converter == reinterpret_cast<iconv_t>(-1)) {
      free_standalone_hyphenator(hyphenator);
      prox_set_error(kProxWrongType, kModStandaloneHyphenation);
      return nullptr;
    }
  }
  return hyphenator;
}

void free_standalone_hyphenator(ProxHyphenator* hyphenator) {
  if (!hyphenator) return;
  if (hyphenator->converter != reinterpret_cast<iconv_t>(-1)) iconv_close(hyphenator->converter);
  hnj_hyphen_free(hyphenator->dict);
  delete hyphenator;
}

int hyphenator_language(const ProxHyphenator* hyphenator) { return hyphenator->language; }

int prox_load_hyphenator(const char* link_path, bool cached_mode) {
  const int language = current_language();
  if (!is_language_index(language)) return prox_set_error(kProxWrongLanguage, kModHyphenation);
  // An occupied slot is shared and `link_path` is not read. Each such call needs its own release.
  if (!cached_mode && loaded[language]) {
    ++loaded[language]->count;
    return 0;
  }
  // The new hyphenator is opened before the old cached one is freed, so a failed load leaves the
  // slot as it was.
  ProxHyphenator* hyphenator = open_standalone_hyphenator(link_path, language);
  if (!hyphenator) return prox_status();
  hyphenator->count = 1;
  if (cached_mode) {
    free_standalone_hyphenator(cached[language]);
    cached[language] = hyphenator;
  } else {
    loaded[language] = hyphenator;
  }
  return 0;
}

int prox_set_hyphenator(ProxHyphenator* hyphenator) {
  if (!hyphenator) return prox_set_error(kProxNullPointer, kModHyphenation);
  const int language = current_language();
  if (hyphenator->language != language) return prox_set_error(kProxWrongLanguage, kModHyphenation);
  // Installing the same hyphenator again just adds a hold; a different one is refused while the
  // slot is taken. Once installed, it is freed by the release that brings the count to zero.
  if (loaded[language] != hyphenator) {
    if (loaded[language]) return prox_set_error(kProxFull, kModHyphenation);
    loaded[language] = hyphenator;
  }
  ++hyphenator->count;
  return 0;
}

void prox_release_hyphenator() {
  const int language = current_language();
  if (!is_language_index(language)) return;
  // The cached hyphenator is freed at once, without looking at its count.
  free_standalone_hyphenator(cached[language]);
  cached[language] = nullptr;
  if (loaded[language] && --loaded[language]->count <= 0) {
    free_standalone_hyphenator(loaded[language]);
    loaded[language] = nullptr;
  }
}

ProxHyphenator* prox_current_hyphenator() {
  const int language = current_language();
  if (!is_language_index(language)) return nullptr;
  return cached[language] ? cached[language] : loaded[language];
}

int prox_pattern_marks(const char* word, unsigned char* marks, ProxHyphenator* hyphenator) {
  const std::size_t length = std::strlen(word);
  std::memset(marks, 0, length);
  bool flags = false;
  std::vector<std::size_t> boundaries;
  std::size_t symbols = 1;  // the leading boundary
  std::size_t start = 0;
  bool skipping = false;
  // The loop runs one step past the last letter, so the end of the word closes the last part just
  // as a hyphen would.
  for (std::size_t i = 0; i <= length; ++i) {
    const unsigned char c = i < length ? static_cast<unsigned char>(word[i]) : 0;
    if (i < length && is_part_letter(c)) continue;
    const bool hyphen = c == '-';
    const bool apostrophe = c == '\'' && apostrophe_ends_part(word, i, hyphenator->language);
    const bool ends = i == length || hyphen || apostrophe;
    if (!ends) {
      // Any other mark spoils the rest of the part.
      flags = true;
      // A part is marked when it ends, so such a character also costs the letters before it their
      // breaks: "don't" gets none in English.
      skipping = true;
      continue;
    }
    std::string part;
    for (std::size_t k = start; k < i; ++k) part += static_cast<char>(engine_lower(static_cast<unsigned char>(word[k])));
    // Each part counts its letters and one closing boundary, so the sum ends at the word's length
    // plus 2. A word of 31 bytes reaches 33, well under the limit.
    symbols += part.size() + 1;
    // `part` has one byte for each byte of the word from `start`, so mark_part can write straight
    // into the word's marks.
    if (!skipping && part.size() >= 4 && symbols <= static_cast<std::size_t>(kHyphenMaxSymbols))
      mark_part(hyphenator, part, marks + start);
    if (i < length) {
      flags = true;
      boundaries.push_back(i);
    }
    skipping = false;
    start = i + 1;
  }
  if (flags) {
    for (std::size_t boundary : boundaries) {
      // In "self-control" the boundary is 4, so marks 2 and 3 are cleared, and mark 5 after it.
      for (std::size_t back = 1; back <= 2 && back <= boundary; ++back) marks[boundary - back] = 0;
      if (boundary + 1 < length) marks[boundary + 1] = 0;
    }
  }
  // This follows the clearing, so breaks set by the language rules stay even next to a boundary.
  apply_language_rules(word, length, marks, hyphenator->language);
  // Hyphens get their marks in a loop of their own, because clearing around one boundary can reach
  // another: in "a-b-c" the hyphen at 3 clears mark 1, the first hyphen's. A hyphen at the very
  // end gets no mark.
  for (std::size_t boundary : boundaries)
    if (word[boundary] == '-' && boundary + 1 < length) marks[boundary] = mark_of(kBreak, kKindHyphen);
  return 1;
}

int hyphenate_word(const char* word, unsigned char* marks) {
  const std::size_t length = std::strlen(word);
  // Clearing comes before the checks, so a failed call leaves no old marks. The buffer needs one
  // byte per byte of the word, even for a word that is too long.
  std::memset(marks, 0, length);
  if (length >= static_cast<std::size_t>(kHyphenMaxWord)) {
    prox_set_error(kProxTooLong, kModHyphenation);
    return 0;
  }
  ProxHyphenator* hyphenator = prox_current_hyphenator();
  if (!hyphenator) {
    prox_set_error(kProxNoData, kModHyphenation);
    return 0;
  }
  return prox_pattern_marks(word, marks, hyphenator);
}
