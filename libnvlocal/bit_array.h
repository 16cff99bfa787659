// BitArray: a growable array of bits that needs no heap memory while it
// holds at most 32 bits.
//
// Bit i lives in word i / 32 at position i mod 32.  While the highest index
// is 0 to 31 the bits live in one inline word; from 32 on they live in a
// heap block of (highest + 1 + 31) / 32 words, whose word 0 holds bits 0 to
// 31 just as the inline word does.  An empty array has highest index -1
// and no block.  Bits above the highest index are always zero, so growing
// never revives old bits.  A growth that cannot get memory raises the
// out-of-memory failure and leaves the array unchanged.
#pragma once

#include <cstdint>

#include "libnvlocal/script_obj.h"

class BitArray : public ObjectBase {
 public:
  BitArray() = default;
  BitArray(const BitArray&) = delete;
  BitArray& operator=(const BitArray&) = delete;
  ~BitArray() override;

  void clear();
  bool test(int32_t i) const;
  // Grows to i (new bits clear) when needed, then sets bit i.
  void set(int32_t i);
  void unset(int32_t i);
  // Inserts a set bit at i, moving bits i.. up by one.
  void insertSet(int32_t i);
  // Removes bit i, moving the bits above it down by one.
  void removeAt(int32_t i);
  // Sets the highest index, growing or shrinking the storage; false when
  // growth failed.
  bool setHighest(int32_t highest);
  int32_t highest() const { return highest_; }
  bool isInline() const { return block_ == nullptr; }
  // The word holding bit i and its single-bit mask.
  void locate(int32_t i, uint32_t** word, uint32_t* mask);

 private:
  static uint32_t wordsFor(int32_t highest) {
    return highest < 0 ? 0 : (static_cast<uint32_t>(highest) + 32) / 32;
  }
  uint32_t* words() { return block_ ? block_ : &inline_; }
  const uint32_t* words() const { return block_ ? block_ : &inline_; }
  void assign(int32_t i, bool on);
  void clearAbove(int32_t highest);

  uint32_t inline_ = 0;
  uint32_t* block_ = nullptr;
  int32_t highest_ = -1;
};
