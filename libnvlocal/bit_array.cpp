/*
 * Keeps bits in one inline word or a heap block, with setHighest as the single place that moves
 * between the two. The other methods reach the bits through words(), so they work the same in
 * either form. Growing and shrinking both keep the bits above the highest index zero.
 */
#include "libnvlocal/bit_array.h"

#include <cstdlib>
#include <cstring>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory.h"

BitArray::~BitArray() { clear(); }

void BitArray::clear() {
  local_free(block_);
  block_ = nullptr;
  inline_ = 0;
  highest_ = -1;
}

bool BitArray::test(int32_t i) const {
  if (i < 0 || i > highest_) return false;
  // Bit 37 is position 5 of word 1.
  return (words()[i / 32] >> (i % 32)) & 1u;
}

void BitArray::assign(int32_t i, bool on) {
  uint32_t* word = &words()[i / 32];
  uint32_t mask = 1u << (i % 32);
  *word = on ? (*word | mask) : (*word & ~mask);
}

void BitArray::locate(int32_t i, uint32_t** word, uint32_t* mask) {
  *word = &words()[i / 32];
  *mask = 1u << (i % 32);
}

void BitArray::set(int32_t i) {
  if (i < 0) return;
  if (i > highest_ && !setHighest(i)) return;
  assign(i, true);
}

void BitArray::unset(int32_t i) {
  if (i >= 0 && i <= highest_) assign(i, false);
}

void BitArray::insertSet(int32_t i) {
  if (i < 0) return;
  if (i > highest_) {
    set(i);
    return;
  }
  int32_t old_highest = highest_;
  if (!setHighest(old_highest + 1)) return;
  // Runs from the top down so that each bit is read before its place is overwritten.
  for (int32_t bit = old_highest; bit >= i; --bit) assign(bit + 1, test(bit));
  assign(i, true);
}

void BitArray::removeAt(int32_t i) {
  if (i < 0 || i > highest_) return;
  for (int32_t bit = i; bit < highest_; ++bit) assign(bit, test(bit + 1));
  setHighest(highest_ - 1);
}

// Zeroes the bits above `highest` in the words that stay.
void BitArray::clearAbove(int32_t highest) {
  uint32_t count = wordsFor(highest);
  if (count == 0) {
    inline_ = 0;
    return;
  }
  // For highest 40 the last word keeps 9 bits, mask 0x1FF. A full word is skipped, since shifting
  // by 32 is undefined.
  uint32_t used = static_cast<uint32_t>(highest) % 32 + 1;
  if (used < 32) words()[count - 1] &= (1u << used) - 1;
}

bool BitArray::setHighest(int32_t highest) {
  if (highest < -1) highest = -1;
  uint32_t old_words = wordsFor(highest_);
  uint32_t new_words = wordsFor(highest);
  if (new_words <= 1) {
    if (block_) {  // back inline
      uint32_t first = block_[0];
      local_free(block_);
      block_ = nullptr;
      inline_ = first;
    }
  } else if (new_words > old_words || block_) {
    // The inline word counts as one even for an empty array, where old_words is 0. Growing from 31
    // to 32 copies it to word 0 and zeroes word 1.
    uint32_t have = block_ ? old_words : 1;
    uint32_t first = inline_;
    auto grown = static_cast<uint32_t*>(local_realloc(block_, new_words * sizeof(uint32_t)));
    raise_if_null(grown);
    if (!grown) return false;
    if (!block_) grown[0] = first;
    block_ = grown;
    inline_ = 0;
    if (new_words > have) std::memset(block_ + have, 0, (new_words - have) * sizeof(uint32_t));
  }
  if (highest < highest_) clearAbove(highest);
  highest_ = highest;
  if (highest_ < 0) clear();
  return true;
}
