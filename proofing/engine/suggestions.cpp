/*
 * Builds ranked corrections for a misspelt word in two stages. prox_suggest folds the word's core,
 * fills the shared candidate list first from the user dictionaries through prox_edit_score and
 * then from the lexicons, and afterwards filters, recases and copies the survivors into static
 * text rows. The list keeps words in fixed slots and orders them through a separate array of slot
 * numbers, so that ranking moves only integers. Candidates, texts and results are static, so each
 * call overwrites what the one before returned.
 */
#include "proofing/engine/suggestions.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "proofing/engine/engine_char_tables.h"
#include "proofing/engine/hunspell_backend.h"
#include "proofing/engine/language_records.h"
#include "proofing/engine/languages.h"
#include "proofing/engine/search_path.h"
#include "proofing/engine/suggestion_prepare.h"
#include "proofing/engine/user_dictionary.h"
#include "proofing/engine/word_folding.h"

namespace {

constexpr int kSuggestFoldLimit = 32;
constexpr std::size_t kEditMaxLetters = 15;
constexpr unsigned kLongThreshold = 41984;
constexpr unsigned kShortThreshold = 32768;
// An edit at rank r from 2 on is rescored to this less r, 55806 down to 55793 at rank 15. These
// values still fall with rank, so the list stays sorted, and they lie below the 65520, 65519 and
// so on given to a lexicon's first answers.
constexpr unsigned kLaterEditScore = 55808;
// Lies under a plain swap (65526) and above a surplus letter (65501), so a lexicon's first answer
// comes between those two.
constexpr unsigned kBackendScore = 65520;
constexpr int kExactCategory = 16;

ProxCandidateList candidates;
char texts[kSuggestCount][kSuggestWordSize * 2 + 2];
const char* results[kSuggestCount + 1];

unsigned char base_lower(unsigned char c) { return engine_base_letter(engine_lower(c)); }

// Whether the letters agree once their accents are removed; an agreement
// only then is counted.
bool agree(char a, char b, int* accents) {
  const unsigned char x = static_cast<unsigned char>(a), y = static_cast<unsigned char>(b);
  if (base_lower(x) != base_lower(y)) return false;
  // Any difference in bytes counts, even one of case, so callers comparing for a score pass
  // lower-case text.
  if (x != y) ++*accents;
  return true;
}

bool rest_agrees(const char* a, const char* b, int* accents) {
  for (; *a && *b; ++a, ++b)
    if (!agree(*a, *b, accents)) return false;
  return *a == *b;
}

// Whether `longer` is `shorter` with one letter put in.
bool one_letter_more(const char* longer, const char* shorter, int* accents) {
  while (*shorter && agree(*longer, *shorter, accents)) ++longer, ++shorter;
  // Steps over the extra letter at the first disagreement, or at the end. The longer text must
  // really be one byte longer, or this step could pass its end mark.
  return rest_agrees(longer + 1, shorter, accents);
}

// The same spelling under another category is a separate candidate, since the category decides its
// capitals.
bool same_candidate(const ProxCandidate& slot, const char* word, int flags) {
  return slot.flags == flags && std::strcmp(slot.word, word) == 0;
}

void follow_sixteenth(ProxCandidateList* list) {
  if (list->count == kSuggestCount) list->threshold = list->slots[list->rank[kSuggestCount - 1]].score;
}

bool is_abbreviation(int word_class) { return word_class >= 8 && word_class < 16; }
bool has_full_stop(int word_class) { return (word_class < 8 || word_class == 20) && (word_class & 4); }
int letter_case(int word_class) {
  const int letters = is_abbreviation(word_class) ? word_class - 8 : word_class & 3;
  return letters == 0 ? 1 : letters;
}

// Step 1: the words of the user dictionaries one editing step away.
void add_edit_candidates(const char* key, int language) {
  for (int slot = 0; slot < prox_path_count(); ++slot) {
    const ProxPathMember* member = prox_path_member(slot);
    if (member->kind != kPathDictionary || !(member->flags & kPathSuggestions)) continue;
    if (member->language != 0 && member->language != language) continue;
    auto* dict = static_cast<ProxDict*>(member->object);
    char text[300];
    int category = 0;
    for (int kind = prox_dict_list_next(text, sizeof text, &category, 1, dict); kind >= 0;
         kind = prox_dict_list_next(text, sizeof text, &category, 0, dict)) {
      if (kind != 0 || std::strlen(text) >= kSuggestWordSize) continue;
      std::string lowered = text;
      for (char& c : lowered) c = static_cast<char>(engine_lower(static_cast<unsigned char>(c)));
      if (const unsigned score = prox_edit_score(key, lowered.c_str()); score != 0)
        prox_candidate_add(&candidates, text, score, category);
    }
  }
  // Only the two best edits keep their scores, so that the lexicons'
  // answers can come between them and the rest.
  for (int r = 2; r < candidates.count; ++r) candidates.slots[candidates.rank[r]].score = kLaterEditScore - r;
  // The rescoring went past prox_candidate_add, so the threshold must be brought up to date here.
  follow_sixteenth(&candidates);
}

// Step 2: each lexicon's suggestions in its order.
void add_lexicon_candidates(const std::string& asked, int language) {
  for (int slot = 0; slot < prox_path_count(); ++slot) {
    const ProxPathMember* member = prox_path_member(slot);
    if (member->kind != kPathLexicon || !(member->flags & kPathSuggestions)) continue;
    if (member->language != 0 && member->language != language) continue;
    const std::vector<std::string> answers =
        static_cast<HunspellBackend*>(member->object)->suggest(asked.c_str(), kSuggestWordSize - 1);
    // Stopping before 65520 answers keeps the unsigned score above zero.
    for (std::size_t i = 0; i < answers.size() && i < kBackendScore; ++i) {
      char key[kFoldMaxLimit];
      const int answer_class = prox_fold_word(answers[i].c_str(), key, kFoldMaxLimit);
      if (answer_class < 0) continue;
      const unsigned score = kBackendScore - static_cast<unsigned>(i);
      // Classes from 16 on keep the lexicon's own spelling; others store the folded key with a
      // category, from which written_candidate makes the capitals.
      if (answer_class >= 16) prox_candidate_add(&candidates, answers[i].c_str(), score, kExactCategory);
      else prox_candidate_add(&candidates, key, score, prox_category_of_class(answer_class));
    }
  }
}

// The length of the longest common subsequence: for each letter of `b`
// the positions of `a` where it occurs, from the right, lower the sorted
// array of best ends.
int common_letters(const std::string& a, const std::string& b) {
  std::vector<std::size_t> ends;
  for (char letter : b) {
    // Going from the right keeps one letter of b from extending the sequence twice: for a = "aa"
    // and b = "a" position 1 is stored, then 0 replaces it, giving 1 and not 2.
    for (std::size_t i = a.size(); i-- > 0;) {
      if (a[i] != letter) continue;
      auto at = std::lower_bound(ends.begin(), ends.end(), i);
      // With a = "form" and b = "from" the array goes [0], [0,2], [0,1], [0,1,3], so the result is
      // 3.
      if (at == ends.end()) ends.push_back(i);
      else *at = i;
    }
  }
  return static_cast<int>(ends.size());
}

std::string base_letters(const char* text) {
  std::string out;
  for (; *text; ++text) out += static_cast<char>(base_lower(static_cast<unsigned char>(*text)));
  return out;
}

bool accented_capital(unsigned char c) {
  return (engine_char_class(c) & kCharUpper) && engine_base_letter(c) != c;
}

// The candidate in the capitalisation the user wrote.
std::string written_candidate(const ProxCandidate& candidate, const char* word, int word_class) {
  if (candidate.flags >= kExactCategory) return candidate.word;
  int input_case = word_class >= 16 ? 0 : letter_case(word_class);
  // A lone capital may also read as all capitals, so a one-letter word, not counting its full
  // stop, gives at most a capital initial; otherwise "A" could turn a whole correction into
  // capitals.
  if (input_case != 0 && std::strlen(word) - (has_full_stop(word_class) ? 1 : 0) == 1)
    input_case = input_case == 1 ? 1 : 2;
  const int category = candidate.flags;
  // The user's case is used when the candidate's category permits it; otherwise the category's own
  // case stands, so a word stored with a capital can keep it.
  int out_case = input_case != 0 && prox_class_position(category) >= 0 && prox_class_permits(input_case, category)
                     ? input_case
                     : letter_case(category);
  if (out_case == 1 && (engine_char_class(static_cast<unsigned char>(word[0])) & kCharUpper)) out_case = 2;
  int out_class = out_case;
  if (is_abbreviation(word_class) || is_abbreviation(category)) {
    // An abbreviation's class is 8 plus the case. When only the input was one, the full stop
    // follows the candidate's own category instead.
    if (is_abbreviation(category)) out_class = 8 + out_case;
    else if (has_full_stop(category)) out_class += 4;
  } else if (has_full_stop(word_class) || has_full_stop(category)) {
    out_class += 4;
  }
  char out[kSuggestWordSize * 2 + 2];
  prox_apply_case(candidate.word, out_class, out, sizeof out);
  return out;
}

// The user's own writing of a capital Dutch ij ("IJ" or "Ij") is the mode
// while the suggestions are written; the mode in force before comes back.
class DutchIjWriting {
 public:
  DutchIjWriting(const std::string& word, int language) : saved_(prox_dutch_ij_capitals()) {
    if (language != kLanguageDutch) return;
    for (std::size_t i = 0; i + 1 < word.size(); ++i)
      if (word[i] == 'I' && (word[i + 1] == 'J' || word[i + 1] == 'j')) {
        prox_set_dutch_ij_capitals(word[i + 1] == 'J' ? DutchIjCapitals::both : DutchIjCapitals::first);
        break;
      }
  }
  ~DutchIjWriting() { prox_set_dutch_ij_capitals(saved_); }
  DutchIjWriting(const DutchIjWriting&) = delete;
  DutchIjWriting& operator=(const DutchIjWriting&) = delete;

 private:
  DutchIjCapitals saved_;
};

}  // namespace

void prox_candidates_clear(ProxCandidateList* list, unsigned threshold) {
  list->count = 0;
  list->threshold = threshold;
}

bool prox_candidate_add(ProxCandidateList* list, const char* word, unsigned score, int flags) {
  // The strcpy below relies on this length check.
  if (std::strlen(word) >= kSuggestWordSize) return false;
  int stop = list->count;
  for (int r = 0; r < list->count; ++r) {
    const ProxCandidate& slot = list->slots[list->rank[r]];
    // Only a strictly lower score yields, so equals keep their order of arrival.
    if (slot.score < score) {
      stop = r;
      break;
    }
    if (same_candidate(slot, word, flags)) return false;
  }
  if (stop == kSuggestCount) return false;
  // Ranks before stop were compared above, so a duplicate can only be further down.
  int found = -1;
  for (int r = stop; r < list->count && found < 0; ++r)
    if (same_candidate(list->slots[list->rank[r]], word, flags)) found = r;
  int slot = 0;
  int last = 0;  // the rank the entries from `stop` move down to
  if (found >= 0) {
    slot = list->rank[found];
    last = found;
  } else if (list->count < kSuggestCount) {
    // Slots are never released singly, so the first count slots are the used ones and the next is
    // free.
    slot = list->count;
    last = list->count++;
  } else {
    slot = list->rank[kSuggestCount - 1];
    last = kSuggestCount - 1;
  }
  // Only slot numbers move: ranks 0, 1, 2 with new slot 3 at stop 1 become 0, 3, 1, 2.
  for (int r = last; r > stop; --r) list->rank[r] = list->rank[r - 1];
  list->rank[stop] = slot;
  ProxCandidate& candidate = list->slots[slot];
  candidate.score = score;
  candidate.flags = static_cast<unsigned char>(flags);
  std::strcpy(candidate.word, word);
  follow_sixteenth(list);
  return true;
}

unsigned prox_edit_score(const char* key, const char* stored) {
  const std::size_t length = std::strlen(key);
  const std::size_t stored_length = std::strlen(stored);
  if (stored_length > kEditMaxLetters || stored_length == 0) return 0;
  int accents = 0;
  unsigned base = 0;
  if (stored_length + 1 == length) {
    if (one_letter_more(key, stored, &accents)) base = 65501;
  } else if (stored_length == length + 1) {
    if (one_letter_more(stored, key, &accents)) base = 65485;
  } else if (stored_length == length) {
    std::size_t p = 0;
    while (p < length && agree(key[p], stored[p], &accents)) ++p;
    if (p == length) {
      base = 65535;
    } else {
      // The look-ahead counts into a spare variable because rest_agrees passes over the same
      // letter again and would count its accent twice.
      int next = 0;
      // At a mismatch, agreement of the next letters means a wrong letter; otherwise a swap is
      // tried. "teh" against "the" stops at p = 1, "h" and "e" differ, and the crossed letters
      // agree, giving 65526.
      if (p + 1 == length || agree(key[p + 1], stored[p + 1], &next)) {
        if (rest_agrees(key + p + 1, stored + p + 1, &accents)) base = p == 0 ? 65480 : 65464;
      } else if (agree(key[p], stored[p + 1], &accents) && agree(key[p + 1], stored[p], &accents) &&
                 rest_agrees(key + p + 2, stored + p + 2, &accents)) {
        base = 65526;
      }
    }
  }
  // "cafe" against "café" has one accent: 65535 - 2 = 65533.
  return base == 0 ? 0 : base - 2 * static_cast<unsigned>(accents);
}

const ProxCandidateList& prox_suggest_candidates() { return candidates; }

const char* const* prox_suggest(const char* written) {
  results[0] = nullptr;
  const int language = current_language();
  // An elided prefix and a Catalan ending are put back on each correction
  // of the rest.
  SuggestionAffixes affixes;
  const std::string core = suggestion_core(written, language, &affixes);
  const char* word = core.c_str();
  DutchIjWriting ij_writing(core, language);
  char folded[kFoldMaxLimit];
  const int word_class = prox_fold_word(word, folded, kSuggestFoldLimit);
  // Cleared before the refusal below, so prox_suggest_candidates does not show the previous word's
  // list.
  prox_candidates_clear(&candidates, kShortThreshold);
  if (word_class < 0) return results;
  // The exact spelling after byte 8 takes no part in the comparisons.
  if (char* exact = std::strchr(folded, kKeyExactMark)) *exact = '\0';
  const std::string key = folded;
  candidates.threshold = key.size() > 5 ? kLongThreshold : kShortThreshold;

  // The edits must come first: their rescoring from rank 2 on would otherwise also lower lexicon
  // answers.
  add_edit_candidates(key.c_str(), language);
  std::string asked = word;
  // The lexicon is asked without the full stop; written_candidate puts it back through the class.
  if (has_full_stop(word_class)) asked.pop_back();
  add_lexicon_candidates(asked, language);

  const std::string input = base_letters(key.c_str());
  std::vector<int> scores(static_cast<std::size_t>(candidates.count));
  int best = 0;
  for (int r = 0; r < candidates.count; ++r) {
    scores[static_cast<std::size_t>(r)] = common_letters(input, base_letters(candidates.slots[candidates.rank[r]].word));
    best = std::max(best, scores[static_cast<std::size_t>(r)]);
  }
  const int length = static_cast<int>(input.size());
  bool french_capitals = false;
  for (const char* at = written; *at; ++at) french_capitals = french_capitals || accented_capital(static_cast<unsigned char>(*at));
  const bool french = language == kLanguageFrench || language == kLanguageCanadianFrench;
  int count = 0;
  for (int r = 0; r < candidates.count; ++r) {
    const int score = scores[static_cast<std::size_t>(r)];
    // With 8 letters typed and a best score of 7, a candidate needs at least 4 and at least 5
    // letters in common, so 5.
    if (score == 0 || score < length - 4 || score < best - 2) continue;
    std::string text =
        affixes.prefix + written_candidate(candidates.slots[candidates.rank[r]], word, word_class) + affixes.ending;
    // French capitals go without accents unless the user wrote an accented one.
    if (french && !french_capitals)
      for (char& c : text)
        if (accented_capital(static_cast<unsigned char>(c))) c = static_cast<char>(engine_base_letter(static_cast<unsigned char>(c)));
    // Different candidates can become the same text once recased and stripped of accents.
    bool repeated = false;
    for (int i = 0; i < count; ++i) repeated = repeated || text == results[i];
    if (repeated || text.size() >= sizeof texts[0]) continue;
    std::memcpy(texts[count], text.c_str(), text.size() + 1);
    results[count] = texts[count];
    results[++count] = nullptr;
  }
  return results;
}
