// CharacterSet: a set of byte values with a member count.
//
// Bit (c mod 8) of byte c / 8 is set when c is a member; the count is the
// number of members.  Adding a member twice or removing a non-member
// changes nothing; nothing fails.
#pragma once

#include <cstdint>

class CharacterSet {
 public:
  CharacterSet() = default;
  void copyFrom(const CharacterSet& other) { *this = other; }

  bool contains(unsigned char c) const { return (bits_[c / 8] & kMask[c % 8]) != 0; }
  void add(unsigned char c);
  void remove(unsigned char c);
  unsigned char byteAt(int i) const { return bits_[i]; }
  // Clears the bits; the count is left as it was.
  void clearBits();
  int32_t count() const { return count_; }

 private:
  static constexpr unsigned char kMask[8] = {1, 2, 4, 8, 16, 32, 64, 128};
  static constexpr unsigned char kClearMask[8] = {254, 253, 251, 247, 239, 223, 191, 127};

  unsigned char bits_[32] = {};
  int32_t count_ = 0;
};
