/*
 * Checks conversion between UTF-8, QString and code page 1252, both for text the code page can
 * hold and for text it cannot. What cannot be converted becomes question marks, and the call does
 * not fail.
 */
#include "platform/qt/text_convert.h"

#include <gtest/gtest.h>

using namespace win;

TEST(TextConvert, Utf8ToCodePage1252) {
  struct Case {
    std::string utf8;
    std::string cp1252;
  } cases[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9", "caf\xE9"},                  // é
      {"\xE2\x82\xAC 5", "\x80 5"},                // €
      {"\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94"},  // curly quotes
      {"\xE4\xB8\xAD", "?"},                       // a character code page 1252 lacks
      {"\xF0\x9F\x98\x80!", "?!"},                 // outside the basic plane
      {"\xC3", "?"},                               // truncated
      {"\xC3(", "?("},                             // missing continuation
      {"\x80x", "?x"},                             // stray continuation
      {"\xC0\xAF", "??"},                          // overlong
      {"\xED\xA0\x80", "???"},                     // surrogate
      {"\xF4\x90\x80\x80", "????"},                // above U+10FFFF
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  // A well-formed character the code page lacks costs one ?, however many bytes it has; the
  // malformed sequences here give one ? for each bad byte.
  for (const Case& c : cases) EXPECT_EQ(utf8_to_cp1252(c.utf8), c.cp1252) << c.utf8;
}

TEST(TextConvert, EveryCodePageByteSurvivesARoundTrip) {
  std::string all;
  // Includes the zero byte and the few values code page 1252 leaves undefined, which must survive
  // too.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(utf8_to_cp1252(cp1252_to_utf8(all)), all);
  EXPECT_EQ(qstring_to_cp1252(cp1252_to_qstring(all)), all);
  EXPECT_EQ(cp1252_to_qstring("\x80\xE9"), QString::fromUtf8("\xE2\x82\xAC\xC3\xA9"));
  // The second character is a surrogate pair, two QChars, but still gives a single ?.
  EXPECT_EQ(qstring_to_cp1252(QString::fromUtf8("\xE4\xB8\xAD\xF0\x9F\x98\x80x")), "??x");
  EXPECT_EQ(qstring_to_cp1252(QString(QChar(0xD800))), "?");
}
