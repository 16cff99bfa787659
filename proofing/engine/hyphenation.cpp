/*
 * Finds a word's breaks and splits the word at one of them, under a single global record that
 * holds the language and the mode. A word is first checked against the lexicon and user
 * dictionaries, unless the mode rules that out, and goes to the patterns when it is refused there.
 * The marks are then graded by the weighting rules, and the split walks back from the wanted
 * position to the first mark the quality accepts. Syllable counting uses the same sources but
 * skips the grading, since it needs no weights.
 */
#include "proofing/engine/hyphenation.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "proofing/engine/engine_charset.h"
#include "proofing/engine/error_ring.h"
#include "proofing/engine/hyphen_rules.h"
#include "proofing/engine/hyphen_split.h"
#include "proofing/engine/hyphenator.h"
#include "proofing/engine/language_records.h"
#include "proofing/engine/languages.h"
#include "proofing/engine/search_path.h"
#include "proofing/engine/user_dictionary.h"
#include "proofing/engine/word_folding.h"

namespace {

struct HyphenationRecord {
  int language = 0;
  bool patterns = false;
  int mode = kHyphenateLexiconFirst;
};


HyphenationRecord* record = nullptr;

// Without a record the answer is false, so the lexicon is still asked first.
bool patterns_only() { return record && record->mode != kHyphenateLexiconFirst; }

// The points the user stored with the word the last check found in a user
// dictionary: each one makes the break after the letter before it poor.
// A dotted abbreviation gets none.
void user_points(unsigned char* marks, std::size_t length) {
  // This reads the result of the last check, so no other check may come between prox_check and
  // this call.
  const ProxCheckResult& checked = prox_check_result();
  if (checked.word_class >= 8 && checked.word_class < 16) return;
  const ProxPathMember* member = prox_path_member(prox_path_find(checked.identifier));
  if (!member || member->kind != kPathDictionary) return;
  std::string stored;
  if (prox_dict_find_stored(checked.key, static_cast<ProxDict*>(member->object), &stored) <= 0) return;
  std::size_t letter = 0;
  for (unsigned char c : stored) {
    if (c == kKeyExactMark) break;
    // Bytes 1 to 3 are points and do not count as letters. In a, b, point, c the point is met with
    // `letter` at 2 and marks[1] becomes poor. A point before the first letter is ignored.
    if (c >= 1 && c <= 3) {
      if (letter > 0 && letter - 1 < length) marks[letter - 1] = kBreakPoor;
    } else {
      ++letter;
    }
  }
}

}  // namespace

int prox_open_hyphenation(int language, const char* directory, bool cached) {
  if (record) return prox_set_error(kProxFull, kModTop);
  if (!is_language_index(language)) return prox_set_error(kProxBounds, kModTop);
  // Loading below puts the patterns into the slot of the current language, so the language has to
  // be activated first.
  if (const int status = prox_activate_language(language); status != 0) return status;
  auto* fresh = new HyphenationRecord{language, false};
  const std::string link = std::string(directory) + "/" + language_stem(language) + ".hyp";
  if (std::filesystem::exists(link)) {
    if (const int status = prox_load_hyphenator(link.c_str(), cached); status != 0) {
      delete fresh;
      return status;
    }
    fresh->patterns = true;
  }
  // The global is set last, so an earlier return leaves no half-opened record behind.
  record = fresh;
  return 0;
}

void prox_close_hyphenation() {
  if (!record) return;
  // A record without patterns took no hold on a hyphenator, so it must not release one.
  if (record->patterns) {
    // Releasing works on the current language, so the record's language is made current for the
    // call and the earlier one is put back afterwards.
    const int was = current_language();
    if (was != record->language) prox_activate_language(record->language);
    prox_release_hyphenator();
    if (was != record->language && was != 0) prox_activate_language(was);
  }
  delete record;
  record = nullptr;
}

bool prox_hyphenation_open() { return record != nullptr; }

int prox_set_hyphenation_mode(int mode) {
  if (!record) return prox_set_error(kProxNoData, kModHyphenation);
  record->mode = mode;
  return 0;
}

int prox_hyphenation_mode() { return record ? record->mode : kHyphenateLexiconFirst; }

int hyphenate_word_by_lexicon(const char* word, unsigned char* marks) {
  const std::size_t length = std::strlen(word);
  std::memset(marks, 0, length);
  // The purpose is shared state that prox_check works under. It is set back to checking right
  // after the call, before any return, so later checks do not run with the hyphenation purpose.
  prox_set_purpose(kPathHyphenation);
  const int result = prox_check(word);
  prox_set_purpose(kPathChecking);
  if (result == 0) return 0;
  // The high part of the result names the kind of member that accepted the word. For a user
  // dictionary the stored points are the whole answer, and the patterns are not asked.
  if (result >> 8 == kPathDictionary) {
    user_points(marks, length);
    return result;
  }
  return hyphenate_word(word, marks) == 1 ? result : -1;
}

int prox_hyphenation_marks(const char* word, unsigned char* marks, int* identifier) {
  *identifier = 0;
  // Zero sends the word on to the patterns, both when it was refused and when the lexicon was not
  // asked. A negative value means the patterns have already failed, so they are not tried again.
  const int by_lexicon = patterns_only() ? 0 : hyphenate_word_by_lexicon(word, marks);
  if (by_lexicon < 0) return prox_status();
  if (by_lexicon > 0) {
    const int accepting = prox_check_result().identifier;
    if (by_lexicon >> 8 == kPathDictionary) *identifier = accepting;
  } else if (hyphenate_word(word, marks) != 1) {
    return prox_status();
  }
  prox_rule_marks(word, marks, current_language());
  return 0;
}

bool prox_quality_accepts(int quality, unsigned char mark) {
  // Weights 1 to 3 and 7 pass for quality 6 alone.
  const int weight = mark & kMarkWeight;
  if (quality == 5) return weight == kBreakPreferred;
  if (quality == 6) return weight != 0;
  return weight == kBreak || weight == kBreakPreferred;
}

int proxtop_hyphenate(const char* word, std::string* first, std::string* rest, int position, int quality,
                      int* dictionary) {
  if (quality < 4 || quality > 6) return prox_set_error(kProxNullPointer, kModTop);
  first->clear();
  rest->clear();
  *dictionary = 0;
  const int length = static_cast<int>(std::strlen(word));
  if (position <= 0) {
    *rest = word;
    return 0;
  }
  if (position >= length) {
    *first = word;
    return 0;
  }
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  to_engine_charset(text.data(), word, static_cast<std::size_t>(length));
  text.resize(static_cast<std::size_t>(length));
  std::vector<unsigned char> marks(text.size() + 1, 0);
  if (const int status = prox_hyphenation_marks(text.c_str(), marks.data(), dictionary); status != 0) return status;
  std::string head, tail;
  bool split = false;
  // Mark i leaves i + 1 letters before the break, so position 3 starts at mark 2. The count is of
  // the word's own letters: a kind that adds a letter can make the first part one longer than
  // `position`.
  for (int i = position - 1; i >= 0 && !split; --i)
    if (prox_quality_accepts(quality, marks[static_cast<std::size_t>(i)]))
      split = prox_split_at(text.c_str(), marks.data(), i, &head, &tail);
  if (!split) tail = text;
  from_engine_charset(head.data());
  from_engine_charset(tail.data());
  *first = head;
  *rest = tail;
  return 0;
}

int prox_syllable_count(const char* word) {
  const std::size_t length = std::strlen(word);
  std::vector<unsigned char> marks(length + 1, 0);
  bool marked = !patterns_only() && hyphenate_word_by_lexicon(word, marks.data()) > 0;
  if (!marked) marked = hyphenate_word(word, marks.data()) == 1;
  // An unmarked word of 9 letters counts as (9 + 3) / 4 = 3 syllables.
  if (!marked) return static_cast<int>((length + 3) / 4);
  int count = 1;
  for (std::size_t i = 0; i < length; ++i) count += (marks[i] & kMarkWeight) ? 1 : 0;
  return count;
}
