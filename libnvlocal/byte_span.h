// ByteSpan: a non-owning view of a run of bytes (pointer and length).
//
// A span never owns or frees its bytes; copying a span copies the view.
// Offsets are byte offsets from the span's pointer and are not checked.
#pragma once

#include <cstdint>

#include "libnvlocal/script_obj.h"

class ByteSpan : public ObjectBase {
 public:
  ByteSpan() = default;
  ByteSpan(void* pointer, uint32_t length)
      : pointer_(static_cast<unsigned char*>(pointer)), length_(length) {}
  ByteSpan(const ByteSpan&) = default;
  ByteSpan& operator=(const ByteSpan&) = default;

  // The view from `offset` to the end, and of [from, to).
  ByteSpan fromOffset(uint32_t offset) const { return ByteSpan(pointer_ + offset, length_ - offset); }
  ByteSpan range(uint32_t from, uint32_t to) const { return ByteSpan(pointer_ + from, to - from); }
  // A NUL-terminated text including its NUL; a null text gives length 0.
  static ByteSpan fromText(const char* text);

  unsigned char* pointer() const { return pointer_; }
  uint32_t length() const { return length_; }
  unsigned char* addressAt(uint32_t offset) const { return pointer_ + offset; }

  // Copies min(own length, other length) bytes from `other` (overlap allowed).
  void copyFrom(const ByteSpan& other);
  void fill(unsigned char value);
  // Brings the byte at `offset` to the front: [offset, L) then [0, offset).
  // Works through a 64-byte temporary, without heap memory.
  void rotate(uint32_t offset);

 private:
  unsigned char* pointer_ = nullptr;
  uint32_t length_ = 0;
};
