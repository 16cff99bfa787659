/*
 * Checks how the bytes of a page become text: first which encoding is chosen, then how text in
 * units of two or four bytes is rewritten as UTF-8. Both functions take a pointer and a length, so
 * pages may hold zero bytes, and each table row is a separate call with nothing carried over. The
 * last test covers the failure that tells the user which character set could not be read.
 */
#include "document/build/page_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes numbers because the pages contain zero bytes, which would end a C string, and values above
// 127, which the cast turns into the byte with the same bits.
std::string bytes(std::initializer_list<int> list) {
  std::string out;
  for (int b : list) out.push_back(static_cast<char>(b));
  return out;
}

TEST(PageEncoding, WideTextBecomesUtf8WithReplacementsForWhatIsNoCharacter) {
  struct Case {
    const char* name;
    // Gives the unit size and the byte order. The input starts with the text itself; no mark
    // stands in front of it.
    ByteOrderMark mark;
    std::string in;
    // EF BF BD is U+FFFD, the replacement character. Each bad unit gives one and reading goes on
    // behind it, so the x after a lone surrogate survives. A proper pair is joined: D83D DE00
    // gives 10000 + 3D * 400 + 200 = 1F600 in hex, written as F0 9F 98 80.
    std::string out;
  } cases[] = {
      {"UTF-16 LE: A, e acute, euro", ByteOrderMark::Utf16Le, bytes({'A', 0, 0xE9, 0, 0xAC, 0x20}),
       "A\xC3\xA9\xE2\x82\xAC"},
      {"UTF-16 BE: a pair beyond the basic plane", ByteOrderMark::Utf16Be, bytes({0xD8, 0x3D, 0xDE, 0x00, 0, 'x'}),
       "\xF0\x9F\x98\x80x"},
      {"UTF-16 LE: a lone high surrogate", ByteOrderMark::Utf16Le, bytes({0x3D, 0xD8, 'x', 0}), "\xEF\xBF\xBDx"},
      {"UTF-16 LE: a lone low surrogate", ByteOrderMark::Utf16Le, bytes({0x00, 0xDE, 'x', 0}), "\xEF\xBF\xBDx"},
      {"UTF-16 BE: an odd last byte", ByteOrderMark::Utf16Be, bytes({0, 'a', 'b'}), "a\xEF\xBF\xBD"},
      {"UTF-32 LE: CJK character", ByteOrderMark::Utf32Le, bytes({0x2D, 0x4E, 0, 0, '<', 0, 0, 0}), "\xE4\xB8\xAD<"},
      {"UTF-32 BE: beyond U+10FFFF and a surrogate", ByteOrderMark::Utf32Be,
       bytes({0, 0x11, 0, 0, 0, 0, 0xD8, 0, 0, 0, 0, 'z'}), "\xEF\xBF\xBD\xEF\xBF\xBDz"},
      {"UTF-32 LE: a unit cut short", ByteOrderMark::Utf32Le, bytes({'q', 0, 0, 0, 'r', 0}), "q\xEF\xBF\xBD"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(wide_text_as_utf8(c.mark, c.in.data(), c.in.size()), c.out) << c.name;
}

// The rows follow the order of decision. FF FE 00 00 must be tried before FF FE, or a UTF-32 page
// would pass for UTF-16. In the last row E9 would start a three-byte UTF-8 sequence, but t cannot
// continue one, so the page is not UTF-8.
TEST(PageEncoding, MarkThenMetaCharsetThenTheBytesDecide) {
  using Kind = PageEncoding::Kind;
  struct Case {
    const char* name;
    std::string page;
    Kind kind;
    ByteOrderMark mark;
    // The character set as the page spells it, filled only for a refused page; for the other kinds
    // it must be empty.
    const char* refused;
  } cases[] = {
      {"UTF-16 LE mark", bytes({0xFF, 0xFE, '<', 0}), Kind::Wide, ByteOrderMark::Utf16Le, ""},
      {"UTF-16 BE mark", bytes({0xFE, 0xFF, 0, '<'}), Kind::Wide, ByteOrderMark::Utf16Be, ""},
      {"UTF-32 LE mark, which starts like UTF-16 LE's", bytes({0xFF, 0xFE, 0, 0, '<', 0, 0, 0}), Kind::Wide,
       ByteOrderMark::Utf32Le, ""},
      {"UTF-32 BE mark", bytes({0, 0, 0xFE, 0xFF, 0, 0, 0, '<'}), Kind::Wide, ByteOrderMark::Utf32Be, ""},
      {"UTF-8 mark beats a META naming another set", "\xEF\xBB\xBF<meta charset=Shift_JIS>\xE3\x81\x82",
       Kind::Utf8, ByteOrderMark::Utf8, ""},
      {"Shift_JIS with its own characters", "<META CONTENT=\"text/html; charset=Shift_JIS\"><P>\x82\xA0", Kind::Refused,
       ByteOrderMark::None, "Shift_JIS"},
      {"ISO-2022-JP escapes are refused though 7-bit", "<meta charset=iso-2022-jp>\x1B$B$\"\x1B(B", Kind::Refused,
       ByteOrderMark::None, "iso-2022-jp"},
      {"an unknown set over printable ASCII reads alike", "<meta charset=koi8-r><P>plain\r\n", Kind::Cp1252,
       ByteOrderMark::None, ""},
      {"ISO 8859-1 is read as code page 1252", "<meta charset=ISO-8859-1><P>\xE9\x80", Kind::Cp1252,
       ByteOrderMark::None, ""},
      {"a UTF-16 name in a page read as ASCII: the bytes decide", "<meta charset=utf-16><P>\xC3\xA9", Kind::Utf8,
       ByteOrderMark::None, ""},
      {"no name, not UTF-8", "<P>\xE9t\xE9", Kind::Cp1252, ByteOrderMark::None, ""},
  };
  for (const Case& c : cases) {
    PageEncoding e = decide_page_encoding(c.page.data(), c.page.size());
    EXPECT_EQ(e.kind, c.kind) << c.name;
    EXPECT_EQ(e.mark, c.mark) << c.name;
    EXPECT_EQ(e.charset, c.refused) << c.name;
  }
}

TEST(PageEncoding, RefusalNamesTheCharacterSet) {
  UnreadableCharsetFailure failure("Shift_JIS");
  std::string message;
  // The lines come as an array ended by a null pointer. They are joined so that the checks need
  // not know which line holds which words.
  for (const char* const* line = failure.messageLines(); *line; ++line) message += std::string(*line) + "\n";
  EXPECT_NE(message.find("Could not import the page because"), std::string::npos) << message;
  EXPECT_NE(message.find("\"Shift_JIS\""), std::string::npos) << message;
}

}  // namespace
