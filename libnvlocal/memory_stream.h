// MemoryStream: the ObjectStream over a growable block, used as a text
// accumulator.
//
// It transfers bytes and texts only: single chars, unsigned chars (read),
// char arrays and texts.  Other value kinds and objects are not stored in
// memory streams; their transfers do nothing.
//
// Invariants: position <= length <= capacity.  After every write the block
// holds a NUL right after the last byte written, so data written front to
// back is always a NUL-terminated text.  The block grows to exactly the
// size a write needs (position + count + 1); a failed growth raises the
// out-of-memory failure and leaves the stream as it was.  Reading past the
// end delivers 255 for a char, 0 for an unsigned char and fewer bytes for
// an array, never a failure.
#pragma once

#include "libnvlocal/object_stream.h"

class MemoryStream : public ObjectStream {
 public:
  // Allocates `initial_capacity` bytes; when that fails the stream starts
  // without a block and the first write allocates.
  explicit MemoryStream(uint32_t initial_capacity);
  ~MemoryStream() override;
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  // The data as a text (the empty text before anything was allocated) and
  // its length; valid until the next write, reset or destruction.
  const char* data() const { return block_ ? block_ : ""; }
  uint32_t length() const { return length_; }
  uint32_t capacity() const { return capacity_; }

  // Delivers the bytes up to the first NUL or the end of the data.
  ObjectStream& getString(char* buffer, uint32_t capacity) override;
  // Writes the text without its NUL (the block's NUL follows it anyway).
  ObjectStream& putString(const char* text) override;
  PersistentObject* getNewObject() override;
  ObjectStream& putObject(PersistentObject& object) override;
  ObjectStream& putNewObject(PersistentObject* object) override;

  ObjectStream& seek(int64_t position) override;
  ObjectStream& seekRelative(int64_t offset) override;
  ObjectStream& rewind() override;
  ObjectStream& seekEnd() override;
  int64_t tell() override { return position_; }
  bool atEnd() override { return position_ == length_; }
  int64_t size() override { return length_; }
  ObjectStream& reset() override;

 protected:
  bool readValue(ValueKind kind, void* stored) override;
  // Char arrays only: delivers what is left up to `count` and, when fewer
  // than `count` bytes were left, a NUL after them (never past `count`).
  bool readValues(ValueKind kind, void* stored, uint32_t count) override;
  void writeValues(ValueKind kind, const void* stored, uint32_t count) override;

 private:
  void writeBytes(const char* bytes, uint32_t count);

  uint32_t position_ = 0;
  uint32_t length_ = 0;
  uint32_t capacity_ = 0;
  char* block_ = nullptr;
};
