// UTF-8 import: deciding whether an imported file is UTF-8, and decoding
// its character data into the system's code page 1252.
//
// A file is read as UTF-8 when it starts with the UTF-8 byte-order mark,
// when a META element declares the charset UTF-8, or, when no META
// declares a charset, when its bytes are valid UTF-8 and not all ASCII.
// Decoding keeps every character: one that code page 1252 has becomes its
// byte; any other is answered as a code point for the caller to keep as a
// character reference.  Bytes that do not form a valid sequence are kept
// as they are (they are code page 1252 characters already).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The code page 1252 byte of a Unicode code point, -1 when it has none.
// Code points 0 to 127 and 160 to 255 are their own bytes.
int cp1252_from_unicode(std::uint32_t codePoint);

enum class TextEncoding { Cp1252, Utf8 };

// The length of the UTF-8 byte-order mark at the start (3 or 0).
std::size_t utf8_bom_length(const char* bytes, std::size_t length);
// The charset a META element declares in the text ("" when none does),
// lower case.
std::string declared_meta_charset(const char* bytes, std::size_t length);
// The same charset as the page spells it.
std::string declared_meta_charset_as_written(const char* bytes, std::size_t length);
// Valid UTF-8 with at least one non-ASCII character.
bool is_non_ascii_utf8(const char* bytes, std::size_t length);
// The decision for a whole file's bytes (decide_page_encoding's, a page in
// UTF-16 or UTF-32 answering UTF-8, what it is read as once converted, and
// a refused page code page 1252).
TextEncoding detect_import_encoding(const char* bytes, std::size_t length);

// Splits UTF-8 text into code page 1252 runs and the code points that
// code page 1252 lacks.  A sequence cut at the end of one piece is held
// until the next; `finish` gives back what is still held as raw bytes.
class Utf8Decoder {
 public:
  // Decodes one piece: `text` receives 1252 runs, `codePoint` each other
  // character in order (both called in reading order).
  template <class Text, class CodePoint>
  void decode(const char* bytes, std::size_t length, Text&& text, CodePoint&& codePoint);
  template <class Text>
  void finish(Text&& text) {
    if (!held_.empty()) text(held_.data(), held_.size());
    held_.clear();
  }
  bool holding() const { return !held_.empty(); }

 private:
  std::string held_;
};

// The length of the valid UTF-8 sequence at `p` (1 to 4) with its code point,
// 0 when the bytes there are no valid sequence, -1 when they are a valid
// beginning cut by the end.
int utf8_sequence(const unsigned char* p, std::size_t available, std::uint32_t* codePoint);

template <class Text, class CodePoint>
void Utf8Decoder::decode(const char* bytes, std::size_t length, Text&& text, CodePoint&& codePoint) {
  std::string joined;
  if (!held_.empty()) {
    joined = held_ + std::string(bytes, length);
    held_.clear();
    bytes = joined.data();
    length = joined.size();
  }
  std::string run;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
  std::size_t i = 0;
  while (i < length) {
    if (p[i] < 0x80) {
      run.push_back(static_cast<char>(p[i++]));
      continue;
    }
    std::uint32_t cp = 0;
    int n = utf8_sequence(p + i, length - i, &cp);
    if (n < 0) {
      held_.assign(bytes + i, length - i);
      break;
    }
    if (n == 0) {
      run.push_back(static_cast<char>(p[i++]));
      continue;
    }
    i += static_cast<std::size_t>(n);
    int b = cp1252_from_unicode(cp);
    if (b >= 0) {
      run.push_back(static_cast<char>(b));
      continue;
    }
    if (!run.empty()) text(run.data(), run.size());
    run.clear();
    codePoint(cp);
  }
  if (!run.empty()) text(run.data(), run.size());
}

// A whole UTF-8 text (an attribute value) in code page 1252; characters
// code page 1252 lacks are written as numeric character references.
std::string decode_utf8_value(const std::string& value);
