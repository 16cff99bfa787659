#include "proofing/engine/word_detection.h"

#include <cstring>
#include <string>
#include <vector>

#include "proofing/engine/detection_environment_layout.h"
#include "proofing/engine/engine_char_tables.h"
#include "proofing/engine/engine_charset.h"
#include "proofing/engine/error_ring.h"
#include "proofing/engine/language_callbacks.h"
#include "proofing/engine/language_records.h"
#include "proofing/engine/languages.h"
#include "proofing/engine/search_path.h"

namespace {

struct ListEntry {
  std::string text;  // in reading order
  unsigned flags;
};

// A language's environment with its lists in reading order, and what
// detection keeps between tokens.
struct DetectionState {
  DetectionEnvironment* environment = nullptr;
  std::vector<ListEntry> lists[kEnvListCount];
  bool sentence_start = false;
  std::string previous;  // the last word's letters in lower case
  int elision_code = 0;
};

DetectionState* states[kProxLanguageCount + 1] = {};

DetectObserver observer = nullptr;
void* observer_data = nullptr;

// Words longer than this are not looked up part by part.
constexpr int kLongPart = 32;

// The engine-wide cursor over the caller's text.
struct Cursor {
  const unsigned char* text = nullptr;
  std::size_t length = 0;
  std::size_t read = 0;
  DetectionState* state = nullptr;
} cursor;

// A token: its characters as the engine reads them and, for each, the
// caller's offset, so that skipped characters stay out of the copy but
// inside the reported ranges.
struct Token {
  unsigned char c[kDetectTokenSize];
  std::size_t at[kDetectTokenSize];
  int n = 0;
  bool overflow = false;
};

// What a token group reports: the first word that needs attention, by the
// rules of which replaces which.
struct Candidate {
  int kind = 0;
  int first = 0;
  int last = 0;
};

bool is_attention_kind(int kind) {
  switch (kind) {
    case kTokenRepeated: case kTokenNotAWord: case kTokenRefused: case kTokenSmallSentenceStart:
    case kTokenWithoutAffix: case kTokenOnlyParts: case kTokenOnlyWhole: case kTokenHyphenParts: case kTokenElision:
    case kTokenFirstPart + 1: case kTokenLastPart + 1: case kTokenSlashedPart + 1:
      return true;
    default:
      return false;
  }
}

// Reported as found, without a last check with the lexicon.
bool reported_unchecked(int kind) {
  return kind == kTokenRepeated || kind == kTokenSmallSentenceStart || kind == kTokenElision;
}

void reset(DetectionState& state) {
  state.sentence_start = false;
  state.previous.clear();
  state.elision_code = 0;
}

void close_state(int language) {
  if (!states[language]) return;
  free_detection_environment(states[language]->environment);
  if (cursor.state == states[language]) cursor = Cursor{};
  delete states[language];
  states[language] = nullptr;
}

bool is_blank(unsigned char m, const unsigned char* map) {
  return m < 32 || m == ' ' || m == map[0xAD];
}

// Reads the next token from the cursor; false at the end of the text.
// Reads on from the cursor; true when what it read held nothing (a dash
// alone) and the text goes on.
bool read_token_from(Token& token, const unsigned char* map) {
  while (cursor.read < cursor.length) {
    const unsigned char m = map[cursor.text[cursor.read]];
    if (m != 127 && !is_blank(m, map)) break;
    ++cursor.read;
  }
  while (cursor.read < cursor.length) {
    const std::size_t at = cursor.read;
    unsigned char m = map[cursor.text[at]];
    if (m == 127) {  // skipped, but inside the token's range
      ++cursor.read;
      continue;
    }
    if (is_blank(m, map)) break;
    ++cursor.read;
    if (m == '<' || m == '[' || m == '{') m = '(';
    else if (m == '>' || m == ']' || m == '}') m = ')';
    else if (m == '`') m = '\'';
    else if (m == map[0xAB] || m == map[0xBB]) m = '"';
    // A double hyphen is a dash between words.
    if (m == '-' && token.n > 0 && token.c[token.n - 1] == '-' && !token.overflow) {
      --token.n;
      if (token.n > 0) break;
      continue;
    }
    if (token.overflow) continue;
    if (token.n == kDetectTokenSize - 1) {
      token.overflow = true;
      continue;
    }
    token.c[token.n] = m;
    token.at[token.n] = at;
    ++token.n;
  }
  return token.n == 0 && !token.overflow && cursor.read < cursor.length;
}

bool read_token(Token& token) {
  const unsigned char* map = prox_input_char_map();
  do token = Token{};
  while (read_token_from(token, map));
  return token.n > 0 || token.overflow;
}

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_alnum(unsigned char c) { return is_digit(c) || engine_is_letter(c); }

std::string text_of(const Token& token, int first, int last) {
  return first > last ? std::string() : std::string(reinterpret_cast<const char*>(token.c + first),
                                                    static_cast<std::size_t>(last - first + 1));
}

const ListEntry* find_entry(const DetectionState& state, int list, const std::string& text) {
  for (const ListEntry& entry : state.lists[list])
    if (entry.text == text) return &entry;
  return nullptr;
}

bool accepted(const std::string& word) { return !word.empty() && prox_check(word.c_str()) != 0; }

// Roman numerals of one case: per decimal order one to three units, four
// as one before five, five, five and one to three units, nine as one
// before ten, the orders descending.
bool is_roman(const std::string& word) {
  if (word.empty()) return false;
  bool lower = false, upper = false;
  std::string w;
  for (unsigned char c : word) {
    lower = lower || (engine_char_class(c) & kCharLower);
    upper = upper || (engine_char_class(c) & kCharUpper);
    w += static_cast<char>(engine_lower(c));
  }
  if (lower && upper) return false;
  static const char* const orders[] = {"m??", "cdm", "xlc", "ivx"};
  std::size_t i = 0;
  for (const char* order : orders) {
    const char one = order[0], five = order[1], ten = order[2];
    auto units = [&](std::size_t most) {
      std::size_t count = 0;
      while (i < w.size() && w[i] == one && count < most) ++i, ++count;
      return count;
    };
    if (i + 1 < w.size() && w[i] == one && five != '?' && (w[i + 1] == five || w[i + 1] == ten)) i += 2;
    else {
      if (five != '?' && i < w.size() && w[i] == five) ++i;
      units(3);
    }
  }
  return i == w.size();
}

struct Analysis {
  DetectionState& state;
  const Token& token;
  int language;
  Candidate candidate;
  int restart = -1;  // the token index where the next call reads again
  bool impossible = false;

  // Every kind the analysis gives passes here.  One outside the table
  // would be an analysis that lost its way (kind 3): the token group ends.
  void note(int kind, int first, int last) {
    if (kind < 2 || kind > kTokenDigitsAndHyphens) {
      impossible = true;
      kind = kTokenImpossible;
    }
    if (observer && first <= last)
      observer(kind, token.at[first], token.at[last] + 1 - token.at[first], observer_data);
  }

  void offer(int kind, int first, int last) {
    note(kind, first, last);
    if (!is_attention_kind(kind)) return;
    const int kept = candidate.kind;
    const bool replace = kept == 0 || kept == kTokenRepeated || kept == kTokenSmallSentenceStart ||
                         (kept != kTokenRefused && kind == kTokenRefused);
    if (!replace) return;
    candidate = Candidate{kind, first, last};
    if (kind != kTokenRefused) return;
    // Only a rest that holds a word (two letters or digits running) is
    // worth reading again; a possessive's s is none.
    for (int i = last + 1; i + 1 < token.n && restart < 0; ++i)
      if (is_alnum(token.c[i]) && is_alnum(token.c[i + 1])) restart = last + 1;
  }

  // The token's trailing marks: an ending of the list, its flag a
  // sentence end.
  void ending(int from) {
    if (from >= token.n) return;
    const ListEntry* entry = find_entry(state, kEnvTokenEndings, text_of(token, from, token.n - 1));
    if (entry) note(kTokenEnding, from, token.n - 1);
    if (entry && (entry->flags & kEnvEndsSentence)) state.sentence_start = true;
  }

  // The count of digits from i, or -1 when there are more than `most`.
  static int digits(const Token& t, int i, int most) {
    int count = 0;
    while (i + count < t.n && is_digit(t.c[i + count]) && count < most + 1) ++count;
    return count > most ? -1 : count;
  }

  // The number kinds, or 0 when the token is not a number.
  int number() {
    const DetectionEnvironment& env = *state.environment;
    int d0 = 0;
    while (d0 < token.n && !is_digit(token.c[d0])) ++d0;
    if (d0 == token.n) return 0;
    // Before the digits: nothing, a token prefix, or a number prefix after
    // either.
    const std::string before = text_of(token, 0, d0 - 1);
    bool before_ok = before.empty() || find_entry(state, kEnvTokenPrefixes, before);
    for (const ListEntry& entry : state.lists[kEnvNumberPrefixes]) {
      if (before_ok) break;
      if (before.size() >= entry.text.size() &&
          before.compare(before.size() - entry.text.size(), std::string::npos, entry.text) == 0) {
        const std::string head = before.substr(0, before.size() - entry.text.size());
        before_ok = head.empty() || find_entry(state, kEnvTokenPrefixes, head);
      }
    }
    if (!before_ok) return 0;
    // One or two digits, then a colon and one or two digits (a time,
    // with seconds perhaps), or a hyphen or slash, one or two digits, the
    // same mark and up to four digits (a date or range); else a number.
    int kind = 0;
    int i = d0;
    const int a = digits(token, d0, 2);
    if (a > 0 && d0 + a < token.n && (token.c[d0 + a] == '-' || token.c[d0 + a] == '/' || token.c[d0 + a] == ':')) {
      const unsigned char joint = token.c[d0 + a];
      const int b = digits(token, d0 + a + 1, 2);
      if (b > 0 && joint == ':') {
        kind = kTokenTime;
        i = d0 + a + 1 + b;
        if (i + 2 < token.n && token.c[i] == ':' && digits(token, i + 1, 2) == 2) i += 3;
      } else if (b > 0 && d0 + a + 1 + b < token.n && token.c[d0 + a + 1 + b] == joint) {
        int c = 0;
        while (d0 + a + 2 + b + c < token.n && is_digit(token.c[d0 + a + 2 + b + c])) ++c;
        if (c > 0 && c <= 4) {
          kind = kTokenDate;
          i = d0 + a + 2 + b + c;
        }
      }
    }
    if (kind == 0) {
      bool decimal = false;
      while (i < token.n) {
        const unsigned char c = token.c[i];
        if (is_digit(c)) {
          ++i;
          continue;
        }
        const bool separator = c == env.decimal_separator || c == env.group_separator;
        if (!separator || i + 1 >= token.n || !is_digit(token.c[i + 1])) break;
        if (decimal) return 0;  // no separator after the decimal one
        decimal = c == env.decimal_separator;
        ++i;
      }
      kind = kTokenNumber;
    }
    // A unit or ordinal after the number.
    std::size_t suffix = 0;
    const std::string after = text_of(token, i, token.n - 1);
    for (const ListEntry& entry : state.lists[kEnvNumberSuffixes])
      if (entry.text.size() > suffix && after.compare(0, entry.text.size(), entry.text) == 0) suffix = entry.text.size();
    const int rest = i + static_cast<int>(suffix);
    if (rest < token.n && !find_entry(state, kEnvTokenEndings, text_of(token, rest, token.n - 1))) return 0;
    ending(rest);
    return kind;
  }

  // The place of a part in its word: the pair of kinds it takes.
  int part_pair(int first, int last, int start, int end, bool slashed) const {
    if (slashed) return kTokenSlashedPart;
    if (end <= last && token.c[end] == '\'') return kTokenPieceBeforeApostrophe;
    if (start > first && token.c[start - 1] == '\'') return kTokenPieceAfterApostrophe;
    if (start == first) return kTokenFirstPart;
    return end > last ? kTokenLastPart : kTokenMiddlePart;
  }

  // The parts of a hyphenated, slashed or apostrophe word, one by one: a
  // slashed form is cut at its slashes only (its parts may be hyphenated
  // words), the others at every mark between letters.
  void walk_parts(int first, int last) {
    const ProxLanguageSlots& slots = prox_language_slots();
    bool slashed = false;
    for (int i = first; i <= last; ++i) slashed = slashed || token.c[i] == '/';
    int code = 0;
    for (int start = first; start <= last;) {
      int end = start;
      while (end <= last && (slashed ? token.c[end] != '/' : is_alnum(token.c[end]))) ++end;
      const std::string part = text_of(token, start, end - 1);
      if (!part.empty()) {
        if (code && slots.elision_test && !slots.elision_test(code, part.c_str())) {
          offer(kTokenElision, 0, token.n - 1);
          return;
        }
        const bool elided = end <= last && token.c[end] == '\'' && slots.elision_code;
        code = elided ? slots.elision_code(part.c_str()) : 0;
        if (elided && code == 0 && part.size() == 1 && language != kLanguageItalian) code = 1;
        bool digits = true;
        for (char c : part) digits = digits && is_digit(static_cast<unsigned char>(c));
        if (code != 0 || part.size() == 1 || digits || is_roman(part)) {
          note(slashed ? kTokenSlashPart : kTokenHyphenPart, start, end - 1);
        } else {
          const int pair = part_pair(first, last, start, end, slashed);
          std::string joined;
          for (char c : part)
            if (c != '-') joined += c;
          const bool flagged = joined.size() < part.size() && accepted(joined);
          if (flagged || part.size() > static_cast<std::size_t>(kLongPart)) {
            offer(pair + 1, start, end - 1);  // the last check judges it
          } else if (accepted(part)) {
            note(pair, start, end - 1);
          } else {
            offer(kTokenRefused, start, end - 1);
            return;
          }
        }
      }
      start = end + 1;
    }
  }

  // Accepted without an elision prefix or an enclitic suffix of the
  // language's lists: the lengths of the prefix and suffix taken off.
  bool without_affix(const std::string& word, std::size_t* prefix, std::size_t* suffix) {
    *prefix = *suffix = 0;
    for (const ListEntry& entry : state.lists[kEnvWordPrefixes])
      if (word.size() > entry.text.size() && word.compare(0, entry.text.size(), entry.text) == 0 &&
          accepted(word.substr(entry.text.size()))) {
        *prefix = entry.text.size();
        return true;
      }
    for (const ListEntry& entry : state.lists[kEnvWordSuffixes])
      if (word.size() > entry.text.size() &&
          word.compare(word.size() - entry.text.size(), std::string::npos, entry.text) == 0 &&
          accepted(word.substr(0, word.size() - entry.text.size()))) {
        *suffix = entry.text.size();
        return true;
      }
    return false;
  }

  // The word check of a word from first to last; the index after what
  // it took.
  int check_word(int first, int last) {
    const std::string word = text_of(token, first, last);
    if (word.find('-') != std::string::npos) {
      std::string joined;
      for (char c : word)
        if (c != '-') joined += c;
      if (accepted(joined)) {
        offer(kTokenHyphenParts, first, last);
        // Its parts: the first, then one from each flagged hyphen.
        for (int start = first, i = first; i <= last + 1; ++i)
          if (i > last || token.c[i] == '-') {
            note(start == first ? kTokenFirstPart : kTokenAtMarkedSplit, start, i - 1);
            start = i + 1;
          }
        return last + 1;
      }
    }
    const bool stop_follows = last + 1 < token.n && token.c[last + 1] == '.';
    if (accepted(word)) return last + 1;
    if (stop_follows && accepted(word + ".")) return last + 2;
    switch (language) {
      case kLanguageSpanish: case kLanguageNorwegian: case kLanguagePortuguese: case kLanguageBrazilian:
      case kLanguageNynorsk: case kLanguageCatalan:
        offer(kTokenRefused, first, last);
        return last + 1;
      case kLanguageItalian: case kLanguageSwedish: case kLanguageDanish:
        if (last + 1 < token.n && token.c[last + 1] == '\'' && accepted(word + "'")) return last + 2;
        if (language != kLanguageItalian) {
          offer(kTokenRefused, first, last);
          return last + 1;
        }
        break;
      default:
        break;
    }
    for (char c : word)
      if (!is_alnum(static_cast<unsigned char>(c)) && c != '.') {
        walk_parts(first, last);
        return last + 1;
      }
    std::size_t prefix = 0, suffix = 0;
    if (!without_affix(word, &prefix, &suffix)) {
      offer(kTokenRefused, first, last);
      return last + 1;
    }
    offer(kTokenWithoutAffix, first, last);
    const int stem_first = first + static_cast<int>(prefix), stem_last = last - static_cast<int>(suffix);
    note(kTokenPieceBefore, first, stem_first - 1);
    note(kTokenPieceInside, stem_first, stem_last);
    note(kTokenPieceAfter, stem_last + 1, last);
    return last + 1;
  }

  // A word with a parenthesised ending, such as an optional plural, is
  // checked with and without it.  A closing parenthesis right after the
  // word's last letter belongs to the word's range, so that a correction
  // replaces it too.
  void parenthesised(int first, int open, int last) {
    int close = open + 1;
    while (close <= last && token.c[close] != ')') ++close;
    const std::string before = text_of(token, first, open - 1), after = text_of(token, close + 1, last);
    const std::string without = before + after;
    const std::string with = before + text_of(token, open + 1, close - 1) + after;
    const bool parts = accepted(without), whole = accepted(with);
    const int end = close == last + 1 && close < token.n ? close : last;
    offer(parts && whole ? kTokenWholeAndParts
          : parts        ? kTokenOnlyParts
          : whole        ? kTokenOnlyWhole
                         : kTokenRefused,
          first, end);
    note(kTokenPieceBefore, first, open - 1);
    note(kTokenPieceInside, open + 1, close - 1);
    note(kTokenPieceAfter, close + 1, last);
    ending(end + 1);
  }

  void run() {
    bool digit = false, letter = false;
    for (int i = 0; i < token.n; ++i) {
      digit = digit || is_digit(token.c[i]);
      letter = letter || engine_is_letter(token.c[i]);
    }
    const std::string whole = text_of(token, 0, token.n - 1);
    if (digit) {
      const int kind = number();
      if (kind != 0) {
        note(kind, 0, token.n - 1);
        return;
      }
      bool digits_and_hyphens = token.c[0] != '-' && token.c[token.n - 1] != '-';
      for (int i = 0; i < token.n; ++i) digits_and_hyphens = digits_and_hyphens && (is_digit(token.c[i]) || token.c[i] == '-');
      if (digits_and_hyphens) {
        note(kTokenDigitsAndHyphens, 0, token.n - 1);
        return;
      }
    }
    if (!letter) {
      if (whole == state.previous) {
        offer(kTokenRepeated, 0, token.n - 1);
        return;
      }
      if (whole == "." || whole == "!" || whole == "?") {
        state.sentence_start = true;
        state.previous.clear();
        return;
      }
      // Marks alone (a dash, a bracket) are no misspelling; a symbol or a
      // number that is none is, unless the lexicon knows it.
      bool marks_only = !digit;
      for (unsigned char c : whole) marks_only = marks_only && (engine_char_class(c) & (kCharPunctuation | kCharWordMark));
      if (!marks_only && !accepted(whole)) offer(kTokenNotAWord, 0, token.n - 1);
      return;
    }
    std::string letters;
    for (unsigned char c : whole)
      if (engine_is_letter(c)) letters += static_cast<char>(engine_lower(c));
    if (letters == state.previous) offer(kTokenRepeated, 0, token.n - 1);
    state.previous = letters;
    if (token.n == 2 && engine_is_letter(token.c[0]) && (token.c[1] == ')' || token.c[1] == '.')) {
      note(kTokenListLabel, 0, 1);
      return;
    }
    int first = 0;
    while (!engine_is_letter(token.c[first])) ++first;
    int last = token.n - 1;
    while (!is_alnum(token.c[last])) --last;
    if (candidate.kind == kTokenRepeated) candidate = Candidate{kTokenRepeated, first, last};
    // Marks before the word that are no token prefix need no attention.
    if (first > 0 && !find_entry(state, kEnvTokenPrefixes, text_of(token, 0, first - 1)))
      note(kTokenLeadingMark, 0, first - 1);
    if (state.sentence_start) {
      state.sentence_start = false;
      if (engine_char_class(token.c[first]) & kCharLower) offer(kTokenSmallSentenceStart, first, first);
    }
    const ProxLanguageSlots& slots = prox_language_slots();
    const std::string word = text_of(token, first, last);
    if (slots.elision_code) {
      if (state.elision_code && slots.elision_test(state.elision_code, word.c_str()))
        offer(kTokenElision, 0, token.n - 1);
      state.elision_code = 0;
      const bool french = language != kLanguageItalian;
      const unsigned char end = engine_lower(engine_base_letter(token.c[last]));
      const bool elidable_shape =
          word.size() > 1 && word.find_first_of("'-") == std::string::npos &&
          (french ? (end == 'e' || (engine_lower(token.c[first]) == 'l' && engine_lower(token.c[first + 1]) == 'a'))
                  : (end == 'a' || end == 'e' || end == 'i' || end == 'o'));
      if (elidable_shape) state.elision_code = slots.elision_code(word.substr(0, word.size() - 1).c_str());
    }
    if (is_roman(word)) {
      note(kTokenRoman, first, last);
      ending(last + 1);
      return;
    }
    for (int i = first + 1; i < last; ++i)
      if (token.c[i] == '(') {
        parenthesised(first, i, last);
        return;
      }
    ending(check_word(first, last));
  }
};

}  // namespace

int prox_adopt_detection(DetectionEnvironment* environment) {
  if (!environment || !is_language_index(environment->language)) {
    free_detection_environment(environment);
    return prox_set_error(kProxBounds, kModDetect);
  }
  const int language = environment->language;
  close_state(language);
  DetectionState* state = new DetectionState;
  state->environment = environment;
  for (int list = 0; list < kEnvListCount; ++list)
    for (int i = 0; i < environment->counts[list]; ++i) {
      const unsigned char* entry = environment->lists[list][i];
      std::string text = reinterpret_cast<const char*>(env_entry_key(list, entry));
      if (env_list_reversed(list)) text.assign(text.rbegin(), text.rend());
      state->lists[list].push_back({text, env_list_flagged(list) ? env_entry_flags(entry) : 0});
    }
  states[language] = state;
  return 0;
}

int prox_open_detection(const char* path, int language) {
  DetectionEnvironment* environment = nullptr;
  if (const int status = read_detection_environment(path, language, &environment); status != 0) return status;
  return prox_adopt_detection(environment);
}

void prox_close_detection(int language) {
  if (is_language_index(language)) close_state(language);
}

void prox_close_all_detection() {
  for (int language = 1; language <= kProxLanguageCount; ++language) close_state(language);
}

int detect_begin(const char* text, std::size_t length) {
  const int language = current_language();
  cursor = Cursor{};
  if (!is_language_index(language) || !states[language]) return prox_set_error(kProxNoData, kModDetect);
  if (!prox_input_char_map() || (!text && length > 0)) return prox_set_error(kProxNullPointer, kModDetect);
  cursor.text = reinterpret_cast<const unsigned char*>(text);
  cursor.length = length;
  cursor.state = states[language];
  reset(*cursor.state);
  return 0;
}

int detect_next_token(std::size_t* offset, std::size_t* length, int* kind, std::size_t* consumed) {
  *offset = 0;
  *length = 0;
  *kind = 0;
  *consumed = cursor.read;
  const int language = current_language();
  if (!cursor.state || !is_language_index(language) || states[language] != cursor.state)
    return prox_set_error(kProxNoData, kModDetect);
  DetectionState& state = *cursor.state;
  Token token;
  while (read_token(token)) {
    if (token.overflow) {
      reset(state);
      continue;
    }
    Analysis analysis{state, token, language, {}, -1, false};
    analysis.run();
    if (analysis.impossible) {
      reset(state);
      *consumed = cursor.read;
      return prox_set_error(kProxLogic, kModTop);
    }
    const Candidate& found = analysis.candidate;
    if (found.kind == 0) continue;
    if (!reported_unchecked(found.kind) && accepted(text_of(token, found.first, found.last))) continue;
    *offset = token.at[found.first];
    *length = token.at[found.last] + 1 - token.at[found.first];
    *kind = found.kind;
    // The rest of a token after a refused word in it is read again.
    if (found.kind == kTokenRefused && analysis.restart >= 0) cursor.read = token.at[analysis.restart];
    break;
  }
  *consumed = cursor.read;
  return 0;
}

void detect_set_observer(DetectObserver watcher, void* data) {
  observer = watcher;
  observer_data = data;
}
