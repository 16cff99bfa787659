// String space: NUL-terminated strings laid end to end, each named by its
// byte offset.  A new space holds one NUL, so offset 0 is always the empty
// string; adding an empty text answers 0 and adds nothing.  The stored form
// is a 32-bit used length followed by the used bytes.
//
// Invariant: the bytes are never empty and always end in a NUL, so every
// in-range offset names a terminated string; out-of-range offsets read as
// the empty string (stored spaces come from outside data).
//
// Reading from an object stream is strict, as rules files are outside
// data: a block that does not end in a NUL is damaged (the read raises);
// an empty block (the writer's form of "no space") reads as a new space.
#pragma once

#include <cstdint>
#include <string>

class ByteReader;
class ByteWriter;
class ObjectStream;

class StringSpace {
 public:
  StringSpace() : bytes_(1, '\0') {}

  // Appends `text` with its NUL and answers its offset (0 for an empty text).
  std::uint32_t add(const std::string& text);
  // Inserts `text` with its NUL at `offset` (at most the used length);
  // strings at or after the offset move up by its length plus 1.
  void insert(std::uint32_t offset, const std::string& text);
  // Cuts the space back to `used` bytes (at least 1, ending in a NUL).
  void truncate(std::uint32_t used);
  const char* at(std::uint32_t offset) const { return offset < bytes_.size() ? bytes_.c_str() + offset : ""; }
  std::uint32_t usedLength() const { return static_cast<std::uint32_t>(bytes_.size()); }
  const std::string& bytes() const { return bytes_; }
  bool contains(std::int64_t offset) const { return offset >= 0 && offset < usedLength(); }
  // Whether `count` strings laid one after the other from `offset` all lie
  // inside the space.
  bool holdsStrings(std::int64_t offset, std::uint32_t count) const;

  // The stored form: used length, then the bytes.
  void write(ByteWriter& out) const;
  bool read(ByteReader& in);
  // The same over an object stream; read raises the stream's failures.
  void write(ObjectStream& out) const;
  void read(ObjectStream& in);
  std::uint32_t streamSize() const { return usedLength() + 4; }

  bool operator==(const StringSpace& other) const { return bytes_ == other.bytes_; }

 private:
  std::string bytes_;
};
