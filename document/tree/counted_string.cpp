#include "document/tree/counted_string.h"

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "document/tree/node_stream_checks.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory.h"
#include "libnvlocal/object_stream.h"

namespace {
uint32_t growth = 64;
// From this capacity on a growing text's block doubles.
constexpr uint32_t kDoublingLength = 4096;
}  // namespace

uint32_t counted_string_growth() { return growth; }
void counted_string_grow_growth() {
  if (growth < 0x1fffffffu) growth *= 2;
}
void counted_string_shrink_growth() {
  if (growth > 2) growth /= 2;
}

CountedString::CountedString() : CountedString("", 0) {}

CountedString::CountedString(const char* text)
    : CountedString(text ? text : "", text ? static_cast<uint32_t>(std::strlen(text)) : 0) {}

CountedString::CountedString(const char* bytes, uint32_t length) { assign(bytes, length); }

CountedString::CountedString(const CountedString& other) : PersistentObject(other) {
  assign(other.buffer_, other.length_);
}

CountedString::CountedString(uint32_t exact_capacity, bool) {
  setCapacity(exact_capacity < 1 ? 1 : exact_capacity);
  buffer_[0] = '\0';
}

CountedString::~CountedString() {
  if (!isInline()) local_free(buffer_);
}

CountedString CountedString::withCapacity(uint32_t capacity) { return CountedString(capacity, true); }

CountedString CountedString::filled(char c, uint32_t count) {
  CountedString s;
  s.reserve(count);
  std::memset(s.buffer_, c, s.capacity_ - 1);
  s.length_ = s.capacity_ - 1;
  s.buffer_[s.length_] = '\0';
  return s;
}

void CountedString::setCapacity(uint32_t capacity) {
  if (capacity <= kInlineCapacity) {
    moveInline(capacity);
    return;
  }
  if (isInline()) {
    moveToHeap(capacity);
    return;
  }
  // The block under the capacity may be larger than it.  A long text that
  // grows a few bytes at a time (a parent taking one placeholder per child
  // while a page is read) gets a block twice the one it fills, so it is
  // copied a number of times that grows with the logarithm of its length,
  // not once per growth step; a block up to four times the capacity is kept
  // when the capacity shrinks.
  const size_t block = malloc_usable_size(buffer_);
  if (capacity <= block && capacity >= block / 4) {
    capacity_ = capacity;
    return;
  }
  size_t wanted = capacity;
  if (capacity > capacity_ && capacity >= kDoublingLength) wanted = std::max<size_t>(capacity, 2 * block);
  void* grown = local_realloc(buffer_, wanted);
  // Shrinking only saves memory: when even that fails the larger block
  // stays, and erasing text never fails.
  if (!grown && buffer_ && capacity < capacity_) return;
  raise_if_null(grown);
  if (!grown) return;
  buffer_ = static_cast<char*>(grown);
  capacity_ = capacity;
}

void CountedString::moveToHeap(uint32_t capacity) {
  void* block = local_alloc(capacity);
  raise_if_null(block);
  if (!block) return;
  std::memcpy(block, inline_, capacity_);
  buffer_ = static_cast<char*>(block);
  capacity_ = capacity;
}

void CountedString::moveInline(uint32_t capacity) {
  if (!isInline()) {
    std::memcpy(inline_, buffer_, capacity < capacity_ ? capacity : capacity_);
    local_free(buffer_);
    buffer_ = inline_;
  }
  capacity_ = capacity;
}

void CountedString::reserve(uint32_t n) {
  // A short text inside the object stays there, whatever the growth step:
  // most texts of a page (a word in bold, a cell, a list item with its
  // bullet's placeholder) are that short, and a block of their own would
  // cost each an allocation and several times their size.  A text on the
  // heap keeps the growth step as it shrinks, so that its block stays and
  // putting erased bytes back (an undo, a failed move) needs no memory.
  // The growth step is a power of two: n rounded down to it, one step on.
  uint64_t wanted = n <= kInlineCapacity && isInline() ? kInlineCapacity
                                                       : static_cast<uint64_t>(n & ~(growth - 1)) + growth;
  if (wanted > 0xffffffffu) raise_if_null(nullptr);
  if (wanted != capacity_) setCapacity(static_cast<uint32_t>(wanted));
}

bool CountedString::makeRoomFor(uint32_t length) {
  if (length < length_) return true;
  reserve(length + 1);
  return capacity_ > length;
}

void CountedString::assign(const char* bytes, uint32_t length) {
  reserve(length + 1);
  if (length) std::memmove(buffer_, bytes, length);
  length_ = length;
  buffer_[length_] = '\0';
}

void CountedString::insert(uint32_t offset, const char* bytes, uint32_t length) {
  if (offset > length_) offset = length_;
  if (length == 0) return;
  // The bytes may lie inside this string: then a copy is kept across the
  // move.
  auto from = reinterpret_cast<std::uintptr_t>(bytes);
  auto own = reinterpret_cast<std::uintptr_t>(buffer_);
  if (from < own + capacity_ && own < from + length) {
    std::string copy(bytes, length);
    insert(offset, copy.data(), length);
    return;
  }
  reserve(length_ + length + 1);
  // Appending, the usual case of a growing text, has only the NUL to move.
  if (offset == length_)
    buffer_[offset + length] = '\0';
  else
    std::memmove(buffer_ + offset + length, buffer_ + offset, length_ - offset + 1);
  if (length == 1)  // a child's placeholder, a typed character
    buffer_[offset] = *bytes;
  else
    std::memcpy(buffer_ + offset, bytes, length);
  length_ += length;
}

void CountedString::erase(uint32_t first, uint32_t last) {
  if (last > length_) last = length_;
  if (first > last) first = last;
  std::memmove(buffer_ + first, buffer_ + last, length_ - last + 1);
  length_ -= last - first;
  reserve(length_ + 1);
}

void CountedString::replace(uint32_t first, uint32_t last, const char* bytes, uint32_t length) {
  if (last > length_) last = length_;
  if (first > last) first = last;
  uint32_t old_length = last - first;
  uint32_t common = length < old_length ? length : old_length;
  std::memmove(buffer_ + first, bytes, common);
  if (length < old_length) {
    erase(first + common, last);
  } else if (length > old_length) {
    insert(last, bytes + common, length - common);
  }
}

void CountedString::takeFrom(CountedString& other) {
  if (&other == this) return;
  if (!isInline()) local_free(buffer_);
  buffer_ = inline_;
  if (other.isInline())
    std::memcpy(inline_, other.inline_, other.capacity_);
  else
    buffer_ = std::exchange(other.buffer_, other.inline_);
  length_ = std::exchange(other.length_, 0);
  capacity_ = std::exchange(other.capacity_, 0);
  other.assign("", 0);
}

// Heap buffers change hands; inline ones travel with the inline bytes.
void CountedString::swap(CountedString& other) {
  char* mine = isInline() ? nullptr : buffer_;
  char* theirs = other.isInline() ? nullptr : other.buffer_;
  std::swap(inline_, other.inline_);
  buffer_ = theirs ? theirs : inline_;
  other.buffer_ = mine ? mine : other.inline_;
  std::swap(length_, other.length_);
  std::swap(capacity_, other.capacity_);
}

void CountedString::trimTrailingNuls() {
  while (length_ > 0 && buffer_[length_ - 1] == '\0') --length_;
}

uint32_t CountedString::countNuls() const {
  uint32_t n = 0;
  for (uint32_t i = 0; i < length_; ++i) n += buffer_[i] == '\0';
  return n;
}

ObjectStream& CountedString::write(ObjectStream& stream) {
  stream.put(length_);
  stream.putArray(buffer_, length_);
  return stream;
}

ObjectStream& CountedString::read(ObjectStream& stream) {
  uint32_t length = read_stored_length(stream, 1);
  setCapacity(length + 1);
  if (capacity_ != length + 1) return stream;
  stream.getArray(buffer_, length);
  length_ = length;
  buffer_[length_] = '\0';
  return stream;
}

uint32_t CountedString::streamSize(ObjectStream&) {
  return ObjectStream::sizeOf(&length_) + length_ * ObjectStream::sizeOf(buffer_);
}
