/*
 * Reduces a word to a lower-case lookup key and a number recording its capitals and full stops,
 * and rebuilds a written form from the two. Folding merges the current language's letter pairs
 * first, then classifies the result and builds the key; spellings the class cannot describe travel
 * inside the key behind a marker byte. Applying a case reverses this, so both directions must
 * agree on the class numbers and the marker. The permission test is separate and uses only bit
 * masks. The Dutch ij mode is shared by the whole program and affects only the rebuilding.
 */
#include "proofing/engine/word_folding.h"

#include <cstring>
#include <string>

#include "proofing/engine/engine_char_tables.h"
#include "proofing/engine/engine_charset.h"
#include "proofing/engine/error_ring.h"
#include "proofing/engine/language_records.h"
#include "proofing/engine/languages.h"

const int kProxClassList[kProxClassCount] = {1, 2, 3, 5, 6, 8, 9, 10, 11, 16, 20};

namespace {

// Row i belongs to the class at position i of kProxClassList and bit j to the category at position
// j, so the two arrays must change together. Class 2 is at position 1 with mask 0x3, bits 0 and 1:
// it permits categories 1 and 2.
constexpr unsigned kPermissionMasks[kProxClassCount] = {0x1, 0x3, 0x107, 0x9, 0x1B, 0x13F, 0x40, 0xC0, 0x1C0, 0x200, 0x600};
// Class 7: class 3's categories and the full-stop forms 5 and 6.
constexpr unsigned kCapitalsWithStopMask = 0x11F;

bool is_upper(unsigned char c) { return (engine_char_class(c) & kCharUpper) != 0; }
bool is_lower(unsigned char c) { return (engine_char_class(c) & kCharLower) != 0; }

// The case of a run of letters: 0 without cased letters, else 1, 2, 3, or
// 16 for another mixture.
int letters_case(const std::string& letters) {
  int upper = 0;
  int lower = 0;
  for (unsigned char c : letters) {
    if (is_upper(c) || c == kEngineDutchCapitalIj) ++upper;
    else if (is_lower(c) || c == kEngineDutchIj) ++lower;
  }
  // Caseless letters count in neither total, so a run made only of them gives 0. Past this line
  // there is at least one capital, hence letters[0] exists.
  if (upper == 0) return lower == 0 ? 0 : 1;
  const unsigned char first = static_cast<unsigned char>(letters[0]);
  const bool first_upper = is_upper(first) || first == kEngineDutchCapitalIj;
  // Tested before the all-capitals case, so a lone "A" is 2 and not 3. A merged Dutch IJ counts
  // once, which makes "IJssel" 2 as well.
  if (upper == 1 && first_upper) return 2;
  if (lower == 0) return 3;
  return 16;
}

bool is_dotted_abbreviation(const std::string& word) {
  if (word.size() < 2 || word.size() % 2 != 0) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(word[i]);
    if (i % 2 == 0 ? !engine_is_letter(c) : c != '.') return false;
  }
  return true;
}

int refuse(int code) {
  prox_set_error(code, kModPhonetic);
  return -1;
}

}  // namespace

int prox_class_position(int word_class) {
  for (int i = 0; i < kProxClassCount; ++i)
    if (kProxClassList[i] == word_class) return i;
  return -1;
}

int prox_category_of_class(int word_class) { return word_class == 7 ? 3 : word_class; }

bool prox_class_permits(int word_class, int category) {
  // Class 7 has no row in the mask table and needs its own mask. With an unlisted category it
  // falls through to the error below, since its row is -1 too.
  const int bit = prox_class_position(category);
  if (word_class == 7 && bit >= 0) return (kCapitalsWithStopMask >> bit & 1) != 0;
  const int row = prox_class_position(word_class);
  if (row < 0 || bit < 0) {
    prox_set_error(kProxNoData, kModMiscellaneous);
    return false;
  }
  return (kPermissionMasks[row] >> bit & 1) != 0;
}

int prox_fold_word(const char* word, char* key, int limit) {
  if (limit > kFoldMaxLimit || limit < 1) return refuse(kProxNullPointer);
  const std::size_t length = std::strlen(word);
  if (length == 0) return refuse(kProxEmptyString);
  if (length >= static_cast<std::size_t>(limit)) return refuse(kProxTooLong);
  // The key uses this byte to separate letters from exact spelling; one inside the word would make
  // prox_apply_case split in the wrong place.
  if (std::memchr(word, kKeyExactMark, length)) return refuse(kProxBadCharacter);

  // The language's letter pairs become single letters first.
  const int language = current_language();
  bool mixed = false;
  std::string folded;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(word[i]);
    const unsigned char next = i + 1 < length ? static_cast<unsigned char>(word[i + 1]) : 0;
    if (language == kLanguageDutch && (c == 'i' || c == 'I') && (next == 'j' || next == 'J')) {
      // A pair in unequal case, as in "Ijssel", merges into one letter and loses its spelling, so
      // the word is marked to keep its exact form.
      if ((c == 'i') != (next == 'j')) mixed = true;
      folded += static_cast<char>(c == 'i' ? kEngineDutchIj : kEngineDutchCapitalIj);
      ++i;
      continue;
    }
    if (language == kLanguageSwissGerman) {
      if (next == 'e' && (c == 'A' || c == 'O' || c == 'U')) {
        folded += static_cast<char>(c == 'A' ? kEngineCapitalADiaeresis
                                    : c == 'O' ? kEngineCapitalODiaeresis : kEngineCapitalUDiaeresis);
        ++i;
        continue;
      }
      // A capital typed with its diaeresis would otherwise fold to the same key and class as the
      // "Ae" spelling; the mark keeps the two apart.
      if (c == kEngineCapitalADiaeresis || c == kEngineCapitalODiaeresis || c == kEngineCapitalUDiaeresis) mixed = true;
    }
    folded += static_cast<char>(c);
  }

  int word_class = 0;
  std::string body = folded;
  if (is_dotted_abbreviation(folded)) {
    std::string letters;
    for (std::size_t i = 0; i < folded.size(); i += 2) letters += folded[i];
    // "U.S." gives the letters "US", case 3, so class 11 with key "us". "u.S." gives 16 and
    // becomes class 20, its body keeping the inner stop: "u.S".
    const int letter_case = letters_case(letters);
    word_class = letter_case == 16 ? 16 : 8 + letter_case;
    body = word_class == 16 ? folded.substr(0, folded.size() - 1) : letters;
    if (word_class == 16) word_class = 20;
  } else {
    const bool stop = folded.back() == '.';
    if (stop) body.pop_back();
    bool word_characters = !body.empty();
    for (unsigned char c : body)
      if (!engine_is_letter(c) && c != kEngineDutchIj && c != kEngineDutchCapitalIj) word_characters = false;
    const int letter_case = word_characters ? letters_case(body) : 16;
    // Adding 4 for the stop turns 1, 2, 3 into 5, 6, 7 and 16 into 20: "Etc." is 2 + 4 = 6.
    word_class = (letter_case == 0 ? 1 : letter_case) + (stop ? 4 : 0);
  }
  if (mixed) word_class = (word_class & 4) && word_class < 8 ? 20 : 16;

  std::string out;
  for (unsigned char c : body) {
    if (c == kEngineDutchIj || c == kEngineDutchCapitalIj) out += "ij";
    else out += static_cast<char>(engine_lower(c));
  }
  if (word_class >= 16) {
    // The word as written, less the final full stop that the class records.
    std::string written = word;
    if (word_class == 20) written.pop_back();
    out += static_cast<char>(kKeyExactMark);
    out += written;
  }
  // Checked again because an exact key holds the word twice plus the mark: at limit 64 a 31-letter
  // mixed word needs 63 bytes and fits, while 32 letters need 65 and are refused. The key buffer
  // is untouched on refusal.
  if (out.size() >= static_cast<std::size_t>(limit)) return refuse(kProxTooLong);
  std::memcpy(key, out.c_str(), out.size() + 1);
  return word_class;
}

namespace {
DutchIjCapitals dutch_ij_capitals = DutchIjCapitals::both;
}  // namespace

DutchIjCapitals prox_dutch_ij_capitals() { return dutch_ij_capitals; }
void prox_set_dutch_ij_capitals(DutchIjCapitals mode) { dutch_ij_capitals = mode; }

void prox_apply_case(const char* key, int word_class, char* out, int size) {
  if (size <= 0) return;
  std::string text;
  const char* exact = std::strchr(key, kKeyExactMark);
  if (exact) {
    text = exact + 1;
  } else {
    text = key;
    // The low two bits hold the case for classes 1 to 7: 6 & 3 = 2. Dotted classes subtract 8
    // instead.
    const int letter_case = word_class >= 8 && word_class < 16 ? word_class - 8 : word_class & 3;
    // Read before the loop capitalises the i.
    const bool ij_initial = current_language() == kLanguageDutch && dutch_ij_capitals == DutchIjCapitals::both &&
                            text.compare(0, 2, "ij") == 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const bool upper = letter_case == 3 || (letter_case == 2 && (i == 0 || (ij_initial && i == 1)));
      if (upper) text[i] = static_cast<char>(engine_upper(static_cast<unsigned char>(text[i])));
    }
    if (word_class >= 8 && word_class < 16) {
      std::string dotted;
      for (char c : text) {
        dotted += c;
        dotted += '.';
      }
      text = dotted;
    } else if (word_class & 4) {
      text += '.';
    }
  }
  // The size includes the terminating NUL, so longer text is cut to size - 1 bytes without an
  // error.
  const std::size_t copied = text.size() < static_cast<std::size_t>(size) ? text.size() : static_cast<std::size_t>(size) - 1;
  std::memcpy(out, text.data(), copied);
  out[copied] = '\0';
}
