/*
 * Converts single bytes to and from Unicode and UTF-8. Only bytes 128 to 159 need the table; the
 * others equal their code points. Encoding accepts every byte, while strict decoding stops at the
 * first sequence that is malformed or has no single-byte form and reports its offset, leaving
 * badOffset untouched on success.
 */
#include "libnvlocal/cp1252.h"

namespace {

constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

uint32_t cp1252_to_unicode(unsigned char c) {
  if (c >= 128 && c < 160) return kCp1252High[c - 128];
  return c;
}

void append_cp1252_as_utf8(std::string& out, unsigned char c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
    return;
  }
  uint32_t cp = cp1252_to_unicode(c);
  // No table entry exceeds 0xFFFF, so three bytes suffice: 233 gives C3 A9, and 128 (0x20AC) gives
  // E2 82 AC.
  if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  }
  out += static_cast<char>(0x80 | (cp & 0x3F));
}

int unicode_to_cp1252(uint32_t code_point) {
  if (code_point < 128 || (code_point >= 160 && code_point <= 255)) return static_cast<int>(code_point);
  // The index is the byte minus 128: 0x20AC is entry 0 and answers 128.
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == code_point) return 128 + i;
  return -1;
}

std::string cp1252_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) append_cp1252_as_utf8(out, static_cast<unsigned char>(c));
  return out;
}

uint32_t utf8_code_point_at(std::string_view s, size_t at, size_t* length) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char lead = byte(at);
  *length = 0;
  if (lead < 0x80) {
    *length = 1;
    return lead;
  }
  // 0xC0 and 0xC1 are refused as leads, since they could only begin overlong forms.
  size_t count = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 && lead < 0xF0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  if (count == 0 || at + count > s.size()) return 0;
  uint32_t code = lead & (0x7F >> count);
  for (size_t i = 1; i < count; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  // The least code for each sequence length rejects overlong forms: E0 80 80 decodes to 0, below
  // 0x800.
  static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kLeast[count] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  *length = count;
  return code;
}

std::optional<std::string> utf8_to_cp1252_strict(std::string_view utf8, size_t* badOffset) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    size_t length = 0;
    uint32_t code = utf8_code_point_at(utf8, at, &length);
    // The length, not the code, signals failure, because a NUL byte validly decodes to 0.
    int c = length ? unicode_to_cp1252(code) : -1;
    if (c < 0) {
      *badOffset = at;
      return std::nullopt;
    }
    out += static_cast<char>(c);
    at += length;
  }
  return out;
}
