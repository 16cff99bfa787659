/*
 * Manages a growable byte block that begins with its own length as a 4-byte little-endian word,
 * followed by the data. Capacity counts only the bytes after that word. Insertions go through
 * openGap, which grows the block by way of reallocate, and removals close the gap without giving
 * memory back. A growth failure is raised, but may also return where no frame can catch it, so
 * callers check the outcome before touching the data.
 */
#include "libnvlocal/byte_buffer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/le_word.h"
#include "libnvlocal/memory.h"
#include "libnvlocal/object_stream.h"

namespace {
constexpr uint32_t kLengthWord = 4;
}

ByteBuffer::ByteBuffer(uint32_t capacity) { tryReserve(capacity); }

ByteBuffer::ByteBuffer(const ByteBuffer& other) : PersistentObject(other) {
  if (!other.block_) return;
  if (!tryReserve(other.capacity_)) return;
  uint32_t n = other.length();
  if (n > 0) std::memcpy(data(), other.data(), n);
  setLength(n);
}

ByteBuffer::~ByteBuffer() { releaseBlock(); }

bool ByteBuffer::tryReserve(uint32_t capacity) {
  // Catches the failure here, so a constructor finishes without a block instead of unwinding.
  catch_frame([&] { reallocate(capacity); }, [] { hold_failure(); });
  return block_ != nullptr;
}

void ByteBuffer::releaseBlock() {
  if (block_) freeBlock(block_);
  block_ = nullptr;
  capacity_ = 0;
}

ObjectBase* ByteBuffer::clone() { return new (std::nothrow) ByteBuffer(*this); }

// Returns the new block size, or 0 on failure with the caller's pointer unchanged, so reallocate
// can keep using the old block.
uint32_t ByteBuffer::reallocBlock(unsigned char** place, uint32_t, uint32_t new_size) {
  auto grown = static_cast<unsigned char*>(local_realloc(*place, new_size));
  if (!grown) return 0;
  *place = grown;
  return new_size;
}

void ByteBuffer::freeBlock(unsigned char* block) { local_free(block); }

// Starts the adopted block as empty, whereas attach keeps the length already stored in it.
void ByteBuffer::wrap(uint32_t block_size, unsigned char* block) {
  attach(block_size, block);
  if (block_ && block_size >= kLengthWord) setLength(0);
}

// Takes ownership: the block is later given to freeBlock, as the one held before is now. A block
// shorter than the length word gets capacity 0.
void ByteBuffer::attach(uint32_t block_size, unsigned char* block) {
  releaseBlock();
  block_ = block;
  capacity_ = block && block_size >= kLengthWord ? block_size - kLengthWord : 0;
}

uint32_t ByteBuffer::length() const { return block_ ? load_le32(block_) : 0; }

void ByteBuffer::setLength(uint32_t length) {
  if (block_) store_le32(block_, length);
}

uint32_t ByteBuffer::reallocate(uint32_t capacity) {
  bool fresh = block_ == nullptr;
  // Added in 64 bits so that a huge capacity cannot wrap: 0xFFFFFFFD plus 4 exceeds 32 bits, skips
  // the allocation and is treated as a failure.
  uint64_t wanted = static_cast<uint64_t>(capacity) + kLengthWord;
  uint32_t obtained = 0;
  if (wanted <= UINT32_MAX)
    obtained = reallocBlock(&block_, blockSize(), static_cast<uint32_t>(wanted));
  if (obtained < kLengthWord) {
    raise_if_null(nullptr);
    return capacity_;
  }
  capacity_ = obtained - kLengthWord;
  // A new block's length word holds no meaningful value until it is set.
  if (fresh) setLength(0);
  return capacity_;
}

uint32_t ByteBuffer::setCapacity(uint32_t capacity) {
  if (!block_) return 0;
  // Cuts the length first, so that it does not exceed the smaller capacity.
  if (capacity < length()) setLength(capacity);
  return reallocate(capacity);
}

uint32_t ByteBuffer::releaseSpare() {
  uint32_t before = capacity_;
  shrinkToFit();
  return before - capacity_;
}

// With length 10, offset 4 and count 3, bytes 4 to 9 move to 7 to 12 and the length becomes 13.
// The offset must lie within the length. The gap's contents are left for the caller to fill; on
// failure the gap is an empty span.
uint32_t ByteBuffer::openGap(uint32_t offset, uint32_t count, ByteSpan* gap) {
  uint32_t n = length();
  uint64_t needed = static_cast<uint64_t>(n) + count;
  if (needed > UINT32_MAX) {
    raise_if_null(nullptr);
    if (gap) *gap = ByteSpan();
    return offset;
  }
  if (!block_ || capacity_ < needed) {
    reallocate(static_cast<uint32_t>(needed));
    if (!block_ || capacity_ < needed) {  // failed with no frame to unwind to
      if (gap) *gap = ByteSpan();
      return offset;
    }
  }
  if (n > offset) std::memmove(data() + offset + count, data() + offset, n - offset);
  setLength(static_cast<uint32_t>(needed));
  // Taken after the growth, which may have moved the block.
  if (gap) *gap = ByteSpan(data() + offset, count);
  return offset;
}

uint32_t ByteBuffer::insertZeros(uint32_t count, uint32_t offset) {
  ByteSpan gap;
  openGap(offset, count, &gap);
  gap.fill(0);
  return offset;
}

uint32_t ByteBuffer::insertSpan(const ByteSpan& span, uint32_t offset) {
  ByteSpan gap;
  openGap(offset, span.length(), &gap);
  gap.copyFrom(span);
  return offset;
}

uint32_t ByteBuffer::removeBytes(uint32_t offset, uint32_t count) {
  uint32_t n = length();
  if (offset >= n) return offset;
  // Compares with the remaining tail and not offset + count, which could overflow. Length 10,
  // offset 7 and count 5 just cuts the length to 7.
  if (count >= n - offset) {
    setLength(offset);
    return offset;
  }
  std::memmove(data() + offset, data() + offset + count, n - offset - count);
  setLength(n - count);
  return offset;
}

uint32_t ByteBuffer::erase(uint32_t from, uint32_t to) {
  if (from < to) removeBytes(from, to - from);
  return from;
}

// Replacing bytes 2 to 4 (from 2, to 5) with 7 bytes inserts the span's last 4 at 5, then
// overwrites the 3 old ones. With a 1-byte span, bytes 3 and 4 are erased and byte 2 is
// overwritten. Requires from <= to.
uint32_t ByteBuffer::replace(uint32_t from, uint32_t to, const ByteSpan& span) {
  uint32_t n = span.length();
  uint32_t old = to - from;
  if (n > old) {
    uint32_t before = length();
    insertSpan(span.fromOffset(old), to);
    // At least one byte was to be inserted here, so an unchanged length means failure.
    if (length() == before) return from;  // growth failed: leave it as it was
    ByteSpan(data() + from, old).copyFrom(span);
    return from;
  }
  erase(from + n, to);
  ByteSpan(data() + from, n).copyFrom(span);
  return from;
}

uint32_t ByteBuffer::moveBytes(uint32_t middle, uint32_t from, uint32_t to) {
  // With middle at either end one of the two parts is empty and there is nothing to exchange.
  if (from < middle && middle < to) ByteSpan(data() + from, to - from).rotate(middle - from);
  return from;
}

ObjectStream& ByteBuffer::write(ObjectStream& stream) {
  uint32_t n = length();
  stream.put(static_cast<long>(n));
  if (n > 0) stream.putArray(reinterpret_cast<const char*>(data()), n);
  return stream;
}

ObjectStream& ByteBuffer::read(ObjectStream& stream) {
  unsigned long stored = 0;
  stream.get(&stored);
  auto n = static_cast<uint32_t>(stored);
  // Checked before allocating, so a stored length beyond what the stream holds leaves the buffer
  // untouched.
  if (!stream.checkAvailable(n)) return stream;
  if (n > capacity_ || !block_) {
    reallocate(n);
    if (n > capacity_ || !block_) return stream;
  }
  // The buffer counts as empty until the bytes have arrived, so an interrupted read does not
  // expose a half-filled block.
  setLength(0);
  if (n > 0) stream.getArray(reinterpret_cast<char*>(data()), n);
  setLength(n);
  return stream;
}

// Must agree with write: the length word, then the data.
uint32_t ByteBuffer::streamSize(ObjectStream&) { return kLengthWord + length(); }
