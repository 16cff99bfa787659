/*
 * Compares the character tables and the functions on top of them with rows of expected values,
 * chosen mostly where one range of bytes ends and the next begins. The class, case and ordering
 * tables are constant data and need no setup. Character lengths depend on a locale name shared by
 * the whole process, so those tests use a fixture that puts the name back.
 */
#include "libnvlocal/char_tables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Upper and lower case carry the letter bit as well. Rows are compared for equality, so each must
// give the full set of bits: 'F' is P | U | H, while 'G' lacks H.
constexpr unsigned S = kCharSpace, P = kCharPrint, U = kCharUpper | kCharLetter,
                   L = kCharLower | kCharLetter, D = kCharDigit, H = kCharHexLetter;

// Expected class bits at the edges of every range of code page 1252.
struct ClassCase {
  int byte;
  unsigned bits;
};
// Neighbouring rows bracket a change of class, as '9' with P | D and ':' with P alone. Tab is a
// space but not printable, while 32 and 160 are both.
constexpr ClassCase kClassCases[] = {
    {0, 0},          {8, 0},          {9, S},          {10, S},         {11, 0},
    {12, 0},         {13, S},         {31, 0},         {32, S | P},     {'!', P},
    {'/', P},        {'0', P | D},    {'9', P | D},    {':', P},        {'@', P},
    {'A', P | U | H}, {'F', P | U | H}, {'G', P | U},  {'Z', P | U},    {'[', P},
    {'`', P},        {'a', P | L | H}, {'f', P | L | H}, {'g', P | L},  {'z', P | L},
    {'~', P},        {127, 0},        {128, 0},        {129, 0},        {130, P},
    {137, P},        {138, P | U},    {139, P},        {140, P | U},    {141, 0},
    {142, 0},        {143, 0},        {144, 0},        {145, P},        {153, P},
    {154, P | L},    {155, P},        {156, P | L},    {157, 0},        {158, 0},
    {159, P | U},    {160, S | P},    {161, P},        {191, P},        {192, P | U},
    {214, P | U},    {215, P},        {216, P | U},    {222, P | U},    {223, P | U},
    {224, P | L},    {246, P | L},    {247, P},        {248, P | L},    {255, P | L},
};

TEST(CharTablesTest, ClassTableMatchesCodePage1252) {
  for (const ClassCase& c : kClassCases)
    EXPECT_EQ(xml_class_table[c.byte], c.bits) << "byte " << c.byte;
}

TEST(CharTablesTest, ClassificationFunctions) {
  EXPECT_TRUE(xml_is_space(160));
  EXPECT_TRUE(xml_is_not_print(127));
  EXPECT_TRUE(xml_is_punct('!'));
  // A blank is printable, but a space does not count as punctuation; letters and digits are
  // excluded in the same way.
  EXPECT_FALSE(xml_is_punct(' '));
  EXPECT_FALSE(xml_is_punct('a'));
  EXPECT_FALSE(xml_is_punct('5'));
  EXPECT_TRUE(xml_is_punct(215));  // the multiplication sign
  EXPECT_TRUE(xml_is_letter_or_digit('7'));
  EXPECT_TRUE(xml_is_letter_or_digit(223));
  EXPECT_TRUE(xml_is_hex_letter('c'));
  EXPECT_FALSE(xml_is_hex_letter('9'));
  // A caller's own class table is honoured.
  CharTable all_digits{};
  for (int i = 0; i < 256; ++i) all_digits[i] = kCharDigit;
  // 'x' is no digit in the built-in table, so the true result can only come from the table passed
  // in.
  EXPECT_TRUE(xml_is_digit('x', all_digits));
}

// The expected order drops the accent but keeps the case: 192 sorts as 'A' and 224 as 'a'. Bytes
// 215 and 247 lie among the letters but have no case partner, so they map to themselves.
struct MapCase {
  int from;
  int upper;
  int lower;
  int order;
};
constexpr MapCase kMapCases[] = {
    {'a', 'A', 'a', 'a'}, {'Z', 'Z', 'z', 'Z'}, {'5', '5', '5', '5'},   {138, 138, 154, 'S'},
    {140, 140, 156, 'C'}, {154, 154, 154, 's'}, {156, 140, 156, 'c'},   {159, 159, 255, 'Y'},
    {192, 192, 224, 'A'}, {198, 198, 230, 'A'}, {199, 199, 231, 'C'},   {208, 208, 240, 'D'},
    {215, 215, 215, 215}, {216, 216, 248, 'O'}, {222, 222, 254, 'P'},   {223, 223, 223, 'S'},
    {224, 192, 224, 'a'}, {231, 199, 231, 'c'}, {240, 208, 240, 'd'},   {247, 247, 247, 247},
    {248, 216, 248, 'o'}, {254, 222, 254, 'p'}, {255, 159, 255, 'y'},   {160, 160, 160, 160},
};

TEST(CharTablesTest, CaseAndOrderingTables) {
  for (const MapCase& c : kMapCases) {
    EXPECT_EQ(xml_to_upper(c.from), c.upper) << "byte " << c.from;
    EXPECT_EQ(xml_to_lower(c.from), c.lower) << "byte " << c.from;
    EXPECT_EQ(xml_order_table[c.from], c.order) << "byte " << c.from;
  }
  for (int i = 0; i < 256; ++i) EXPECT_EQ(xml_identity_table[i], i);
}

// The second argument admits hex letters in either case: 'b' gives 10 + 1 = 11 and 'F' gives 15.
// Without it 'b' is refused with -1, as 'g' is in both modes.
TEST(CharTablesTest, DigitValues) {
  EXPECT_EQ(xml_digit_value('7', false), 7);
  EXPECT_EQ(xml_digit_value('b', true), 11);
  EXPECT_EQ(xml_digit_value('F', true), 15);
  EXPECT_EQ(xml_digit_value('b', false), -1);
  EXPECT_EQ(xml_digit_value('g', false), -1);
  EXPECT_EQ(xml_digit_value('g', true), -1);
}

struct LocaleTest : ::testing::Test {
  // The name outlives a test, and the other locale tests count on starting from "C".
  void TearDown() override { set_locale_name("C"); }
};

TEST_F(LocaleTest, SetLocaleNameAnswersThePreviousName) {
  EXPECT_STREQ(set_locale_name("japanese"), "C");
  EXPECT_EQ(xml_max_char_length(), 2);
  // A null name only asks: the call after it still answers "japanese".
  EXPECT_STREQ(set_locale_name(nullptr), "japanese");
  EXPECT_STREQ(set_locale_name(""), "japanese");
  EXPECT_STREQ(set_locale_name("JAPANESE"), "japanese");
  // The name is compared with regard to case. "JAPANESE" is stored but does not select double-byte
  // characters, so the maximum length falls back to 1.
  EXPECT_EQ(xml_max_char_length(), 1);
  std::string long_name(100, 'n');
  set_locale_name(long_name.c_str());
  // Of the 100 characters, 63 are kept.
  EXPECT_EQ(std::string(set_locale_name(nullptr)), long_name.substr(0, 63));
}

TEST_F(LocaleTest, SingleByteLengths) {
  EXPECT_EQ(xml_char_length(nullptr, 5), 0);
  EXPECT_EQ(xml_char_length("", 5), 0);
  // In the "C" locale a byte pair that is one character in Shift-JIS counts as a single-byte
  // character.
  EXPECT_EQ(xml_char_length("\x82\xA0", 5), 1);
  // A limit of 0 leaves no byte to look at, which gives -1, not 0.
  EXPECT_EQ(xml_char_length("a", 0), -1);
}

TEST_F(LocaleTest, ShiftJisLengths) {
  set_locale_name("japanese");
  // The rows cover lead bytes (0x82, 0xE0 and 0xFC are taken; 0x80, 0xA0 and 0xFD are not), trail
  // bytes (0x40 and 0xFC fit, 0x7F and a blank do not) and the limit. A pair cut off by a limit of
  // 1 gives -1, and so does a lead byte followed by the terminator, even with limit 5.
  struct Case {
    const char* text;
    size_t limit;
    int length;
  } cases[] = {
      {"\x82\xA0", 2, 2}, {"\x85 ", 2, -1},    {"\xB1", 1, 1},      {"A", 1, 1},
      {"\x80", 1, -1},    {"\xA0", 1, -1},     {"\xFD\x40", 2, -1}, {"\xE0\x40", 2, 2},
      {"\xFC\xFC", 2, 2}, {"\x82\xA0", 1, -1}, {"\x82\x7F", 2, -1}, {"\x82", 5, -1},
      {"", 3, 0},         {"x", 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(xml_char_length(c.text, c.limit), c.length)
        << "first byte " << int(static_cast<unsigned char>(c.text[0])) << " limit " << c.limit;
}

}  // namespace
