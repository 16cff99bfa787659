// Bytes in and out of a file stream, for the stored-form tests.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "libnvlocal/file_stream.h"

namespace tabletest {

// Rewound after writing, so that the code under test reads from the first byte.
inline std::unique_ptr<FileStream> stream_of(const std::string& bytes) {
  auto stream = std::make_unique<FileStream>(std::tmpfile(), "test", ObjectStream::CreateUpdateBinary);
  stream->putArray(bytes.data(), static_cast<uint32_t>(bytes.size()));
  stream->rewind();
  return stream;
}

// Reads the whole stream whatever its position was, and leaves that position moved.
inline std::string bytes_of(FileStream& stream) {
  std::string bytes(static_cast<size_t>(stream.size()), '\0');
  stream.rewind();
  stream.getArray(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return bytes;
}

// Low byte first: 0x01020304 becomes 04 03 02 01.
inline std::string word(uint32_t value) {
  std::string bytes;
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// Low byte first, in two's complement: -2 becomes FE FF.
inline std::string half(int16_t value) {
  auto bits = static_cast<uint16_t>(value);
  return std::string{static_cast<char>(bits & 0xFF), static_cast<char>(bits >> 8)};
}

// Length before text, no terminator: "ab" becomes 02 00 00 00 61 62.
inline std::string name(const std::string& text) { return word(static_cast<uint32_t>(text.size())) + text; }

}  // namespace tabletest
