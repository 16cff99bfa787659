/*
 * Each edit and load here leaves the bytes non-empty and NUL-ended. A load fills a local string
 * and moves it in only when complete, so a failed one leaves the old content.
 */
#include "sgml/string_space.h"

#include "sgml/byte_order.h"

#include "libnvlocal/object_stream.h"

std::uint32_t StringSpace::add(const std::string& text) {
  if (text.empty()) return 0;
  // The old used length becomes the new string's offset: in a new space "ab" gets 1 and the used
  // length grows to 4.
  std::uint32_t offset = usedLength();
  bytes_.append(text.c_str());  // up to an embedded NUL, as a C text would
  bytes_.push_back('\0');
  return offset;
}

void StringSpace::write(ByteWriter& out) const {
  out.u32(usedLength());
  out.bytes(bytes_.data(), bytes_.size());
}

bool StringSpace::read(ByteReader& in) {
  std::uint32_t length = in.u32();
  // The length is checked against the remaining input before it sizes a buffer.
  if (!in.ok() || length > in.remaining()) return false;
  std::string bytes(length, '\0');
  if (!in.bytes(bytes.data(), length)) return false;
  // A stored space that is empty or unterminated still reads as strings.
  if (bytes.empty() || bytes.back() != '\0') bytes.push_back('\0');
  bytes_ = std::move(bytes);
  return true;
}

void StringSpace::insert(std::uint32_t offset, const std::string& text) {
  if (offset > usedLength()) offset = usedLength();
  std::string entry(text.c_str());
  entry.push_back('\0');
  bytes_.insert(offset, entry);
}

void StringSpace::truncate(std::uint32_t used) {
  if (used >= usedLength()) return;
  // The last kept byte is overwritten, so a cut inside a string shortens it: NUL, "abc", NUL cut
  // to 3 leaves NUL, "a", NUL.
  bytes_.resize(used ? used : 1);
  bytes_.back() = '\0';
}

bool StringSpace::holdsStrings(std::int64_t offset, std::uint32_t count) const {
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!contains(offset)) return false;
    offset += static_cast<std::int64_t>(std::char_traits<char>::length(bytes_.c_str() + offset)) + 1;
  }
  // The walk may end exactly at the used length, one past the last NUL.
  return count == 0 || offset <= usedLength();
}

void StringSpace::write(ObjectStream& out) const {
  out.put(static_cast<unsigned long>(usedLength()));
  out.putArray(bytes_.data(), usedLength());
}

void StringSpace::read(ObjectStream& in) {
  unsigned long stored = 0;
  in.get(&stored);
  auto length = static_cast<std::uint32_t>(stored);
  if (!in.checkAvailable(length)) return;
  std::string bytes(length, '\0');
  if (length) in.getArray(bytes.data(), length);
  if (bytes.empty()) bytes.push_back('\0');
  if (bytes.back() != '\0') {
    raise_damaged_data(in);
    return;
  }
  bytes_ = std::move(bytes);
}
