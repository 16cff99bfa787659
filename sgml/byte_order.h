// Little-endian, unaligned byte writer and reader for stored records.
//
// The writer appends to a growable byte string and can patch a 32-bit
// value written earlier (offsets known only after later blocks).  The
// reader never reads past its data: a short or out-of-range read sets the
// failed flag and answers zero, so a caller checks `ok()` once at the end.
// Both are small on purpose: their calls map one-to-one onto the object
// stream's typed transfers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ByteWriter {
 public:
  void u8(std::uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
  void u16(std::uint16_t value);
  void u32(std::uint32_t value);
  void i32(std::int32_t value) { u32(static_cast<std::uint32_t>(value)); }
  void bytes(const void* data, std::size_t size);
  void zeros(std::size_t count) { bytes_.append(count, '\0'); }
  // Overwrites four bytes at `position` (already written).
  void patchU32(std::size_t position, std::uint32_t value);

  std::size_t position() const { return bytes_.size(); }
  const std::string& data() const { return bytes_; }

 private:
  std::string bytes_;
};

class ByteReader {
 public:
  ByteReader(const void* data, std::size_t size)
      : data_(static_cast<const std::uint8_t*>(data)), size_(size) {}
  explicit ByteReader(const std::string& data) : ByteReader(data.data(), data.size()) {}

  std::uint8_t u8();
  std::uint16_t u16();
  std::uint32_t u32();
  std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
  // Copies `size` bytes; on a short read copies nothing and fails.
  bool bytes(void* out, std::size_t size);
  void skip(std::size_t count);
  bool seek(std::size_t position);

  std::size_t position() const { return position_; }
  std::size_t remaining() const { return failed_ ? 0 : size_ - position_; }
  bool ok() const { return !failed_; }

 private:
  bool take(std::size_t count);

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
  bool failed_ = false;
};
