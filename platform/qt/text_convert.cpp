/*
 * Converts text between QString, UTF-8 and code page 1252. One helper turns a code point without a
 * byte in the code page into "?", and both directions into the code page go through it for
 * whatever they manage to decode.
 */
#include "platform/qt/text_convert.h"

#include "libnvlocal/cp1252.h"

namespace win {
namespace {

char cp1252_or_question(uint32_t code_point) {
  int c = unicode_to_cp1252(code_point);
  return c < 0 ? '?' : static_cast<char>(c);
}

}  // namespace

QString cp1252_to_qstring(std::string_view text) {
  QString out;
  out.reserve(static_cast<qsizetype>(text.size()));
  for (char c : text) out.append(QChar(static_cast<char16_t>(cp1252_to_unicode(static_cast<unsigned char>(c)))));
  return out;
}

std::string qstring_to_cp1252(const QString& text) {
  std::string out;
  out.reserve(static_cast<size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    QChar c = text[i];
    // A surrogate pair is one character, so it gives one "?"; a lone half gives one of its own
    // below.
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      ++i;  // a character outside the basic plane: none of code page 1252
      out += '?';
      continue;
    }
    out += c.isSurrogate() ? '?' : cp1252_or_question(c.unicode());
  }
  return out;
}

std::string utf8_to_cp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t length = 0;
    const uint32_t code_point = utf8_code_point_at(text, i, &length);
    if (length == 0) {
      out += '?';
      // Only the bad byte is skipped, so decoding resumes right behind it: 0x80 followed by "A"
      // gives "?A".
      ++i;
      continue;
    }
    out += cp1252_or_question(code_point);
    i += length;
  }
  return out;
}

}  // namespace win
