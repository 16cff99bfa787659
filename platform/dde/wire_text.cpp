/*
 * Converts between code page 1252 and UTF-8 in both directions, and wraps texts as NUL-terminated
 * data on top of those two conversions.
 */
#include "platform/dde/wire_text.h"

#include "libnvlocal/cp1252.h"

namespace win::dde {

std::string to_wire(std::string_view text) { return cp1252_to_utf8(text); }

std::string from_wire(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t at = 0;
  while (at < utf8.size()) {
    std::size_t length = 0;
    uint32_t code = utf8_code_point_at(utf8, at, &length);
    if (length == 0) {
      // Length 0 marks a malformed byte; stepping over just that one keeps the loop moving and
      // resumes at the next.
      out.push_back('?');
      ++at;
      continue;
    }
    int c = unicode_to_cp1252(code);
    out.push_back(c < 0 ? '?' : static_cast<char>(c));
    at += length;
  }
  return out;
}

std::string text_data(std::string_view text) {
  std::string data = to_wire(text);
  data.push_back('\0');
  return data;
}

std::string data_text(std::string_view data) {
  std::size_t nul = data.find('\0');
  return from_wire(nul == std::string_view::npos ? data : data.substr(0, nul));
}

}  // namespace win::dde
