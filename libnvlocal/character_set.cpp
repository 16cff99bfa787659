/*
 * Changes membership one byte value at a time, testing contains first so the count moves only when
 * a bit does.
 */
#include "libnvlocal/character_set.h"

#include <cstring>

void CharacterSet::add(unsigned char c) {
  if (contains(c)) return;
  bits_[c / 8] |= kMask[c % 8];
  ++count_;
}

void CharacterSet::remove(unsigned char c) {
  if (!contains(c)) return;
  bits_[c / 8] &= kClearMask[c % 8];
  --count_;
}

void CharacterSet::clearBits() { std::memset(bits_, 0, sizeof bits_); }
