/*
 * Decides where words and sentences begin and end in single-byte text. The constructor fills the
 * byte sets, and the queries afterwards only read them. Word questions come down to isWordCharAt,
 * which tries the rules through ruleAccepts; starts, ends, scans and bounds compare its answers
 * for neighbouring positions. The sentence search works from the mark, blank and capital sets and
 * the abbreviation tables instead.
 */
#include "libnvlocal/text_tokenizer.h"

#include <cstring>
#include <initializer_list>

namespace {

void add_range(CharacterSet& set, unsigned char first, unsigned char last) {
  for (int c = first; c <= last; ++c) set.add(static_cast<unsigned char>(c));
}

void add_chars(CharacterSet& set, const char* chars) {
  for (; *chars; ++chars) set.add(static_cast<unsigned char>(*chars));
}

void add_set(CharacterSet& set, const CharacterSet& other) {
  // Starts at 1, and the other helpers add no 0 byte either, so the 0 that stands for the text's
  // end belongs to no set.
  for (int c = 1; c < 256; ++c)
    if (other.contains(static_cast<unsigned char>(c))) set.add(static_cast<unsigned char>(c));
}

// Abbreviations whose period ends no sentence, by length, each list sorted
// by byte value (the search stops at the first entry that sorts after).
const char* const kAbbrev2[] = {"Ch", "Dr", "Eq", "Jr", "Mr", "Ms", "No", "St", "ch",
                                "dB", "eq", "ft", "in", "jr", "mi", "no", "vs", "yr"};
const char* const kAbbrev3[] = {"A.M", "Drs", "Fig", "Inc", "Mrs", "Nos", "P.M", "Ref", "a.d",
                                "a.m", "b.c", "e.g", "etc", "fig", "i.e", "nos", "p.m", "ref"};
const char* const kAbbrev4[] = {"Dept", "Figs", "Ph.D", "Ph.d", "Refs", "ckts", "dept", "etal", "figs", "refs"};
const char* const kAbbrev5[] = {"Depts", "depts"};

// Compares exactly length bytes, so each entry of a table must have the length its case in
// is_abbreviation names.
template <size_t N>
bool in_sorted_table(const char* const (&table)[N], const char* word, size_t length) {
  for (const char* entry : table) {
    int order = std::memcmp(entry, word, length);
    if (order == 0) return true;
    if (order > 0) return false;
  }
  return false;
}

bool is_abbreviation(const char* word, size_t length) {
  switch (length) {
    case 2: return in_sorted_table(kAbbrev2, word, length);
    case 3: return in_sorted_table(kAbbrev3, word, length);
    case 4: return in_sorted_table(kAbbrev4, word, length);
    case 5: return in_sorted_table(kAbbrev5, word, length);
    default: return false;
  }
}

// Only the pointer is kept: the tokenizer must outlive its use here.
const TextTokenizer* g_application_tokenizer = nullptr;

}  // namespace

TextTokenizer::TextTokenizer() {
  add_chars(blank_, " \t\r\n");
  add_chars(lineBreak_, "\t\r\n");
  CharacterSet accentedCapital;
  add_range(accentedCapital, 0xC0, 0xDD);
  // 0xD7 is the multiplication sign, which lies among the accented capitals in code page 1252.
  accentedCapital.remove(0xD7);
  add_range(accentedLetter_, 0xC0, 0xFF);
  for (unsigned char c : {0xD7, 0xDE, 0xDF, 0xF7, 0xFE}) accentedLetter_.remove(c);
  add_chars(sentenceEndMarks_, ".?!:;");
  add_range(capital_, 'A', 'Z');
  add_set(capital_, accentedCapital);

  CharacterSet alnum;  // letters, accented letters and digits
  add_range(alnum, 'a', 'z');
  add_range(alnum, 'A', 'Z');
  add_range(alnum, '0', '9');
  add_set(alnum, accentedLetter_);
  CharacterSet digits;
  add_range(digits, '0', '9');

  // 0: letters, digits and the currency and percent signs anywhere.
  add_set(rules_[0].chars, alnum);
  add_chars(rules_[0].chars, "$\xA2\xA3\xA5%");
  // 1: a comma between digits (a thousands separator).
  rules_[1].before = digits;
  add_chars(rules_[1].chars, ",");
  rules_[1].after = digits;
  // 2: a period before a digit (a decimal point).
  add_chars(rules_[2].chars, ".");
  rules_[2].after = digits;
  // 3: an apostrophe between letters or digits.
  rules_[3].before = alnum;
  add_chars(rules_[3].chars, "'");
  rules_[3].after = alnum;
  // 4: a hyphen anywhere (a hyphenated compound is one word).
  add_chars(rules_[4].chars, "-");
}

bool TextTokenizer::ruleAccepts(const WordRule& rule, const char* start, const char* p, const char* end) const {
  unsigned char c = at(p, end);
  if (!rule.chars.contains(c)) return false;
  // A rule with a before set cannot accept the segment's first character. In "1,234" the comma
  // passes with 1 before and 2 after it; in ",234" it fails when the segment starts there.
  if (rule.before.count() > 0 && (p == start || !rule.before.contains(static_cast<unsigned char>(p[-1]))))
    return false;
  if (rule.after.count() > 0 && (c == 0 || !rule.after.contains(at(p + 1, end)))) return false;
  return true;
}

bool TextTokenizer::isWordCharAt(const char* start, const char* p, const char* end) const {
  if (p < start) return false;
  for (const WordRule& rule : rules_)
    if (ruleAccepts(rule, start, p, end)) return true;
  return false;
}

bool TextTokenizer::isWordStartAt(const char* start, const char* p, const char* end) const {
  return isWordCharAt(start, p, end) && (p == start || !isWordCharAt(start, p - 1, end));
}

bool TextTokenizer::isWordEndAt(const char* start, const char* p, const char* end) const {
  return isWordCharAt(start, p, end) && (at(p + 1, end) == 0 || !isWordCharAt(start, p + 1, end));
}

// Since p counts as the segment start, what lies before it is ignored: with p on the apostrophe of
// "it's", the apostrophe is no word character and the s is returned as a start.
const char* TextTokenizer::nextWordStart(const char* p, const char* end) const {
  if (at(p, end) == 0) return nullptr;
  for (const char* q = p + 1; at(q, end) != 0; ++q)
    if (isWordStartAt(p, q, end)) return q;
  return nullptr;
}

const char* TextTokenizer::previousWordEnd(const char* start, const char* p, const char* end) const {
  // Stepping back before testing leaves p itself out and still tests start.
  for (const char* q = p; q > start;) {
    --q;
    if (isWordEndAt(start, q, end)) return q;
  }
  return nullptr;
}

void TextTokenizer::wordBounds(const char* text, long offset, long* startOffset, long* endOffset,
                               const char* end) const {
  long first = offset;
  long last = offset;
  if (at(text + offset, end) != 0) {
    // The kind of character at the offset decides which run is widened. In "one, two" offset 3 is
    // a comma outside any word, so the run takes the comma and the blank and the result is 3 to 5.
    bool word = isWordCharAt(text, text + offset, end);
    while (first > 0 && text[first - 1] != 0 && isWordCharAt(text, text + first - 1, end) == word) --first;
    while (at(text + last, end) != 0 && isWordCharAt(text, text + last, end) == word) ++last;
  }
  *startOffset = first;
  *endOffset = last;
}

bool TextTokenizer::isInitialPeriod(const char* text, const char* p) const {
  if (*p != '.' || p == text) return false;
  const char* capital = p - 1;
  if (!capital_.contains(static_cast<unsigned char>(*capital))) return false;
  // The capital must stand alone: "J." passes, while the last period of "U.S." has a capital with
  // a period before it and is no initial.
  return capital == text || blank_.contains(static_cast<unsigned char>(capital[-1]));
}

bool TextTokenizer::isAbbreviationPeriod(const char* text, const char* p) const {
  if (*p != '.' || p == text) return false;
  const char* word = p;
  while (word > text && !blank_.contains(static_cast<unsigned char>(word[-1]))) --word;
  // The word reaches back to the last blank and includes any punctuation: "e.g" is found, "(e.g"
  // has length 4 and is not.
  return is_abbreviation(word, static_cast<size_t>(p - word));
}

const char* TextTokenizer::sentenceEnd(const char* text, const char* end) const {
  for (const char* p = text; at(p, end) != 0; ++p) {
    if (!sentenceEndMarks_.contains(static_cast<unsigned char>(*p))) continue;
    if (isInitialPeriod(text, p) || isAbbreviationPeriod(text, p)) continue;
    unsigned char next = at(p + 1, end);
    // A mark inside a token, such as the period of "3.14", ends nothing; in "..." only the last
    // period can.
    if (next != 0 && !blank_.contains(next)) continue;
    return p;
  }
  return nullptr;
}

const TextTokenizer* application_text_tokenizer() { return g_application_tokenizer; }

void set_application_text_tokenizer(const TextTokenizer* tokenizer) { g_application_tokenizer = tokenizer; }
