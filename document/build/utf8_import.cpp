#include "document/build/utf8_import.h"

#include <cctype>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "document/writer/char_entities.h"
#include "document/build/page_encoding.h"

namespace {

// ASCII case folding: the words searched for are ASCII, and the search runs
// over whole pages.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The first place from `from` on where `first` stands followed by a byte
// that may be `second` in either case (equal once bit 0x20 is set in both),
// or `last` when there is none before it.  A filter for find_word: tags
// start often in a page, so it looks at two bytes per place, 16 places at
// a time.
std::size_t next_candidate(const char* bytes, std::size_t from, std::size_t last, char first, char second) {
  std::size_t i = from;
#ifdef __SSE2__
  const __m128i firsts = _mm_set1_epi8(first);
  const __m128i seconds = _mm_set1_epi8(static_cast<char>(second | 0x20));
  const __m128i caseBit = _mm_set1_epi8(0x20);
  for (; i + 16 <= last; i += 16) {
    __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
    __m128i next = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i + 1)), caseBit);
    int hits = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, firsts), _mm_cmpeq_epi8(next, seconds)));
    if (hits) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(hits)));
  }
#endif
  for (; i < last; ++i)
    if (bytes[i] == first && (bytes[i + 1] | 0x20) == (second | 0x20)) return i;
  return last;
}

// Case-insensitive search for an ASCII word (lower case) from `from`; a
// word that starts with a character without case is found by memchr.
std::size_t find_word(const char* bytes, std::size_t length, std::size_t from, const char* word) {
  std::size_t n = std::strlen(word);
  bool caseless_start = lower(word[0]) == word[0] && !(word[0] >= 'a' && word[0] <= 'z');
  for (std::size_t i = from; i + n <= length; ++i) {
    if (caseless_start && n >= 2) {
      // Places i with i + n <= length; the filter reads bytes up to i + 1.
      std::size_t last = length - n + 1;
      i = next_candidate(bytes, i, last, word[0], word[1]);
      if (i == last) break;
    } else if (caseless_start) {
      auto next = static_cast<const char*>(std::memchr(bytes + i, word[0], length - n + 1 - i));
      if (!next) break;
      i = static_cast<std::size_t>(next - bytes);
    }
    std::size_t k = 0;
    while (k < n && lower(bytes[i + k]) == word[k]) ++k;
    if (k == n) return i;
  }
  return std::string::npos;
}

// The charset value after "charset" inside one META tag [begin, end), as
// written.
std::string charset_in_tag(const char* bytes, std::size_t begin, std::size_t end) {
  std::size_t at = find_word(bytes, end, begin, "charset");
  if (at == std::string::npos) return "";
  std::size_t i = at + 7;
  while (i < end && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
  if (i >= end || bytes[i] != '=') return "";
  ++i;
  while (i < end && (bytes[i] == ' ' || bytes[i] == '"' || bytes[i] == '\'')) ++i;
  std::string value;
  while (i < end && (std::isalnum(static_cast<unsigned char>(bytes[i])) || bytes[i] == '-' || bytes[i] == '_' ||
                     bytes[i] == ':' || bytes[i] == '.'))
    value.push_back(bytes[i++]);
  return value;
}

}  // namespace

int cp1252_from_unicode(std::uint32_t codePoint) {
  if (codePoint >= 0x80 && codePoint < 0xA0) return -1;  // C1 controls: 1252 uses these bytes for other characters
  return unicode_to_cp1252(codePoint);
}

int utf8_sequence(const unsigned char* p, std::size_t available, std::uint32_t* codePoint) {
  unsigned char b = p[0];
  int n = 0;
  std::uint32_t cp = 0;
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3;
    cp = b & 0x0F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4;
    cp = b & 0x07;
  } else {
    return 0;
  }
  for (int k = 1; k < n; ++k) {
    if (static_cast<std::size_t>(k) >= available) return -1;
    if ((p[k] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[k] & 0x3F);
  }
  bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  *codePoint = cp;
  return n;
}

std::size_t utf8_bom_length(const char* bytes, std::size_t length) {
  return length >= 3 && std::memcmp(bytes, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}

std::string declared_meta_charset(const char* bytes, std::size_t length) {
  std::string charset = declared_meta_charset_as_written(bytes, length);
  for (char& c : charset) c = lower(c);
  return charset;
}

std::string declared_meta_charset_as_written(const char* bytes, std::size_t length) {
  std::size_t at = 0;
  while ((at = find_word(bytes, length, at, "<meta")) != std::string::npos) {
    const void* close = std::memchr(bytes + at, '>', length - at);
    std::size_t end = close ? static_cast<std::size_t>(static_cast<const char*>(close) - bytes) : length;
    std::string charset = charset_in_tag(bytes, at, end);
    if (!charset.empty()) return charset;
    at = end;
  }
  return "";
}

bool is_non_ascii_utf8(const char* bytes, std::size_t length) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
  bool nonAscii = false;
  for (std::size_t i = 0; i < length;) {
    i += ascii_prefix({bytes + i, length - i});
    if (i == length) break;
    std::uint32_t cp = 0;
    int n = utf8_sequence(p + i, length - i, &cp);
    if (n <= 0) return false;
    nonAscii = true;
    i += static_cast<std::size_t>(n);
  }
  return nonAscii;
}

TextEncoding detect_import_encoding(const char* bytes, std::size_t length) {
  PageEncoding::Kind kind = decide_page_encoding(bytes, length).kind;
  return kind == PageEncoding::Kind::Utf8 || kind == PageEncoding::Kind::Wide ? TextEncoding::Utf8
                                                                               : TextEncoding::Cp1252;
}

std::string decode_utf8_value(const std::string& value) {
  std::string out;
  Utf8Decoder decoder;
  auto text = [&](const char* run, std::size_t n) { out.append(run, n); };
  decoder.decode(value.data(), value.size(), text,
                 [&](std::uint32_t code) { out += "&#" + std::to_string(code) + ";"; });
  decoder.finish(text);
  return out;
}
