/*
 * Reads length-prefixed texts for the stored forms, with the length checked against the stream
 * before the buffer is made.
 */
#include "styles/stored_form.h"

#include <vector>

#include "libnvlocal/object_stream.h"

bool stored_bytes_left(ObjectStream& stream, uint64_t bytes) { return stream.checkAvailable(bytes); }

std::string read_stored_bytes(ObjectStream& stream, uint32_t length) {
  if (length == 0 || !stored_bytes_left(stream, length)) return std::string();
  std::vector<char> bytes(length);
  stream.getArray(bytes.data(), length);
  // strnlen stops at the length when no NUL is found.
  return std::string(bytes.data(), ::strnlen(bytes.data(), length));
}

std::string read_stored_text(ObjectStream& stream, uint32_t length) {
  // Widened first, so that adding the NUL to 0xFFFFFFFF does not wrap to 0.
  if (!stored_bytes_left(stream, static_cast<uint64_t>(length) + 1)) return std::string();
  std::string text = read_stored_bytes(stream, length);
  char nul = 1;
  stream.get(&nul);
  if (nul != 0) raise_damaged_data(stream);
  return text;
}
