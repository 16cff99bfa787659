/*
 * Gives the section readers and writers checked access to blocks, each a byte count followed by
 * that many bytes. Readers test a position or count against the stream before using it, and a
 * failed test raises a failure and answers false. The load and store helpers build values by
 * shifting, so they work the same on a host of either byte order.
 */
#include "sgml/rules_file_io.h"

namespace rules_io {

bool damaged(ObjectStream& stream) {
  raise_damaged_data(stream);
  return false;
}

void refuseToWrite(ObjectStream& stream) { raise_damaged_data(stream); }

bool seekInside(ObjectStream& stream, std::int64_t position, std::uint32_t needed) {
  int64_t size = stream.size();
  // A negative size skips the upper bound. The sum is made in 64 bits, so a large position cannot
  // wrap around and pass.
  if (position < 0 || (size >= 0 && position + static_cast<int64_t>(needed) > size)) return damaged(stream);
  stream.seek(position);
  return true;
}

bool readBlockLength(ObjectStream& stream, std::uint32_t& length) {
  if (!stream.checkAvailable(4)) return false;
  unsigned long stored = 0;
  stream.get(&stored);
  length = static_cast<std::uint32_t>(stored);
  // Checked here so that callers can allocate `length` bytes knowing the stream holds them.
  return stream.checkAvailable(length);
}

bool readShorts(ObjectStream& stream, std::vector<std::int16_t>& out) {
  return readRecords(stream, 2, out, [](const unsigned char* at) { return loadShort(at); });
}

bool readLongs(ObjectStream& stream, std::vector<std::int32_t>& out) {
  return readRecords(stream, 4, out, [](const unsigned char* at) { return loadLong(at); });
}

std::int64_t writeShorts(ObjectStream& stream, const std::vector<std::int16_t>& values) {
  std::int64_t position = stream.tell();
  // The count is in bytes, while putArray takes the number of values: three shorts store 6 and
  // pass 3.
  stream.put(static_cast<unsigned long>(values.size() * 2));
  if (!values.empty()) stream.putArray(values.data(), static_cast<std::uint32_t>(values.size()));
  return position;
}

std::int64_t writeLongs(ObjectStream& stream, const std::vector<std::int32_t>& values) {
  std::int64_t position = stream.tell();
  stream.put(static_cast<unsigned long>(values.size() * 4));
  if (!values.empty()) stream.putArray(values.data(), static_cast<std::uint32_t>(values.size()));
  return position;
}

std::int16_t loadShort(const unsigned char* at) {
  // Bytes FE FF combine to 0xFFFE and come back as -2.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | at[1] << 8));
}

std::int32_t loadLong(const unsigned char* at) {
  // Each byte is widened to unsigned first; shifting a high byte of 0x80 or more as an int would
  // reach the sign bit.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
                                   static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24);
}

void storeShort(unsigned char* at, std::int32_t value) {
  // Only the low 16 bits are kept: 0x12345 is stored as 45 23.
  at[0] = static_cast<unsigned char>(value);
  at[1] = static_cast<unsigned char>(value >> 8);
}

void storeLong(unsigned char* at, std::int64_t value) {
  // Stores the low 32 bits, lowest byte first; higher bits are dropped.
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

}  // namespace rules_io
