/*
 * Builds and reads little-endian records byte by byte, so neither the host's byte order nor
 * alignment matters. Each read first passes through take(), which checks the bounds but leaves the
 * position to its caller.
 */
#include "sgml/byte_order.h"

#include <cstring>

void ByteWriter::u16(std::uint16_t value) {
  u8(static_cast<std::uint8_t>(value));
  u8(static_cast<std::uint8_t>(value >> 8));
}

void ByteWriter::u32(std::uint32_t value) {
  // Lowest byte first: 0x11223344 is stored as 44 33 22 11.
  for (int shift = 0; shift < 32; shift += 8) u8(static_cast<std::uint8_t>(value >> shift));
}

void ByteWriter::bytes(const void* data, std::size_t size) {
  if (size) bytes_.append(static_cast<const char*>(data), size);
}

void ByteWriter::patchU32(std::size_t position, std::uint32_t value) {
  // A patch that would run past the written bytes is ignored.
  if (position + 4 > bytes_.size()) return;
  for (int i = 0; i < 4; ++i) bytes_[position + i] = static_cast<char>(value >> (8 * i));
}

bool ByteReader::take(std::size_t count) {
  // Compares with what is left instead of adding to position_, which could overflow. Once set,
  // failed_ makes every later read fail.
  if (failed_ || count > size_ - position_) {
    failed_ = true;
    return false;
  }
  return true;
}

std::uint8_t ByteReader::u8() {
  if (!take(1)) return 0;
  return data_[position_++];
}

std::uint16_t ByteReader::u16() {
  if (!take(2)) return 0;
  std::uint16_t value = static_cast<std::uint16_t>(data_[position_] | (data_[position_ + 1] << 8));
  position_ += 2;
  return value;
}

std::uint32_t ByteReader::u32() {
  if (!take(4)) return 0;
  std::uint32_t value = 0;
  // Starts at the highest byte, so 44 33 22 11 becomes 0x11223344.
  for (int i = 3; i >= 0; --i) value = (value << 8) | data_[position_ + i];
  position_ += 4;
  return value;
}

bool ByteReader::bytes(void* out, std::size_t size) {
  if (!take(size)) return false;
  if (size) std::memcpy(out, data_ + position_, size);
  position_ += size;
  return true;
}

void ByteReader::skip(std::size_t count) {
  if (take(count)) position_ += count;
}

bool ByteReader::seek(std::size_t position) {
  // Seeking exactly to the end is allowed; seeking back does not clear an earlier failure.
  if (failed_ || position > size_) {
    failed_ = true;
    return false;
  }
  position_ = position;
  return true;
}
