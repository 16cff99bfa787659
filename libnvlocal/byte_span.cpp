/*
 * Copies, fills and rotates bytes in place through views that do not own them. Runs of length 0
 * are skipped before each memory call, so an empty view may have a null pointer.
 */
#include "libnvlocal/byte_span.h"

#include <cstring>

ByteSpan ByteSpan::fromText(const char* text) {
  if (!text) return ByteSpan();
  return ByteSpan(const_cast<char*>(text), static_cast<uint32_t>(std::strlen(text)) + 1);
}

void ByteSpan::copyFrom(const ByteSpan& other) {
  uint32_t n = length_ < other.length_ ? length_ : other.length_;
  if (n > 0) std::memmove(pointer_, other.pointer_, n);
}

void ByteSpan::fill(unsigned char value) {
  if (length_ > 0) std::memset(pointer_, value, length_);
}

void ByteSpan::rotate(uint32_t offset) {
  constexpr uint32_t kTemporary = 64;
  unsigned char temporary[kTemporary];
  uint32_t total = length_;
  if (offset == 0 || offset >= total) return;
  // The shorter side is carried, which needs fewer passes, as each pass shifts the rest of the
  // span by at most 64 bytes. With length 300 and offset 100 the head goes in pieces of 64 and 36,
  // keeping its order.
  if (offset < total - offset) {
    // Small head: carry it to the back in pieces.
    for (uint32_t k = offset; k > 0;) {
      uint32_t c = k < kTemporary ? k : kTemporary;
      std::memcpy(temporary, pointer_, c);
      std::memmove(pointer_, pointer_ + c, total - c);
      std::memcpy(pointer_ + total - c, temporary, c);
      k -= c;
    }
    return;
  }
  // Small tail: carry it to the front in pieces.
  for (uint32_t m = total - offset; m > 0;) {
    uint32_t c = m < kTemporary ? m : kTemporary;
    std::memcpy(temporary, pointer_ + total - c, c);
    std::memmove(pointer_ + c, pointer_, total - c);
    std::memcpy(pointer_, temporary, c);
    m -= c;
  }
}
