/*
 * Decides how a page's bytes are to be read and converts UTF-16 and UTF-32 text to UTF-8.
 * decide_page_encoding looks at the mark, then the declared charset, then the bytes themselves,
 * and returns at the first that settles it. It converts nothing: for the Wide kind, the text
 * behind the mark goes to wide_text_as_utf8 together with that mark. For the Refused kind it hands
 * over the declared name, which UnreadableCharsetFailure puts into its message. Results depend on
 * the arguments alone, as no state is kept between calls.
 */
#include "document/build/page_encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "document/build/utf8_import.h"

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

// Expects a code point up to 0x10FFFF that is no surrogate; nothing is checked here, so the UTF-16
// and UTF-32 readers replace bad values first. U+20AC takes the three-byte branch and gives E2 82
// AC.
void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::uint32_t unit16(const unsigned char* p, bool bigEndian) {
  return bigEndian ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
}

std::uint32_t unit32(const unsigned char* p, bool bigEndian) {
  // The casts come before the shifts because a byte promotes to signed int, where 0x80 or more
  // shifted by 24 would not fit.
  if (bigEndian)
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
  return static_cast<std::uint32_t>(p[3]) << 24 | static_cast<std::uint32_t>(p[2]) << 16 |
         static_cast<std::uint32_t>(p[1]) << 8 | p[0];
}

bool is_surrogate(std::uint32_t u) { return u >= 0xD800 && u <= 0xDFFF; }

void utf16_as_utf8(const unsigned char* p, std::size_t length, bool bigEndian, std::string& out) {
  std::size_t i = 0;
  for (; i + 2 <= length; i += 2) {
    std::uint32_t u = unit16(p + i, bigEndian);
    // The second length test keeps the read of the low half inside the buffer when a high
    // surrogate is the last whole unit.
    if (u >= 0xD800 && u <= 0xDBFF && i + 4 <= length) {
      std::uint32_t low = unit16(p + i + 2, bigEndian);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600.
        append_utf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        // Skips the low half; the loop's own step skips the high one.
        i += 2;
        continue;
      }
    }
    // A high surrogate without its partner uses up only its own two bytes, so the unit after it is
    // still read in its own right.
    append_utf8(out, is_surrogate(u) ? kReplacement : u);
  }
  // At most one byte can be left over here, and it yields one replacement character.
  if (i < length) append_utf8(out, kReplacement);
}

void utf32_as_utf8(const unsigned char* p, std::size_t length, bool bigEndian, std::string& out) {
  std::size_t i = 0;
  for (; i + 4 <= length; i += 4) {
    std::uint32_t u = unit32(p + i, bigEndian);
    append_utf8(out, u > 0x10FFFF || is_surrogate(u) ? kReplacement : u);
  }
  if (i < length) append_utf8(out, kReplacement);
}

// Folds A to Z only and ignores the locale, which is enough because the labels compared with it
// are ASCII.
std::string lower(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Printable ASCII and white space only: read alike by every ASCII-based
// character set (escape sequences of the ISO 2022 sets need ESC).
bool is_plain_ascii(const char* bytes, std::size_t length) {
  return std::all_of(bytes, bytes + length, [](char c) {
    auto b = static_cast<unsigned char>(c);
    return (b >= 0x20 && b < 0x7F) || b == '\t' || b == '\n' || b == '\r' || b == '\f';
  });
}

}  // namespace

ByteOrderMark byte_order_mark(const char* bytes, std::size_t length) {
  // Lengths are passed explicitly because two of the marks contain zero bytes, which would end a C
  // string early.
  auto starts = [&](const char* mark, std::size_t n) { return length >= n && std::memcmp(bytes, mark, n) == 0; };
  if (starts("\xEF\xBB\xBF", 3)) return ByteOrderMark::Utf8;
  // Must be tested before the two-byte FF FE, which would otherwise match every UTF-32 LE page and
  // have it read as UTF-16.
  if (starts("\xFF\xFE\x00\x00", 4)) return ByteOrderMark::Utf32Le;
  if (starts("\x00\x00\xFE\xFF", 4)) return ByteOrderMark::Utf32Be;
  if (starts("\xFF\xFE", 2)) return ByteOrderMark::Utf16Le;
  if (starts("\xFE\xFF", 2)) return ByteOrderMark::Utf16Be;
  return ByteOrderMark::None;
}

std::size_t byte_order_mark_length(ByteOrderMark mark) {
  switch (mark) {
    case ByteOrderMark::None: return 0;
    case ByteOrderMark::Utf8: return 3;
    case ByteOrderMark::Utf16Le:
    case ByteOrderMark::Utf16Be: return 2;
    case ByteOrderMark::Utf32Le:
    case ByteOrderMark::Utf32Be: return 4;
  }
  return 0;
}

bool is_wide(ByteOrderMark mark) { return mark != ByteOrderMark::None && mark != ByteOrderMark::Utf8; }

std::string wide_text_as_utf8(ByteOrderMark mark, const char* bytes, std::size_t length) {
  std::string out;
  // Only a first guess: a UTF-16 unit of two bytes can become three in UTF-8, and the string then
  // grows.
  out.reserve(length);
  // Unsigned bytes keep values from 0x80 up from turning negative when the units are put together.
  auto p = reinterpret_cast<const unsigned char*>(bytes);
  switch (mark) {
    case ByteOrderMark::Utf16Le: utf16_as_utf8(p, length, false, out); break;
    case ByteOrderMark::Utf16Be: utf16_as_utf8(p, length, true, out); break;
    case ByteOrderMark::Utf32Le: utf32_as_utf8(p, length, false, out); break;
    case ByteOrderMark::Utf32Be: utf32_as_utf8(p, length, true, out); break;
    case ByteOrderMark::None:
    case ByteOrderMark::Utf8: out.assign(bytes, length); break;
  }
  return out;
}

// The labels browsers read as these character sets.
CharsetFamily charset_family(std::string_view name) {
  static const char* const cp1252[] = {"ansi_x3.4-1968", "ascii",   "cp1252",          "cp819",    "csisolatin1",
                                       "ibm819",         "iso-8859-1", "iso-ir-100",   "iso8859-1", "iso88591",
                                       "iso_8859-1",     "iso_8859-1:1987", "l1",      "latin1",   "us-ascii",
                                       "windows-1252",   "x-cp1252"};
  static const char* const utf8[] = {"unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8",
                                     "utf-8",             "utf8",          "x-unicode20utf8"};
  static const char* const wide[] = {"csunicode", "iso-10646-ucs-2", "ucs-2",    "unicode",  "unicodefeff",
                                     "unicodefffe", "utf-16",        "utf-16be", "utf-16le", "utf-32",
                                     "utf-32be",  "utf-32le"};
  std::string key = lower(name);
  // The whole label must match; blanks around a name are not trimmed, so such a name ends up as
  // Other.
  auto in = [&](const auto& list) {
    return std::any_of(std::begin(list), std::end(list), [&](const char* label) { return key == label; });
  };
  if (in(cp1252)) return CharsetFamily::Cp1252;
  if (in(utf8)) return CharsetFamily::Utf8;
  if (in(wide)) return CharsetFamily::Wide;
  return CharsetFamily::Other;
}

PageEncoding decide_page_encoding(const char* bytes, std::size_t length) {
  // Starts out as Cp1252 without a mark, so the branches below that return it untouched mean code
  // page 1252.
  PageEncoding decided;
  decided.mark = byte_order_mark(bytes, length);
  if (decided.mark == ByteOrderMark::Utf8) {
    decided.kind = PageEncoding::Kind::Utf8;
    return decided;
  }
  if (is_wide(decided.mark)) {
    decided.kind = PageEncoding::Kind::Wide;
    return decided;
  }
  // Without a name (or with a UTF-16 or UTF-32 one) the bytes decide.
  auto byBytes = [&] {
    // C3 A9 is a valid sequence and gives Utf8; a lone E9 is not and gives Cp1252, as does a page
    // of pure ASCII.
    decided.kind = is_non_ascii_utf8(bytes, length) ? PageEncoding::Kind::Utf8 : PageEncoding::Kind::Cp1252;
    return decided;
  };
  // Taken as the page spells it so that a refusal can quote it; charset_family does its own case
  // folding.
  std::string charset = declared_meta_charset_as_written(bytes, length);
  if (charset.empty()) return byBytes();
  switch (charset_family(charset)) {
    case CharsetFamily::Cp1252: return decided;
    case CharsetFamily::Utf8: decided.kind = PageEncoding::Kind::Utf8; return decided;
    case CharsetFamily::Wide: return byBytes();
    case CharsetFamily::Other:
      // A page naming shift_jis but holding only plain ASCII is read as Cp1252; a single byte of
      // 0x80 or more gets it refused.
      if (is_plain_ascii(bytes, length)) return decided;
      decided.kind = PageEncoding::Kind::Refused;
      decided.charset = std::move(charset);
      return decided;
  }
  return decided;
}

// ---- the refusal ----

UnreadableCharsetFailure::UnreadableCharsetFailure(std::string charset)
    : AppFail(Application), charset_(std::move(charset)) {
  // Built from the member, since the parameter has already been moved from. Keeping the text in
  // cause_ lets causeText return a pointer that stays valid as long as this object lives.
  cause_ = "it is written in the character set \"" + charset_ + "\", which the editor cannot convert";
}

UnreadableCharsetFailure::~UnreadableCharsetFailure() = default;

const char* UnreadableCharsetFailure::actionText() { return "import the page"; }
const char* UnreadableCharsetFailure::causeText() { return cause_.c_str(); }
const char* UnreadableCharsetFailure::adviceText() {
  return "Save the page as UTF-8 or Windows-1252 and import it again.";
}
