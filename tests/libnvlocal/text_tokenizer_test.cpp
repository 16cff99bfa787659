#include "libnvlocal/text_tokenizer.h"

#include <gtest/gtest.h>

#include <string>

#include "libnvlocal/reg_exp.h"

namespace {

enum class Op { WordChar, WordStart, WordEnd, NextStart, PrevEnd, Bounds, Sentence };

struct Case {
  const char* text;
  Op op;
  long pos;       // the position asked about (unused by Sentence)
  long expected;  // bool, an offset, or -1 for none; Bounds: the start
  long expectedEnd = 0;  // Bounds: the end
};

// Runs one case on the text; `end` is null for the NUL-terminated form.
long run(const TextTokenizer& t, const Case& c, const char* text, const char* end, long* boundsEnd) {
  const char* p = text + c.pos;
  auto offset = [&](const char* q) { return q ? static_cast<long>(q - text) : -1L; };
  switch (c.op) {
    case Op::WordChar: return t.isWordCharAt(text, p, end);
    case Op::WordStart: return t.isWordStartAt(text, p, end);
    case Op::WordEnd: return t.isWordEndAt(text, p, end);
    case Op::NextStart: return offset(t.nextWordStart(p, end));
    case Op::PrevEnd: return offset(t.previousWordEnd(text, p, end));
    case Op::Sentence: return offset(t.sentenceEnd(text, end));
    case Op::Bounds: {
      long first = -9;
      t.wordBounds(text, c.pos, &first, boundsEnd, end);
      return first;
    }
  }
  return -99;
}

TEST(TextTokenizer, CasesAgreeWithNulAndEndPointer) {
  const Case cases[] = {
      // A thousands comma belongs to the number; a comma between letters does not.
      {"1,000", Op::WordChar, 1, true},
      {"1,000", Op::WordEnd, 4, true},
      {"1,000", Op::NextStart, 0, -1},
      {"a,b", Op::WordChar, 1, false},
      {",5", Op::WordChar, 0, false},
      // A period before a digit is a word character; after a digit before a blank it is not.
      {"x .5", Op::WordChar, 2, true},
      {"x .5", Op::WordStart, 2, true},
      {"3. x", Op::WordChar, 1, false},
      {"3.", Op::WordChar, 1, false},
      // An apostrophe between letters joins them; at the text's start it does not.
      {"don't", Op::WordChar, 3, true},
      {"don't", Op::WordEnd, 2, false},
      {"'tis", Op::WordChar, 0, false},
      {"'tis", Op::WordStart, 1, true},
      {"dogs'", Op::WordChar, 4, false},
      // A hyphen is a word character even alone.
      {"-", Op::WordChar, 0, true},
      {"well-known x", Op::Bounds, 2, 0, 10},
      // Accented letters by code page 1252: 0xDF and 0xFE are not, 0xC0 and 0xFF are.
      {"\xDF", Op::WordChar, 0, false},
      {"\xFE", Op::WordChar, 0, false},
      {"\xC0", Op::WordChar, 0, true},
      {"\xFF", Op::WordChar, 0, true},
      {"caf\xE9 x", Op::WordEnd, 3, true},
      {"$5 \xA3", Op::WordChar, 3, true},
      // Before the segment start nothing is a word character.
      {"ab", Op::WordChar, -1, false},
      // Sentence ends.
      {"J. Smith left. Then", Op::Sentence, 0, 13},
      {"See Fig. 3 now. X", Op::Sentence, 0, 14},
      {"Use e.g. this! Or", Op::Sentence, 0, 13},
      {"Mr. Ms. Depts. vs. end.", Op::Sentence, 0, 22},
      {"3.14 is pi", Op::Sentence, 0, -1},
      {"Why?No. Yes", Op::Sentence, 0, 6},
      {"The end.", Op::Sentence, 0, 7},
      {"No mark", Op::Sentence, 0, -1},
      {"A.", Op::Sentence, 0, -1},
      {"xA. B", Op::Sentence, 0, 2},
      {"Jo; then", Op::Sentence, 0, 2},
      {"", Op::Sentence, 0, -1},
      // Word bounds: in a word, on the blanks between words, at the end.
      {"one   two", Op::Bounds, 4, 3, 6},
      {"one   two", Op::Bounds, 7, 6, 9},
      {"one   two", Op::Bounds, 0, 0, 3},
      {"one", Op::Bounds, 3, 3, 3},
      // Next word start and previous word end at both ends of a text.
      {"ab cd", Op::NextStart, 0, 3},
      {"ab cd", Op::NextStart, 3, -1},
      {"ab cd", Op::NextStart, 5, -1},
      {" ab", Op::NextStart, 0, 1},
      {"ab cd", Op::PrevEnd, 5, 4},
      {"ab cd", Op::PrevEnd, 3, 1},
      {"ab cd", Op::PrevEnd, 1, -1},
      {"ab cd", Op::PrevEnd, 0, -1},
      {"ab cd", Op::WordEnd, 4, true},
      {"ab cd", Op::WordStart, 0, true},
      {"ab cd", Op::WordStart, 1, false},
  };
  TextTokenizer t;
  for (const Case& c : cases) {
    std::string text = c.text;
    long endNul = 0;
    long answerNul = run(t, c, text.c_str(), nullptr, &endNul);
    // The end-pointer form: the text is followed by word characters and no
    // NUL, so an answer that read past the end pointer would differ.
    std::string padded = text + "zz9";
    long endPtr = 0;
    long answerPtr = run(t, c, padded.data(), padded.data() + text.size(), &endPtr);
    SCOPED_TRACE(std::string("text \"") + c.text + "\" at " + std::to_string(c.pos));
    EXPECT_EQ(answerNul, c.expected);
    EXPECT_EQ(answerPtr, c.expected);
    if (c.op == Op::Bounds) {
      EXPECT_EQ(endNul, c.expectedEnd);
      EXPECT_EQ(endPtr, c.expectedEnd);
    }
  }
}

TEST(TextTokenizer, BlanksLineBreaksAndAccentedLetters) {
  TextTokenizer t;
  for (const char* c : {" ", "\t", "\r", "\n"}) EXPECT_TRUE(t.isBlank(c)) << int(*c);
  EXPECT_FALSE(t.isBlank("\xA0"));
  EXPECT_FALSE(t.isLineBreak(" "));
  EXPECT_TRUE(t.isLineBreak("\t"));
  int accented = 0;
  for (int c = 1; c < 256; ++c) {
    char s[2] = {static_cast<char>(c), 0};
    accented += t.isAccentedLetter(s);
  }
  EXPECT_EQ(accented, 59);
  EXPECT_FALSE(t.isAccentedLetter("\xD7"));
  EXPECT_FALSE(t.isAccentedLetter("\xF7"));
  const char text[] = " x";
  EXPECT_FALSE(t.isBlank(text, text)) << "the end pointer stands for the NUL";
}

TEST(TextTokenizer, RegExpWholeWordsUseTheTokenizer) {
  struct {
    const char* pattern;
    const char* text;
    long start;  // -1: no match
  } cases[] = {
      {"don", "don't don", 6},        // the apostrophe between letters joins "don't"
      {"dogs", "the dogs' bowls", 4}, // a word ending before a trailing apostrophe
      {"1,000", "a 1,000 b", 2},
      {"1", "1,000 ", -1},            // inside a number with a thousands comma
      {"caf\xE9", "un caf\xE9 noir", 3},
      {"caf", "un caf\xE9 noir", -1}, // 0xE9 is a letter, so "caf" is no whole word
      {"known", "well-known", -1},    // the hyphen joins the compound
  };
  TextTokenizer t;
  for (const auto& c : cases) {
    RegExp re(nullptr);
    re.words = &t;
    ASSERT_NE(re.setPattern(c.pattern, 1), 0);
    long start = -1, end = -1;
    bool found = re.match(c.text, &start, &end, true, true);
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(found, c.start >= 0);
    if (found) {
      EXPECT_EQ(start, c.start);
    }
  }
}

}  // namespace
