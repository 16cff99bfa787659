// CountedString: a growable byte string with a length and a capacity.
//
// Invariants: the buffer is never null and always holds a NUL right after
// the last byte in use (length < capacity); the bytes themselves may hold
// NULs (text nodes keep child placeholders in them).  Reserving room for n
// bytes in a string whose bytes are inside the object keeps the capacity
// kInlineCapacity while n fits in it; otherwise the capacity follows the
// program-wide granularity G, the next multiple of G above n, so a
// reservation can shrink the buffer too (while G is above kInlineCapacity
// a heap buffer stays on the heap as it shrinks).  A capacity of at most
// kInlineCapacity bytes lives inside the object itself (the texts of most
// nodes of a built tree are that short), any larger one on the heap; the
// buffer moves between the two as the capacity changes, so data() is
// stable only until the next change or swap.
// Stream form: a 32-bit length and the bytes, no terminator.
#pragma once

#include <cstdint>

#include "libnvlocal/persistent_object.h"

uint32_t counted_string_growth();
void counted_string_grow_growth();
void counted_string_shrink_growth();

class CountedString : public PersistentObject {
 public:
  CountedString();
  explicit CountedString(const char* text);
  CountedString(const char* bytes, uint32_t length);
  CountedString(const CountedString& other);
  CountedString& operator=(const CountedString&) = delete;
  ~CountedString() override;

  // A string with exactly `capacity` bytes allocated (at least 1), empty.
  static CountedString withCapacity(uint32_t capacity);
  // Room for `count` bytes, all of it but one byte filled with `c`.
  static CountedString filled(char c, uint32_t count);

  const char* data() const { return buffer_; }
  char* data() { return buffer_; }
  uint32_t length() const { return length_; }
  uint32_t capacity() const { return capacity_; }
  char at(uint32_t offset) const { return buffer_[offset]; }

  void assign(const char* bytes, uint32_t length);
  void insert(uint32_t offset, const char* bytes, uint32_t length);
  void erase(uint32_t first, uint32_t last);
  void replace(uint32_t first, uint32_t last, const char* bytes, uint32_t length);
  void append(const char* bytes, uint32_t length) { insert(length_, bytes, length); }
  // Sizes the buffer for a text of `length` bytes (not less than the text
  // in it) as growing or setting it to that length would, so that doing
  // so then needs no memory; answers whether the text then fits.  Edits that
  // must not fail half way make their room first, then change the tree.
  bool makeRoomFor(uint32_t length);
  void clear() { erase(0, length_); }
  void takeFrom(CountedString& other);
  void swap(CountedString& other);
  void trimTrailingNuls();
  uint32_t countNuls() const;

  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;

 private:
  CountedString(uint32_t exact_capacity, bool);
  void reserve(uint32_t n);
  void setCapacity(uint32_t capacity);

  static constexpr uint32_t kInlineCapacity = 16;
  bool isInline() const { return buffer_ == inline_; }
  // The capacity's bytes on the heap (capacity_ bytes kept), or null.
  void moveToHeap(uint32_t capacity);
  // Back inside the object: the first `capacity` bytes kept.
  void moveInline(uint32_t capacity);

  char* buffer_ = inline_;
  uint32_t length_ = 0;
  uint32_t capacity_ = 0;
  char inline_[kInlineCapacity] = {};
};
