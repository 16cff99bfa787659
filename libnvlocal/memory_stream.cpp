/*
 * Serves characters from one growing memory block through the ObjectStream interface. Reads and
 * writes share position_, so written text must be sought or rewound to before it is read back.
 * Writes go through writeBytes, which extends length_, and position_ never passes length_. Only
 * Char values are written, single reads also take UChar, and the object calls do nothing.
 */
#include "libnvlocal/memory_stream.h"

#include <cstdlib>
#include <cstring>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory.h"

MemoryStream::MemoryStream(uint32_t initial_capacity) : ObjectStream(ReadBinary) {
  if (initial_capacity == 0) return;
  block_ = static_cast<char*>(local_alloc(initial_capacity));
  // A failed allocation leaves an empty stream with capacity 0; the first write tries again.
  if (!block_) return;
  capacity_ = initial_capacity;
  block_[0] = '\0';
}

MemoryStream::~MemoryStream() { local_free(block_); }

bool MemoryStream::readValue(ValueKind kind, void* stored) {
  auto to = static_cast<unsigned char*>(stored);
  // Reading at the end still succeeds, giving 255 for Char and 0 for UChar.
  switch (kind) {
    case ValueKind::Char:
      *to = position_ < length_ ? static_cast<unsigned char>(block_[position_++]) : 255;
      return true;
    case ValueKind::UChar:
      *to = position_ < length_ ? static_cast<unsigned char>(block_[position_++]) : 0;
      return true;
    case ValueKind::Short:
    case ValueKind::UShort:
    case ValueKind::Int:
    case ValueKind::Long:
    case ValueKind::UInt:
    case ValueKind::ULong:
    case ValueKind::Float:
    case ValueKind::Double:
      return false;
  }
  return false;
}

bool MemoryStream::readValues(ValueKind kind, void* stored, uint32_t count) {
  if (kind != ValueKind::Char) return false;
  uint32_t left = length_ - position_;
  uint32_t n = count < left ? count : left;
  auto to = static_cast<char*>(stored);
  if (n > 0) std::memcpy(to, block_ + position_, n);
  position_ += n;
  // Only a short read is terminated: with 5 asked and 3 left, to[3] becomes NUL. A full read fills
  // all count bytes and adds none.
  if (n < count) to[n] = '\0';
  return true;
}

void MemoryStream::writeValues(ValueKind kind, const void* stored, uint32_t count) {
  if (kind == ValueKind::Char) writeBytes(static_cast<const char*>(stored), count);
}

void MemoryStream::writeBytes(const char* bytes, uint32_t count) {
  // The extra byte holds the NUL: 5 bytes at position 10 need 16.
  uint64_t needed = static_cast<uint64_t>(position_) + count + 1;
  if (needed > UINT32_MAX) {
    raise_if_null(nullptr);
    return;
  }
  if (needed > capacity_) {
    auto grown = static_cast<char*>(local_realloc(block_, needed));
    raise_if_null(grown);
    // The old block, length and position stay as they were.
    if (!grown) return;
    block_ = grown;
    capacity_ = static_cast<uint32_t>(needed);
  }
  if (count > 0) std::memmove(block_ + position_, bytes, count);
  position_ += count;
  block_[position_] = '\0';
  if (position_ > length_) length_ = position_;
}

ObjectStream& MemoryStream::getString(char* buffer, uint32_t capacity) {
  if (!buffer || capacity == 0) return *this;
  uint32_t kept = 0;
  while (position_ < length_) {
    char c = block_[position_++];
    if (c == '\0') break;
    // Characters that do not fit are still consumed: with capacity 4, "abcdef" gives "abc" and the
    // position ends past the whole text.
    if (kept + 1 < capacity) buffer[kept++] = c;
  }
  buffer[kept] = '\0';
  return *this;
}

ObjectStream& MemoryStream::putString(const char* text) {
  // The NUL is not counted in the length, so "ab" then "cd" reads back as one text, "abcd".
  if (text) writeBytes(text, static_cast<uint32_t>(std::strlen(text)));
  return *this;
}

PersistentObject* MemoryStream::getNewObject() { return nullptr; }
ObjectStream& MemoryStream::putObject(PersistentObject&) { return *this; }
ObjectStream& MemoryStream::putNewObject(PersistentObject*) { return *this; }

ObjectStream& MemoryStream::seek(int64_t position) {
  if (position < 0) position = 0;
  position_ = position < length_ ? static_cast<uint32_t>(position) : length_;
  return *this;
}

// From position 3, an offset of -5 gives -2, which seek raises to 0.
ObjectStream& MemoryStream::seekRelative(int64_t offset) { return seek(position_ + offset); }

ObjectStream& MemoryStream::rewind() {
  position_ = 0;
  return *this;
}

ObjectStream& MemoryStream::seekEnd() {
  position_ = length_;
  return *this;
}

ObjectStream& MemoryStream::reset() {
  // The block and its capacity are kept for reuse.
  position_ = length_ = 0;
  if (block_) block_[0] = '\0';
  return *this;
}
