/*
 * Regrades the breaks a word already has; it can clear them but never adds one. The marks enter
 * through prox_rule_marks, which picks a path by language and by what the word contains: very
 * short words are cleared, words with joints and several languages stop early, and the rest go on
 * to the position, ending and segment rules. Later rules overwrite earlier grades, so their order
 * is part of the result. Apart from the cleared short words, every path ends by turning temporary
 * weights into ordinary ones.
 */
#include "proofing/engine/hyphen_rules.h"

#include <cstring>
#include <vector>

#include "proofing/engine/engine_char_tables.h"
#include "proofing/engine/engine_charset.h"
#include "proofing/engine/hyphenator.h"
#include "proofing/engine/languages.h"

namespace {

unsigned char base_at(const char* word, std::size_t i) {
  return engine_base_letter(engine_lower(static_cast<unsigned char>(word[i])));
}
bool vowel(unsigned char base) { return base == 'a' || base == 'e' || base == 'i' || base == 'o' || base == 'u'; }

int weight(unsigned char mark) { return mark & kMarkWeight; }
// A zero weight is left alone, so a rule cannot create a break. The kind in the high bits is kept,
// so a later split still makes its letter change.
void set_weight(unsigned char* mark, int new_weight) {
  if (weight(*mark)) *mark = static_cast<unsigned char>((*mark & kMarkKind) | new_weight);
}

bool stops_after_hyphen_rule(int language) {
  switch (language) {
    case kLanguageGerman: case kLanguageSpanish: case kLanguageItalian: case kLanguagePortuguese:
    case kLanguageBrazilian: case kLanguageSwissGerman: case kLanguageFinnish: case kLanguageCatalan:
      return true;
    default:
      return false;
  }
}

bool english(int language) { return language == kLanguageEnglish || language == kLanguageBritish; }

// A syllable like "ble", "tle", "bles" or "tled": a consonant of the list,
// then l and e, then nothing or d or s.
bool consonant_le(const char* word, std::size_t start, std::size_t end) {
  const std::size_t size = end - start;
  if (size != 3 && size != 4) return false;
  if (!std::strchr("bcdfgkpstz", base_at(word, start)) || base_at(word, start + 1) != 'l' || base_at(word, start + 2) != 'e')
    return false;
  return size == 3 || base_at(word, start + 3) == 'd' || base_at(word, start + 3) == 's';
}

void segment_rules(const char* word, std::size_t length, unsigned char* marks, int language) {
  // Segment i runs from starts[i] to starts[i + 1]; the break before
  // segment i (i > 0) is the mark on letter starts[i] - 1.
  std::vector<std::size_t> starts{0};
  // "table" with a break after the a gives starts 0, 2 and 5, so two segments, "ta" and "ble".
  for (std::size_t i = 0; i + 1 < length; ++i)
    if (weight(marks[i])) starts.push_back(i + 1);
  starts.push_back(length);
  const std::size_t count = starts.size() - 1;
  const auto single_vowel = [&](std::size_t s, bool with_y) {
    if (starts[s + 1] - starts[s] != 1) return false;
    const unsigned char base = base_at(word, starts[s]);
    return vowel(base) || (with_y && base == 'y');
  };
  const auto before = [&](std::size_t s) { return s > 0 ? &marks[starts[s] - 1] : nullptr; };
  const auto after = [&](std::size_t s) { return s + 1 < count ? &marks[starts[s + 1] - 1] : nullptr; };
  if (language != kLanguageDutch) {
    // The break between two neighbouring lone vowels becomes preferred and the breaks around the
    // pair poor. In a row of three the second pair is handled last and its grades stand.
    for (std::size_t s = 0; s + 1 < count; ++s) {
      if (!single_vowel(s, false) || !single_vowel(s + 1, false)) continue;
      set_weight(after(s), kBreakPreferred);
      if (unsigned char* b = before(s)) set_weight(b, kBreakPoor);
      if (unsigned char* a = after(s + 1)) set_weight(a, kBreakPoor);
    }
    // A lone e makes the break after it poor, another lone vowel or y the break before it. This
    // pass comes after the pairs and overwrites their grades.
    for (std::size_t s = 0; s < count; ++s) {
      if (!single_vowel(s, true)) continue;
      unsigned char* mark = base_at(word, starts[s]) == 'e' ? after(s) : before(s);
      if (mark) set_weight(mark, kBreakPoor);
    }
  }
  // Coming last, this wins over the earlier grades: in English, "apple" broken between the p's is
  // made poor for its "ple" ending and then preferred here.
  for (std::size_t i = 0; i + 1 < length; ++i)
    if (weight(marks[i]) && base_at(word, i) == base_at(word, i + 1) && !vowel(base_at(word, i)))
      set_weight(&marks[i], kBreakPreferred);
}

void settle_temporary(std::size_t length, unsigned char* marks) {
  for (std::size_t i = 0; i < length; ++i)
    if (weight(marks[i]) == kBreakTemporary) set_weight(&marks[i], kBreak);
}

}  // namespace

void prox_rule_marks(const char* word, unsigned char* marks, int language) {
  const std::size_t length = std::strlen(word);
  std::size_t letters = 0;
  for (std::size_t i = 0; i < length; ++i) letters += engine_is_letter(static_cast<unsigned char>(word[i])) ? 1 : 0;
  if (letters < 3) {
    std::memset(marks, 0, length);
    return;
  }
  const bool french = language == kLanguageFrench;
  if (!french && language != kLanguageCanadianFrench) {
    bool joints = false;
    for (std::size_t i = 0; i < length; ++i)
      joints = joints || word[i] == '-' || static_cast<unsigned char>(word[i]) == kEngineMiddleDot;
    if (joints) {
      for (std::size_t i = 0; i < length; ++i) {
        const bool joint = word[i] == '-' || static_cast<unsigned char>(word[i]) == kEngineMiddleDot;
        // Breaks that are already poor keep their weight. Temporary ones are settled after this
        // loop; settled before it, they would count as ordinary and be regraded too.
        if (weight(marks[i]) == kBreak) set_weight(&marks[i], joint ? kBreakPreferred : kBreakPoor);
      }
      settle_temporary(length, marks);
      return;
    }
  }
  if (stops_after_hyphen_rule(language)) return settle_temporary(length, marks);
  // These two breaks would leave one letter before them or two after them; in "table" they are
  // marks 0 and 2.
  set_weight(&marks[0], kBreakPoor);
  if (length >= 3) set_weight(&marks[length - 3], kBreakPoor);
  if (french) return settle_temporary(length, marks);
  if (english(language)) {
    for (std::size_t i = 0; i + 1 < length; ++i) {
      if (!weight(marks[i])) continue;
      std::size_t end = i + 1;
      while (end < length && !weight(marks[end])) ++end;
      // The letter at `end` carries the next break and still belongs to this syllable, hence end +
      // 1. In "table" broken after the a, the range is 2 to 5, "ble".
      if (consonant_le(word, i + 1, end < length ? end + 1 : length)) set_weight(&marks[i], kBreakPoor);
    }
  }
  // No pattern file carries a suffix list, so the suffix rule has nothing
  // to match.
  if (english(language) && std::strchr(word, '\'')) {
    for (std::size_t i = 0; i < length; ++i) set_weight(&marks[i], kBreakPoor);
  } else {
    segment_rules(word, length, marks, language);
  }
  settle_temporary(length, marks);
}
