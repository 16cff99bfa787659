// ByteBuffer: a growable, persistent block of bytes, the base of the
// system's tables.
//
// The block begins with a 32-bit little-endian length word (data bytes in
// use) followed by the data, so that the block itself can be handed to code
// that expects that form.  Invariants: without a block, length and capacity
// are 0; length <= capacity; capacity = block size - 4.
//
// All allocation goes through two virtual hooks, reallocBlock and
// freeBlock: subclasses round growth up (whole growth steps of elements)
// or forward to an owner.  A growth that cannot get memory raises the
// out-of-memory failure and leaves the old block and data untouched.  The
// allocating constructors hold such a failure instead (the creator's
// checkpoint delivers it) and leave an empty buffer.  A subclass that
// overrides freeBlock releases the block in its own destructor
// (releaseBlock), as the base destructor can only use the base hook.
//
// Offsets are not checked: callers pass offsets within [0, length] and
// ranges with from <= to.
//
// Stored form: the length as a 4-byte long, then the data bytes.
#pragma once

#include <cstdint>

#include "libnvlocal/byte_span.h"
#include "libnvlocal/persistent_object.h"

class ByteBuffer : public PersistentObject {
 public:
  ByteBuffer() = default;
  // A block for `capacity` bytes, length 0 (failure held, see above).
  explicit ByteBuffer(uint32_t capacity);
  ByteBuffer(const ByteBuffer& other);
  ByteBuffer& operator=(const ByteBuffer&) = delete;
  ~ByteBuffer() override;

  ObjectBase* clone() override;
  ObjectStream& write(ObjectStream& stream) override;
  ObjectStream& read(ObjectStream& stream) override;
  uint32_t streamSize(ObjectStream& stream) override;

  // Allocation hooks.  reallocBlock allocates or resizes *place to at
  // least new_size bytes and answers the size obtained, or 0 (place
  // unchanged) when memory is exhausted.
  virtual uint32_t reallocBlock(unsigned char** place, uint32_t old_size, uint32_t new_size);
  virtual void freeBlock(unsigned char* block);

  // Adopts a block of `block_size` bytes (length word included) made by
  // local_alloc; wrap sets its length to 0, attach keeps it.
  void wrap(uint32_t block_size, unsigned char* block);
  void attach(uint32_t block_size, unsigned char* block);

  // Editing; each answers the offset it worked at.
  uint32_t openGap(uint32_t offset, uint32_t count, ByteSpan* gap);
  uint32_t insertZeros(uint32_t count, uint32_t offset);
  uint32_t insertSpan(const ByteSpan& span, uint32_t offset);
  uint32_t appendZeros(uint32_t count) { return insertZeros(count, length()); }
  uint32_t appendSpan(const ByteSpan& span) { return insertSpan(span, length()); }
  uint32_t removeBytes(uint32_t offset, uint32_t count);
  uint32_t erase(uint32_t from, uint32_t to);
  uint32_t truncate(uint32_t from) { return erase(from, length()); }
  uint32_t replace(uint32_t from, uint32_t to, const ByteSpan& span);
  // Exchanges [from, middle) and [middle, to).
  uint32_t moveBytes(uint32_t middle, uint32_t from, uint32_t to);

  // Capacity.  reallocate raises on failure; setCapacity cuts the length
  // first when it is above the new capacity and does nothing without a
  // block.  releaseSpare answers the bytes released.
  uint32_t reallocate(uint32_t capacity);
  uint32_t setCapacity(uint32_t capacity);
  uint32_t shrinkToFit() { return setCapacity(length()); }
  uint32_t releaseSpare();

  // Access.
  uint32_t length() const;
  ByteSpan span() const { return ByteSpan(data(), length()); }
  unsigned char* data() const { return block_ ? block_ + 4 : nullptr; }
  unsigned char* at(uint32_t offset) const { return data() + offset; }
  uint32_t capacity() const { return capacity_; }
  uint32_t blockSize() const { return block_ ? capacity_ + 4 : 0; }
  unsigned char* block() const { return block_; }
  bool inRange(uint32_t offset) const { return offset < length(); }
  uint32_t spare() const { return capacity_ - length(); }

 protected:
  void setLength(uint32_t length);
  // Frees the block through freeBlock and empties the buffer.
  void releaseBlock();

 private:
  bool tryReserve(uint32_t capacity);

  uint32_t capacity_ = 0;
  unsigned char* block_ = nullptr;
};
