/*
 * Drives format_message through a table of formats, then through cases for bounded buffers, long
 * text and two-byte character sets. A table entry goes through format(), which spells out its
 * arguments as an initializer list, and the test compares text and return value. A good call
 * answers the length of the full text and a refused one answers -1. The character rule is global
 * state set by locale name, so the Shift-JIS fixture switches it on and puts "C" back afterwards.
 */
#include "libnvlocal/format_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libnvlocal/char_tables.h"

namespace {

struct FormatCase {
  const char* format;
  std::vector<MessageArg> args;
  const char* expected;  // null: the call answers -1
};

// An initializer_list has its size fixed where it is written, so each argument count needs its own
// call. The default branch reads four elements: a case with five would lose the last one without
// notice.
int format(std::string& out, const FormatCase& c) {
  // MessageArgs is an initializer_list; forward the case's arguments.
  switch (c.args.size()) {
    case 0: return format_message(out, c.format, {});
    case 1: return format_message(out, c.format, {c.args[0]});
    case 2: return format_message(out, c.format, {c.args[0], c.args[1]});
    case 3: return format_message(out, c.format, {c.args[0], c.args[1], c.args[2]});
    default: return format_message(out, c.format, {c.args[0], c.args[1], c.args[2], c.args[3]});
  }
}

const FormatCase kCases[] = {
    {"Could not %1$s because %2$s.\n%3$s", {"open x", "it failed", "Retry."},
     "Could not open x because it failed.\nRetry."},
    {"%2$s %1$s", {"x", "y"}, "y x"},
    {"%1$d%%", {5}, "5%"},
    {"%1$5.2f", {3.14159}, " 3.14"},
    {"%1$s and %1$s", {"twice"}, "twice and twice"},
    {"%1$-4s|", {"ab"}, "ab  |"},
    {"%1$x %1$X %1$o %1$u", {255}, "ff FF 377 255"},
    {"%1$x", {-1}, "ffffffff"},
    {"%1$ld", {1234567890123L}, "1234567890123"},
    {"%1$c", {'Q'}, "Q"},
    {"%1$e", {1.5}, "1.500000e+00"},
    {"no conversions", {}, "no conversions"},
    {"100%%", {}, "100%"},
    {"%1$.3s", {"abcdef"}, "abc"},
    // Malformed formats.
    {"%1$s %3$s", {"a", "b", "c"}, nullptr},        // position 2 unused
    {"%s", {"a"}, nullptr},                          // no position
    {"%0$s", {"a"}, nullptr},                        // position 0
    {"%1s", {"a"}, nullptr},                         // no "$"
    {"%1$k", {"a"}, nullptr},                        // conversion character k
    {"%1$*d", {5}, nullptr},                         // "*" would read another argument
    {"%1$", {"a"}, nullptr},                         // format ends in the conversion
    {"tail %", {}, nullptr},                         // lone "%" at the end
    {"%1$s%1$s%1$s%1$s%1$s%1$s%1$s%1$s%1$s%1$s", {"a"}, nullptr},  // ten conversions
    {"%2$s", {"a"}, nullptr},                        // position 1 unused
    {"%1$s %2$s", {"only one"}, nullptr},            // argument missing
};

TEST(FormatMessageTest, Cases) {
  for (const FormatCase& c : kCases) {
    std::string out;
    int n = format(out, c);
    if (!c.expected) {
      // For a refused format just the return value counts; what is left in the string is not
      // checked here.
      EXPECT_EQ(n, -1) << c.format;
      continue;
    }
    EXPECT_EQ(out, c.expected) << c.format;
    EXPECT_EQ(n, static_cast<int>(out.size())) << c.format;
  }
}

TEST(FormatMessageTest, NineConversionsAreAllowed) {
  std::string out;
  // One argument may be used by several conversions. Nine of them yield nine bytes, while the
  // tenth in the table above makes the call fail.
  EXPECT_EQ(format_message(out, "%1$s%1$s%1$s%1$s%1$s%1$s%1$s%1$s%1$s", {"a"}), 9);
}

TEST(FormatMessageTest, BoundedDestinationIsCutSafely) {
  char small[6];
  // The answer is the length of the whole text, 8 letters plus "!", although just five characters
  // and the NUL fit into six bytes.
  EXPECT_EQ(format_message(small, sizeof small, "%1$s!", {"abcdefgh"}), 9);
  EXPECT_STREQ(small, "abcde");
  // The buffer still holds "abcde" from the call before, so the empty text shows that a refused
  // format clears the destination.
  EXPECT_EQ(format_message(small, sizeof small, "%s", {"x"}), -1);
  EXPECT_STREQ(small, "");
}

TEST(FormatMessageTest, LongTextsAreNotCut) {
  std::string big(3000, 'b');
  std::string out;
  EXPECT_EQ(format_message(out, "<%1$s>", {big}), 3002);
  EXPECT_EQ(out, "<" + big + ">");
}

struct ShiftJisFormat : ::testing::Test {
  void SetUp() override { set_locale_name("japanese"); }
  // Without this reset the Shift-JIS rule would stay on for later tests, and the single-byte test
  // below would get -1.
  void TearDown() override { set_locale_name("C"); }
};

TEST_F(ShiftJisFormat, TwoByteCharactersAreCopiedNotParsed) {
  std::string out;
  // 0x82 0xA0 is one character; 0x95 0x5C ends in a byte that is not "%".
  EXPECT_EQ(format_message(out, "\x82\xA0%1$s\x95\x5C", {"x"}), 5);
  EXPECT_EQ(out, "\x82\xA0x\x95\x5C");
}

TEST_F(ShiftJisFormat, InvalidCharacterAnswersMinusOne) {
  std::string out;
  // A lead byte followed by "%" is not a character, so the "%" is never
  // taken for a conversion.
  EXPECT_EQ(format_message(out, "\x82%1$s", {"x"}), -1);
  EXPECT_EQ(format_message(out, "ok\x80", {}), -1);
  EXPECT_EQ(format_message(out, "ends in a lead byte \x82", {}), -1);
}

TEST(FormatMessageTest, SingleByteRuleTakesEveryByteAlone) {
  std::string out;
  // The same format fails under the Shift-JIS rule. Here 0x82 stands alone, the conversion after
  // it is parsed, and the result is two bytes.
  EXPECT_EQ(format_message(out, "\x82%1$s", {"x"}), 2);
  EXPECT_EQ(out, "\x82x");
}

}  // namespace
