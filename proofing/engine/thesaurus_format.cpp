/*
 * Packs a meaning's codes, base word and gloss into one header text, turns that text into the
 * numbered line of a language, and puts English words into a given form. For display, the language
 * picks a row of labels and the header is parsed; the two English variants then go through
 * english_line, the others show only number and label. For inflection, suffix rules list spellings
 * in order of preference and the caller's lexicon check picks the first it accepts. The rules may
 * therefore propose wrong spellings, but their order decides the result.
 */
#include "proofing/engine/thesaurus_format.h"

#include "proofing/engine/engine_charset.h"
#include "proofing/engine/languages.h"

namespace {

constexpr std::size_t kLabelColumn = 14;
// With its 23 characters this label already passes column 14 and gets no padding, so its own
// trailing blank separates it from what follows.
constexpr char kUnknownPartOfSpeech[] = "unknown part of speech ";

// Part-of-speech labels by code 1 to 13 (code page 1252; turned into the
// engine's code page when shown).
struct LabelRow {
  int languages[2];
  const char* labels[13];
};

// Column n holds code n + 1, and the repeated labels follow the class ranges below: adjectives 1
// and 2, nouns 6 to 8, verbs 11 to 13. A hex escape takes in every hex digit after it, so a label
// with a letter from a to f right behind one must be split into two literals.
constexpr LabelRow kLabelRows[] = {
    {{kLanguageEnglish, kLanguageBritish},
     {"adj", "adj", "adv", "conj", "interj", "noun", "noun", "noun", "prep", "pron", "verb", "verb", "verb"}},
    {{kLanguageNorwegian, 0},
     {"adj/adv", "adj/adv", "adj/adv", "conj", "interj", "subst", "subst", "subst", "prep", "pron", "verb", "verb",
      "verb"}},
    {{kLanguageItalian, 0}, {"a", "a", "avv", "cong", "intz", "s", "s", "s", "prep", "pron", "v", "v", "v"}},
    {{kLanguageSwedish, 0},
     {"adj/adv", "adj/adv", "adj/adv", "konj", "interj", "subst", "subst", "subst", "prep", "pron", "verb", "verb",
      "verb"}},
    {{kLanguageDutch, 0},
     {"bn.", "bn.", "bw.", "vw.", "tw.", "zn.", "zn.", "zn.", "vz.", "vnw.", "ww.", "ww.", "ww."}},
    {{kLanguageGerman, kLanguageSwissGerman},
     {"Adj", "Adj", "Adv", "Konj", "Interj", "Subst", "Subst", "Subst", "Pr\xE4p", "Pron", "Vb", "Vb", "Vb"}},
    {{kLanguageFrench, kLanguageCanadianFrench},
     {"adj", "adj", "adv", "conj", "interj", "n", "n", "n", "pr\xE9p", "pron", "vb", "vb", "vb"}},
    {{kLanguageSpanish, 0}, {"adj", "adj", "adv", "conj", "interj", "n", "n", "n", "prep", "pron", "vb", "vb", "vb"}},
    {{kLanguageDanish, 0},
     {"adj./adv.", "adj./adv.", "adj./adv.", "conj.", "interj.", "sb.", "sb.", "sb.", "pr\xE6p./pron.",
      "pr\xE6p./pron.", "vb.", "vb.", "vb."}},
    {{kLanguageFinnish, 0},
     {"a.", "a.", "adv.", "konj.", "interj.", "s.", "s.", "s.", "prep.", "pron.", "v.", "v.", "v."}},
};

// The labels of English forms by code (null: none).
const char* form_label(int form) {
  // An unlisted code gives an empty text, which the line can append as it is.
  switch (form) {
    case 1: return "past/past participle";
    case 3: return "past";
    case 5: return "past participle";
    case 7: return "plural";
    case 9: return "adjective";
    case 10: return "verb";
    case 11: return "comparative";
    case 13: return "superlative";
    case 15: return "noun";
    case 16: return "verb";
    case 17: return "adverb";
    case 18: return "adjective";
    case 19: return "noun";
    case 20: return "adjective";
    case 21: return "present 3rd person sing.";
    case 23: return "present participle";
    case 25: return "past/past participle";
    case 27: return "plural";
    case 29: return "plural or second person singular";
    case 31: return "first person singular";
    default: return "";
  }
}

const LabelRow* row_of(int language) {
  for (const LabelRow& row : kLabelRows)
    if (row.languages[0] == language || row.languages[1] == language) return &row;
  return nullptr;
}

std::string engine_text(const char* windows) {
  std::string out;
  // The cast to unsigned char comes first because a plain char may be signed, and a byte such as
  // 0xE4 would then reach the conversion as a negative number.
  for (const char* at = windows; *at; ++at) out += static_cast<char>(engine_from_windows(static_cast<unsigned char>(*at)));
  return out;
}

std::string part_of_speech_label(const LabelRow& row, int code) {
  if (code < 1 || code > 13) return kUnknownPartOfSpeech;
  return engine_text(row.labels[code - 1]);
}

void pad_to_column(std::string& line) {
  // The number counts towards the column: "1) adj" has 6 characters and gets 8 blanks, "10) adj"
  // gets 7.
  if (line.size() < kLabelColumn) line.append(kLabelColumn - line.size(), ' ');
}

// A form that puts the word into another class ("happiness" a noun form
// of an adjective) is shown by its label first.
bool form_changes_class(int code, int form) {
  // An adjective changes class under every form but the two degrees, a noun under every form but
  // the plurals, a verb only under 9 and 15. Codes outside these classes never do.
  if (is_adjective_code(code)) return form != kFormComparative && form != kFormSuperlative;
  if (is_noun_code(code)) return form != kFormPlural && form != 27;
  if (is_verb_code(code)) return form == 9 || form == 15;
  return false;
}

std::string english_line(const LabelRow& row, int number, const ThesaurusHeader& header, std::string_view word) {
  std::string line = std::to_string(number) + ") ";
  const std::string label = part_of_speech_label(row, header.part_of_speech);
  if (header.form == 0) {
    line += label;
    pad_to_column(line);
    return line + header.gloss;
  }
  if (form_changes_class(header.part_of_speech, header.form)) {
    // For "happiness" from "happy" (code 1, form 15) the line starts "1) noun", is padded, and
    // goes on " of happy, (adj) ", so the padded label is the form's and the base's own class
    // stands in brackets.
    line += form_label(header.form);
    pad_to_column(line);
    line += " of " + header.base + ", (" + label + ") ";
  } else {
    line += label;
    pad_to_column(line);
    // Form 7 on a verb is the "s" of "walks", so it is shown as the present third person and not
    // as a plural.
    const int form = is_verb_code(header.part_of_speech) && header.form == kFormPlural ? kFormPresent : header.form;
    line += form_label(form);
    // When the plural is spelled like its base, as with "sheep", the line says just "plural" and
    // leaves out " of sheep".
    const bool same_plural = word == header.base && (header.form == kFormPlural || header.form == 27);
    if (!same_plural) line += " of " + header.base;
  }
  return line + ": " + header.gloss;
}

bool ends_with(const std::string& word, std::string_view tail) {
  // The size test must come first: the unsigned subtraction would wrap for a shorter word and
  // substr would throw.
  return word.size() >= tail.size() && std::string_view(word).substr(word.size() - tail.size()) == tail;
}

bool is_vowel(char c) { return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u'; }

// n must not exceed the word's length, or the subtraction wraps and the whole word comes back;
// callers test the ending first.
std::string cut(const std::string& word, std::size_t n) { return word.substr(0, word.size() - n); }

// "stop" doubles its last letter before a suffix beginning with a vowel.
bool doubles(const std::string& word) {
  const std::size_t n = word.size();
  // "stop" passes with consonant, vowel, consonant at its end; "rain" fails on the two vowels, and
  // "play" on its final y.
  return n >= 3 && !is_vowel(word[n - 1]) && word[n - 1] != 'w' && word[n - 1] != 'x' && word[n - 1] != 'y' &&
         is_vowel(word[n - 2]) && !is_vowel(word[n - 3]);
}

std::vector<std::string> plural_candidates(const std::string& w) {
  if (w.empty()) return {};
  // Endings of several letters are tested before the last letter alone, and the likelier spelling
  // stands first. "woman" gives "women" before "womans", "basis" gives "bases", and "quiz" gives
  // "quizzes" before "quizes". For "city" the first candidate "citys" has to be refused by the
  // lexicon before "cities" is reached.
  if (ends_with(w, "man")) return {cut(w, 3) + "men", w + "s"};
  if (ends_with(w, "um")) return {w + "s", cut(w, 2) + "a"};
  switch (w.back()) {
    case 'y': return {w + "s", cut(w, 1) + "ies"};
    case 'f': return {w + "s", cut(w, 1) + "ves"};
    case 'h': return {w + "s", w + "es"};
    case 's':
      if (ends_with(w, "sis")) return {cut(w, 2) + "es", w + "es"};
      if (ends_with(w, "us")) return {w + "es", cut(w, 2) + "i"};
      return {w + "es"};
    case 'x':
      if (ends_with(w, "ix") || ends_with(w, "ex")) return {w + "es", cut(w, 2) + "ices"};
      return {w + "es"};
    case 'z': return {w + "zes", w + "es"};
    case 'o': return {w + "s", w + "es"};
    case 'u': return {w + "x", w + "s"};
    default: return {w + "s"};
  }
}

// "walk" "walked", "bake" "baked", "carry" "carried", "stop" "stopped".
std::vector<std::string> vowel_suffix_candidates(const std::string& w, const std::string& suffix) {
  if (w.empty()) return {};
  std::vector<std::string> out;
  const bool consonant_y = w.size() >= 2 && w.back() == 'y' && !is_vowel(w[w.size() - 2]);
  if (consonant_y && suffix != "ing") out.push_back(cut(w, 1) + "i" + suffix);
  // "bake" gives "baked" and "baking"; the spelling that keeps the e is added for "ing" only, so
  // that "see" can reach "seeing" after "seing" is refused.
  if (w.back() == 'e') {
    out.push_back(cut(w, 1) + suffix);
    if (suffix == "ing") out.push_back(w + suffix);
    return out;
  }
  // The undoubled spelling goes first: "visit" also passes doubles(), and "visited" must be
  // offered before "visitted". For "stop" the lexicon has to refuse "stoped" to reach "stopped".
  out.push_back(w + suffix);
  if (doubles(w)) out.push_back(w + w.back() + suffix);
  return out;
}

}  // namespace

std::string make_thesaurus_header(int part_of_speech, int form, std::string_view base, std::string_view gloss) {
  std::string text;
  // Code 1, form 15 and base "happy" give the bytes 2, 15, "happy", 0 and then the gloss. The text
  // can hold NULs, as its second byte is 0 for the word itself, so it must be passed on with its
  // length and not as a C string.
  text += static_cast<char>(part_of_speech + 1);
  text += static_cast<char>(form);
  if (form != 0) {
    text += base;
    text += '\0';
  }
  text += gloss;
  return text;
}

ThesaurusHeader parse_thesaurus_header(std::string_view text) {
  ThesaurusHeader header;
  if (text.size() < 2) return header;
  header.part_of_speech = static_cast<unsigned char>(text[0]) - 1;
  header.form = static_cast<unsigned char>(text[1]);
  text.remove_prefix(2);
  if (header.form != 0) {
    const std::size_t end = text.find('\0');
    header.base = std::string(text.substr(0, end));
    // Without the closing NUL the base takes all the remaining text and the gloss stays empty.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  header.gloss = std::string(text);
  return header;
}

bool thesaurus_has_formatter(int language) { return row_of(language) != nullptr; }

std::string format_thesaurus_header(int language, int number, std::string_view text, std::string_view word) {
  const LabelRow* row = row_of(language);
  const ThesaurusHeader header = parse_thesaurus_header(text);
  if (!row) return std::to_string(number) + ") " + kUnknownPartOfSpeech;
  if (language == kLanguageEnglish || language == kLanguageBritish) return english_line(*row, number, header, word);
  return std::to_string(number) + ") " + part_of_speech_label(*row, header.part_of_speech);
}

bool is_adjective_code(int code) { return code == 1 || code == 2; }
bool is_noun_code(int code) { return code >= 6 && code <= 8; }
bool is_verb_code(int code) { return code >= 11 && code <= 13; }

std::vector<std::string> thesaurus_form_candidates(const std::string& w, int form) {
  switch (form) {
    // Noun plurals and the third person of verbs share the same "s" rules, so "carry" gives
    // "carries" by the path that gives "cities".
    case kFormPlural:
    case 27:
    case 29:
    case kFormPresent:
      return plural_candidates(w);
    case 1:
    case 3:
    case 5:
    case kFormPast:
      return vowel_suffix_candidates(w, "ed");
    case kFormPresentParticiple: return vowel_suffix_candidates(w, "ing");
    case kFormComparative: {
      std::vector<std::string> out = vowel_suffix_candidates(w, "er");
      // The phrase comes last, so "happier" wins over "more happy" when the lexicon knows it.
      out.push_back("more " + w);
      return out;
    }
    case kFormSuperlative: {
      std::vector<std::string> out = vowel_suffix_candidates(w, "est");
      out.push_back("most " + w);
      return out;
    }
    case 17:
      // "terrible" gives "terribly", "basic" tries "basicly" and then "basically", and "happy"
      // gives "happily".
      if (ends_with(w, "ble")) return {cut(w, 1) + "y"};
      if (ends_with(w, "c")) return {w + "ly", w + "ally"};
      if (ends_with(w, "y")) return {cut(w, 1) + "ily"};
      return {w + "ly"};
    default:
      // With no candidates for the remaining forms, inflect_thesaurus_word hands the word back
      // unchanged.
      return {};
  }
}

std::string inflect_thesaurus_word(const std::string& word, int form,
                                   const std::function<bool(const std::string&)>& accepts) {
  const std::size_t blank = word.find(' ');
  const std::string first = word.substr(0, blank);
  // The rest keeps its leading blank, so it can be joined on directly: "stop over" in the past
  // form becomes "stopped" + " over". Only the first word is ever checked.
  const std::string rest = blank == std::string::npos ? std::string() : word.substr(blank);
  for (const std::string& candidate : thesaurus_form_candidates(first, form)) {
    // "more happy" is a phrase the lexicon cannot check: its word is.
    const std::size_t space = candidate.rfind(' ');
    if (accepts(space == std::string::npos ? candidate : candidate.substr(space + 1))) return candidate + rest;
  }
  return word;
}
