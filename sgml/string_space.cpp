#include "sgml/string_space.h"

#include "sgml/byte_order.h"

std::uint32_t StringSpace::add(const std::string& text) {
  if (text.empty()) return 0;
  std::uint32_t offset = usedLength();
  bytes_.append(text.c_str());  // up to an embedded NUL, as a C text would
  bytes_.push_back('\0');
  return offset;
}

const char* StringSpace::at(std::uint32_t offset) const {
  if (offset >= bytes_.size()) return "";
  return bytes_.c_str() + offset;
}

void StringSpace::write(ByteWriter& out) const {
  out.u32(usedLength());
  out.bytes(bytes_.data(), bytes_.size());
}

bool StringSpace::read(ByteReader& in) {
  std::uint32_t length = in.u32();
  if (!in.ok() || length > in.remaining()) return false;
  std::string bytes(length, '\0');
  if (!in.bytes(bytes.data(), length)) return false;
  // A stored space that is empty or unterminated still reads as strings.
  if (bytes.empty() || bytes.back() != '\0') bytes.push_back('\0');
  bytes_ = std::move(bytes);
  return true;
}
