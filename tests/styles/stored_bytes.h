// Stored forms in the styles tests: bytes written through a binary file
// stream, a stream to read given bytes from, and a builder for expected
// little-endian bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/file_stream.h"

namespace styles_test {

using Bytes = std::vector<unsigned char>;

// Expected bytes, built field by field.
struct ByteBuilder {
  Bytes bytes;
  ByteBuilder& u8(unsigned v) {
    bytes.push_back(static_cast<unsigned char>(v));
    return *this;
  }
  ByteBuilder& u16(unsigned v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
  ByteBuilder& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  ByteBuilder& text(const std::string& s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  ByteBuilder& add(const Bytes& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
  operator Bytes() const { return bytes; }
};

// What the writer puts into a binary file stream.
template <class Writer>
Bytes written_bytes(Writer&& writer) {
  std::FILE* file = std::tmpfile();
  FileStream stream(file, "written", ObjectStream::CreateUpdateBinary);
  writer(stream);
  stream.flush();
  Bytes bytes(static_cast<size_t>(std::ftell(file)));
  std::rewind(file);
  size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file);
  bytes.resize(got);
  return bytes;
}

// A binary file stream holding the bytes, positioned at the start.
inline std::unique_ptr<FileStream> stream_of(const Bytes& bytes) {
  std::FILE* file = std::tmpfile();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::rewind(file);
  return std::make_unique<FileStream>(file, "stored", ObjectStream::ReadBinary);
}

// Runs the reader over the bytes inside a catch frame: true when it ends
// without a failure (a failure is settled here); `unread` gets the bytes
// left over.
template <class Reader>
bool read_bytes(const Bytes& bytes, Reader&& reader, int64_t* unread = nullptr) {
  std::unique_ptr<FileStream> stream = stream_of(bytes);
  bool completed = catch_frame([&] { reader(*stream); }, [] { set_pending_failure(nullptr); });
  if (unread) *unread = stream->remaining();
  return completed;
}

}  // namespace styles_test
