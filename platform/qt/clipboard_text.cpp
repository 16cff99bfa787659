/*
 * Converts line ends and character set between the two sides, working on the line ends while the
 * text is in code page 1252.
 */
#include "platform/qt/clipboard_text.h"

#include "platform/qt/text_convert.h"

namespace win {

std::string program_text_to_desktop(std::string_view cp1252) {
  std::size_t end = cp1252.find('\0');
  if (end != std::string_view::npos) cp1252 = cp1252.substr(0, end);
  std::string lf;
  lf.reserve(cp1252.size());
  for (std::size_t i = 0; i < cp1252.size(); ++i) {
    if (cp1252[i] == '\r' && i + 1 < cp1252.size() && cp1252[i + 1] == '\n') continue;
    lf += cp1252[i];
  }
  return cp1252_to_utf8(lf);
}

std::string desktop_text_to_program(std::string_view utf8) {
  std::string cp1252 = utf8_to_cp1252(utf8);
  std::string crlf;
  crlf.reserve(cp1252.size() + cp1252.size() / 8);
  for (std::size_t i = 0; i < cp1252.size(); ++i) {
    // Looks back in the input, not the output: "a\r\nb" stays as it is, while "a\nb" gains one CR.
    if (cp1252[i] == '\n' && (i == 0 || cp1252[i - 1] != '\r')) crlf += '\r';
    crlf += cp1252[i];
  }
  return crlf;
}

}  // namespace win
