// The word-character test of the caret's word moves: whether the character
// at p, in a text segment that begins at start, belongs to a word.
//
// Until the text tokenizer installs its own test (word_char_test()), a word
// character is a letter or a digit of code page 1252.  WordCharTokenizer
// gives the same test the form a regular-expression search asks for when it
// matches whole words.
#pragma once

#include "libnvlocal/word_tokenizer.h"

using WordCharTest = bool (*)(const char* start, const char* p);
// Null: the letters and digits of code page 1252.
WordCharTest& word_char_test();

// False before the segment's start and at its end (a NUL).
bool is_word_char_at(const char* start, const char* p);

class WordCharTokenizer : public WordTokenizer {
 public:
  bool isWordStartAt(const char* text, const char* pos) const override;
  bool isWordEndAt(const char* text, const char* pos) const override;
};
