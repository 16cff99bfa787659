// Page encodings: how the import reads the bytes of a page.
//
// A byte-order mark decides first: UTF-8, or UTF-16 or UTF-32 in either
// byte order, whose text is converted to UTF-8 and then read as UTF-8
// pages are (characters code page 1252 lacks become character
// references).  Without a mark, a META element's charset decides: a name
// for code page 1252 (or its subsets ISO 8859-1 and ASCII, which browsers
// read as code page 1252) reads the bytes as they are, a name for UTF-8
// decodes UTF-8, and a name for UTF-16 or UTF-32 (which a page whose META
// can be read as ASCII cannot be) reads the page as if it named nothing.
// Any other name is a character set the import cannot convert: the page
// is refused, unless every byte of it is printable ASCII or white space,
// which every ASCII-based character set reads alike.  Without a mark or a
// name, valid UTF-8 that is not plain ASCII is decoded, anything else is
// read as code page 1252.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "libnvlocal/app_fail.h"

enum class ByteOrderMark { None, Utf8, Utf16Le, Utf16Be, Utf32Le, Utf32Be };

// The mark the bytes start with (a UTF-32 LE mark is told apart from the
// UTF-16 LE mark it starts with).
ByteOrderMark byte_order_mark(const char* bytes, std::size_t length);
std::size_t byte_order_mark_length(ByteOrderMark mark);
bool is_wide(ByteOrderMark mark);

// The UTF-16 or UTF-32 text (after its mark) as UTF-8.  What is no
// character there (a lone surrogate, a value beyond U+10FFFF, a unit cut
// short at the end) becomes U+FFFD, as a browser shows it.
std::string wide_text_as_utf8(ByteOrderMark mark, const char* bytes, std::size_t length);

enum class CharsetFamily { Cp1252, Utf8, Wide, Other };
// The family of a charset name (any case).
CharsetFamily charset_family(std::string_view name);

struct PageEncoding {
  enum class Kind { Cp1252, Utf8, Wide, Refused };
  Kind kind = Kind::Cp1252;
  ByteOrderMark mark = ByteOrderMark::None;
  std::string charset;  // Refused: the name the page declares
};
PageEncoding decide_page_encoding(const char* bytes, std::size_t length);

// The refusal of a page in a character set the import cannot convert.
class UnreadableCharsetFailure : public AppFail {
 public:
  explicit UnreadableCharsetFailure(std::string charset);
  ~UnreadableCharsetFailure() override;

  const char* actionText() override;
  const char* causeText() override;
  const char* adviceText() override;
  const std::string& charset() const { return charset_; }

 private:
  std::string charset_;
  std::string cause_;
};
