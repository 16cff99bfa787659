// String space: NUL-terminated strings laid end to end, each named by its
// byte offset.  A new space holds one NUL, so offset 0 is always the empty
// string; adding an empty text answers 0 and adds nothing.  The stored form
// is a 32-bit used length followed by the used bytes.
//
// Invariant: the bytes are never empty and always end in a NUL, so every
// in-range offset names a terminated string; out-of-range offsets read as
// the empty string (stored spaces come from outside data).
#pragma once

#include <cstdint>
#include <string>

class ByteReader;
class ByteWriter;

class StringSpace {
 public:
  StringSpace() : bytes_(1, '\0') {}

  // Appends `text` with its NUL and answers its offset (0 for an empty text).
  std::uint32_t add(const std::string& text);
  const char* at(std::uint32_t offset) const;
  std::uint32_t usedLength() const { return static_cast<std::uint32_t>(bytes_.size()); }
  const std::string& bytes() const { return bytes_; }

  // The stored form: used length, then the bytes.
  void write(ByteWriter& out) const;
  bool read(ByteReader& in);

  bool operator==(const StringSpace& other) const { return bytes_ == other.bytes_; }

 private:
  std::string bytes_;
};
