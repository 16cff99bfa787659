// Helpers shared by the readers and writers of rules-file sections: blocks
// (a 32-bit length and that many bytes) at absolute file positions, read
// as outside data.
//
// Every reader helper checks before it trusts: a position must lie inside
// the stream, a length must fit in what is left of it, a record block's
// length must be a whole number of records.  A check that fails raises the
// stream's read failure or the file-format failure (the readers run inside
// catch frames); the helpers then answer false or an empty result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "libnvlocal/object_stream.h"

namespace rules_io {

// Seeks to an absolute position inside the stream with room for at least
// `needed` bytes after it.
bool seekInside(ObjectStream& stream, std::int64_t position, std::uint32_t needed);
// Reads a block's length word and checks that many bytes are left.
bool readBlockLength(ObjectStream& stream, std::uint32_t& length);
// Reads a record block at the stream's position: `decode` turns each stored
// record (record_size bytes) into a T.
template <class T, class Decode>
bool readRecords(ObjectStream& stream, std::uint32_t record_size, std::vector<T>& out, Decode decode);
// Reads a block of 16-bit or 32-bit signed values.
bool readShorts(ObjectStream& stream, std::vector<std::int16_t>& out);
bool readLongs(ObjectStream& stream, std::vector<std::int32_t>& out);
// Writes a block of 16-bit or 32-bit values; answers its position.
std::int64_t writeShorts(ObjectStream& stream, const std::vector<std::int16_t>& values);
std::int64_t writeLongs(ObjectStream& stream, const std::vector<std::int32_t>& values);

// Raises the file-format failure for damaged stored data; answers false.
bool damaged(ObjectStream& stream);
// Raises the file-format failure for a table a writer cannot store.
void refuseToWrite(ObjectStream& stream);

// Little-endian fields of a stored record image.
std::int16_t loadShort(const unsigned char* at);
std::int32_t loadLong(const unsigned char* at);
void storeShort(unsigned char* at, std::int32_t value);
void storeLong(unsigned char* at, std::int64_t value);

template <class T, class Decode>
bool readRecords(ObjectStream& stream, std::uint32_t record_size, std::vector<T>& out, Decode decode) {
  std::uint32_t length = 0;
  if (!readBlockLength(stream, length)) return false;
  if (length % record_size != 0) return damaged(stream);
  std::vector<unsigned char> image(length);
  if (length) stream.getArray(reinterpret_cast<char*>(image.data()), length);
  out.clear();
  out.reserve(length / record_size);
  for (std::uint32_t at = 0; at < length; at += record_size) out.push_back(decode(image.data() + at));
  return true;
}

}  // namespace rules_io
