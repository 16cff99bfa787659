// The word-character test of the caret's word moves: letters and digits of
// code page 1252, nothing past a segment's end, and the tokenizer's own
// test once it is installed.
#include "commands/caret/word_char_test.h"

#include <gtest/gtest.h>

namespace {

TEST(CaretMoveWordChars, LettersAndDigitsOfCodePage1252) {
  struct Case {
    unsigned char c;
    bool word;
  };
  const Case cases[] = {
      {'a', true},  {'Z', true},  {'7', true},   {' ', false},  {'_', false}, {'-', false},
      {0xE9, true},  // e acute
      {0x8A, true},  // S caron
      {0x9F, true},  // Y diaeresis
      {0xB5, true},  // micro sign
      {0xD7, false}, // multiplication sign
      {0xF7, false}, // division sign
      {0x80, false}, // euro sign
      {0xA0, false}, // no-break space
  };
  for (const Case& c : cases) {
    const char text[] = {static_cast<char>(c.c), '\0'};
    EXPECT_EQ(is_word_char_at(text, text), c.word) << static_cast<int>(c.c);
  }
}

TEST(CaretMoveWordChars, NothingBeforeTheSegmentOrAtItsEnd) {
  const char text[] = "ab";
  EXPECT_FALSE(is_word_char_at(text + 1, text));
  EXPECT_FALSE(is_word_char_at(text, text + 2));
  EXPECT_FALSE(is_word_char_at(nullptr, text));
}

TEST(CaretMoveWordChars, WordStartsAndEndsForTheSearch) {
  const char text[] = "ab, c";
  const WordCharTokenizer words;
  EXPECT_TRUE(words.isWordStartAt(text, text));
  EXPECT_FALSE(words.isWordStartAt(text, text + 1));
  EXPECT_TRUE(words.isWordEndAt(text, text + 1));
  EXPECT_FALSE(words.isWordEndAt(text, text + 2));
  EXPECT_TRUE(words.isWordStartAt(text, text + 4));
  EXPECT_TRUE(words.isWordEndAt(text, text + 4));
}

TEST(CaretMoveWordChars, AnInstalledTestDecides) {
  word_char_test() = [](const char*, const char* p) { return *p == '_'; };
  const char text[] = "_a";
  EXPECT_TRUE(is_word_char_at(text, text));
  EXPECT_FALSE(is_word_char_at(text, text + 1));
  word_char_test() = nullptr;
  EXPECT_TRUE(is_word_char_at(text, text + 1));
}

}  // namespace
