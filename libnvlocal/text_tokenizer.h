// TextTokenizer: character classes of single-byte (code page 1252) text:
// what belongs to a word, where words start and end, which characters are
// blanks and where a sentence ends.
//
// Every answer is a bit lookup in a 256-bit CharacterSet built by the
// constructor; nothing allocates afterwards and nothing consults the C
// library's locale (isalpha and friends know nothing of bytes above 127
// under a UTF-8 locale).
//
// Positions are pointers into a text whose segment start the caller gives,
// so that the character before a position is known.  The text ends at a NUL
// or, when an end pointer is given, at that pointer: the end stands for the
// NUL, so a run of document text can be examined without writing a NUL into
// it.  A character is a word character when one of five word rules accepts
// it: the rule's char set holds it, and its before and after sets (when not
// empty) hold the characters on either side.
#pragma once

#include "libnvlocal/character_set.h"
#include "libnvlocal/word_tokenizer.h"

class TextTokenizer : public WordTokenizer {
 public:
  TextTokenizer();

  // False before start; otherwise whether a word rule accepts the character
  // at p.
  bool isWordCharAt(const char* start, const char* p, const char* end = nullptr) const;
  // A word character at p, with p at start or a non-word character before.
  bool isWordStartAt(const char* start, const char* p) const override { return isWordStartAt(start, p, nullptr); }
  bool isWordStartAt(const char* start, const char* p, const char* end) const;
  // A word character at p, with the text ending after it or a non-word
  // character after it.
  bool isWordEndAt(const char* start, const char* p) const override { return isWordEndAt(start, p, nullptr); }
  bool isWordEndAt(const char* start, const char* p, const char* end) const;
  // The first word start after p (never p itself), measured with p as the
  // segment start; null at the text's end.
  const char* nextWordStart(const char* p, const char* end = nullptr) const;
  // Scanning back from the character before p down to start, the first
  // word end; null when p is not after start.
  const char* previousWordEnd(const char* start, const char* p, const char* end = nullptr) const;
  // The run around the offset (word characters when the character there is
  // one, else non-word characters), as offsets into the text; the end is
  // exclusive.  At the text's end both are the offset.
  void wordBounds(const char* text, long offset, long* startOffset, long* endOffset,
                  const char* end = nullptr) const;
  // Space, tab, CR or LF.
  bool isBlank(const char* p, const char* end = nullptr) const { return blank_.contains(at(p, end)); }
  // Tab, CR or LF.
  bool isLineBreak(const char* p, const char* end = nullptr) const { return lineBreak_.contains(at(p, end)); }
  bool isAccentedLetter(const char* p, const char* end = nullptr) const {
    return accentedLetter_.contains(at(p, end));
  }
  // The first sentence end of the text (a mark of ".?!:;" that is neither
  // an initial's nor an abbreviation's period and is followed by a blank or
  // the text's end), or null.
  const char* sentenceEnd(const char* text, const char* end = nullptr) const;

 private:
  struct WordRule {
    CharacterSet before;  // empty: any character before
    CharacterSet chars;
    CharacterSet after;  // empty: any character after
  };
  static constexpr int kRuleCount = 5;

  // The byte at p, 0 at the end pointer.
  static unsigned char at(const char* p, const char* end) {
    return (end && p >= end) ? 0 : static_cast<unsigned char>(*p);
  }
  bool ruleAccepts(const WordRule& rule, const char* start, const char* p, const char* end) const;
  bool isInitialPeriod(const char* text, const char* p) const;
  bool isAbbreviationPeriod(const char* text, const char* p) const;

  WordRule rules_[kRuleCount];
  CharacterSet blank_;
  CharacterSet accentedLetter_;
  CharacterSet lineBreak_;
  CharacterSet sentenceEndMarks_;
  CharacterSet capital_;
};

// The application's tokenizer, for the layers below the application (the
// search walkers, caret moves) that cannot reach the application object;
// null until the application sets it.
const TextTokenizer* application_text_tokenizer();
void set_application_text_tokenizer(const TextTokenizer* tokenizer);
