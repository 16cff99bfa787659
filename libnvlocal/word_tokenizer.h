// What a regular-expression search asks about word boundaries when it must
// match whole words.  The proofing layer's text tokenizer implements it; the
// foundation only holds the interface so that it never depends upward.
#pragma once

class WordTokenizer {
 public:
  virtual ~WordTokenizer() = default;
  // The character at pos belongs to a word, and pos is the text's start or
  // the character before it does not.
  virtual bool isWordStartAt(const char* text, const char* pos) const = 0;
  // The character at pos belongs to a word and the one after it does not
  // (or the text ends there).
  virtual bool isWordEndAt(const char* text, const char* pos) const = 0;
};
