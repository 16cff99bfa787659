// SeparationRecord: the space above and below a block style.
//
// Two values, top-space and bottom-space, each a length, a percentage or
// adopt-current; 0 pixels by default.
//
// Stored form: two 16-bit words, top then bottom: a percentage as its
// rounded number with bit 15 set, any other value in internal units
// (vertical); both limited to 0..16384; adopt-current is stored as 0.
// Reading gives a percentage back when bit 15 is set, otherwise pixels.
#pragma once

#include <cstdint>

#include "styles/style_value.h"

class ObjectStream;
class PropertyList;

// A space as the format state takes it: internal units, or the number of
// a percentage.
struct SpaceAmount {
  int32_t units = 0;
  bool percent = false;
};

class SeparationRecord {
 public:
  static constexpr uint16_t kPercentBit = 0x8000;
  static constexpr int32_t kLargest = 16384;

  SeparationRecord();

  const StyleValue& top() const { return top_; }
  const StyleValue& bottom() const { return bottom_; }
  void setTop(const StyleValue& value);
  void setBottom(const StyleValue& value);
  SpaceAmount topAmount() const { return amount_of(top_); }
  SpaceAmount bottomAmount() const { return amount_of(bottom_); }

  // Takes top-space and bottom-space.
  void applyProperties(const PropertyList& list);
  void appendProperties(PropertyList& list) const;
  void writeText(ObjectStream& stream) const;

  void write(ObjectStream& stream) const;
  void read(ObjectStream& stream);
  static constexpr uint32_t kStoredSize = 4;

  // A space value's amount (adopt-current and values of no measure are 0).
  static SpaceAmount amount_of(const StyleValue& value);
  // The stored word of a space value, and the value of a stored word.
  static uint16_t stored_word(const StyleValue& value);
  static StyleValue value_of_word(uint16_t word, StyleProperty property);

 private:
  StyleValue top_;
  StyleValue bottom_;
};
