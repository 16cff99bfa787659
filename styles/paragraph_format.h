// ParagraphFormat: the line height, justification and fill mode of a
// block style (and of a resolved format).
//
// The line height is a value: a length (absolute, or relative "+" to the
// font's own height), a percentage, "single", "double", "triple" or
// adopt-current (the default).  The stored word keeps its amount in 12
// bits, so a value is limited when it is set: a length whose internal
// units fall outside 0..4095 (a negative relative amount included) becomes
// the nearest of 0 and 4095 machine units, a percentage the nearest of 0
// and 4095 percent.  What is set is then exactly what a file keeps.
//
// The 16-bit word: bits 0-2 justification (0 left, 1 right, 2 center,
// 3 both, 4 adopt-current; default 4), bits 3-4 fill mode (0 adopt-current,
// 1 no-fill, 2 fill; default 0).
//
// Stored form: the line-height word, then the justification word.  The
// line-height word holds the amount in bits 0-11 and a code in bits 12-15:
// 0, 1, 2 single, double, triple; 3 percent; 4 relative and 5 absolute
// internal units (vertical); 6 adopt-current.  Reading gives codes 4 and 5,
// and every word from 0x7000 up, as machine units ("+" for code 4).  A
// justification or fill mode outside its range reads as adopt-current.
#pragma once

#include <cstdint>

#include "styles/style_value.h"

class ObjectStream;
class PropertyList;

class ParagraphFormat {
 public:
  static constexpr int32_t kLargestAmount = 4095;

  ParagraphFormat();

  const StyleValue& lineHeight() const { return line_height_; }
  void setLineHeight(const StyleValue& value);
  int justification() const { return word_ & 0x7; }
  // 0 to 4; others change nothing.
  void setJustification(int code);
  int fillMode() const { return (word_ >> 3) & 0x3; }
  // 0 to 2; others change nothing.
  void setFillMode(int code);
  uint16_t word() const { return word_; }

  // Takes line-height, justification and fill-mode.
  void applyProperties(const PropertyList& list);
  void appendProperties(PropertyList& list) const;
  void writeText(ObjectStream& stream) const;

  void write(ObjectStream& stream) const;
  void read(ObjectStream& stream);
  static constexpr uint32_t kStoredSize = 4;

  static uint16_t line_height_word(const StyleValue& value);
  static StyleValue line_height_of_word(uint16_t word);

 private:
  StyleValue line_height_;
  uint16_t word_ = 4;
};
