// FixedArray: a dense array of fixed-size elements in one ByteBuffer.
//
// Element i starts at byte i * elementSize; the element count is
// length / elementSize.  Indexes and counts are 16-bit: at most 65,535
// elements (an append beyond that is refused like a failed growth: the
// out-of-memory failure, answer 0xFFFF).  The element size is at least 1.
//
// Growth is rounded so that whole growth steps of elements are added: with
// a block, the free room after growing is a multiple of growthStep() *
// elementSize; without one, the whole block (length word included) is.
// Shrinking is exact.
//
// Stored form: the ByteBuffer form (4-byte length, then the elements'
// bytes); the element size is not stored.  Reading refuses a length that
// is not a whole number of elements or exceeds 65,535 of them.
#pragma once

#include <cstdint>

#include "libnvlocal/byte_buffer.h"

class FixedArray : public ByteBuffer {
 public:
  static constexpr uint16_t kNone = 0xFFFF;

  FixedArray(uint16_t element_size, uint16_t initial_count);
  FixedArray(const FixedArray& other) = default;

  ObjectBase* clone() override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t reallocBlock(unsigned char** place, uint32_t old_size, uint32_t new_size) override;
  // Elements added per growth; values below 2 count as 1.
  virtual uint16_t growthStep();

  uint16_t elementSize() const { return element_size_; }
  uint16_t elementCount() const { return static_cast<uint16_t>(length() / element_size_); }
  // Address of element i, null when i is not below the count.
  unsigned char* at(uint16_t i) const;

  uint16_t insertBlankAt(uint16_t i);
  uint16_t insertAt(const void* element, uint16_t i);
  uint16_t appendBlank() { return insertBlankAt(elementCount()); }
  uint16_t append(const void* element) { return insertAt(element, elementCount()); }
  uint16_t appendBlanks(uint16_t n);
  uint16_t setAt(const void* element, uint16_t i);
  uint16_t removeAt(uint16_t i) { return removeRange(i, static_cast<uint16_t>(i + 1)); }
  uint16_t truncate(uint16_t i) { return removeRange(i, elementCount()); }
  uint16_t removeRange(uint16_t i, uint16_t j);
  // Moves one element from `from` to `to`, shifting those between by one.
  uint16_t move(uint16_t from, uint16_t to);
  // Capacity in elements after releasing spare room, or after setting it
  // to n (cutting the count when it is above n).
  uint16_t shrink();
  uint16_t reserve(uint16_t n);

 protected:
  // Room check before inserting n elements: false (after raising) when the
  // count would pass 65,535.
  bool roomFor(uint32_t n);
  uint32_t offsetOf(uint16_t i) const { return static_cast<uint32_t>(i) * element_size_; }

 private:
  uint16_t element_size_;
};
