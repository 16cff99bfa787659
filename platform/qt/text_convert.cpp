#include "platform/qt/text_convert.h"

#include "libnvlocal/cp1252.h"

namespace win {
namespace {

char cp1252_or_question(uint32_t code_point) {
  int c = unicode_to_cp1252(code_point);
  return c < 0 ? '?' : static_cast<char>(c);
}

// The length of the well-formed UTF-8 character at text[i] and its code
// point, or 0 when none starts there.
size_t utf8_char(std::string_view text, size_t i, uint32_t& code_point) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b = byte(i);
  if (b < 0x80) {
    code_point = b;
    return 1;
  }
  size_t length;
  uint32_t min;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2, min = 0x80, code_point = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3, min = 0x800, code_point = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4, min = 0x10000, code_point = b & 0x07;
  } else {
    return 0;
  }
  if (text.size() - i < length) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    code_point = (code_point << 6) | (byte(i + k) & 0x3F);
  }
  if (code_point < min || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) return 0;
  return length;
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
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      ++i;  // a character outside the basic plane: none of code page 1252
      out += '?';
      continue;
    }
    out += c.isSurrogate() ? '?' : cp1252_or_question(c.unicode());
  }
  return out;
}

std::string cp1252_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) append_cp1252_as_utf8(out, static_cast<unsigned char>(c));
  return out;
}

std::string utf8_to_cp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    uint32_t code_point = 0;
    size_t length = utf8_char(text, i, code_point);
    if (length == 0) {
      out += '?';
      ++i;
      continue;
    }
    out += cp1252_or_question(code_point);
    i += length;
  }
  return out;
}

}  // namespace win
