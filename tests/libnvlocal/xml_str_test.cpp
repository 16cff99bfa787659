/*
 * Checks the byte-string functions on NUL-terminated text: table-driven comparison, search, case
 * mapping, bounded copying and heap texts. Comparison and search pass bytes through a folding
 * table, so one text may differ by byte yet match once accents or case are folded. A null text
 * compares and measures as empty. The last tests add hooks, which see a character before the
 * default handling and claim it by answering true.
 */
#include "libnvlocal/xml_str.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "libnvlocal/memory.h"

namespace {

// Reduces a comparison result to -1, 0 or 1, so the table below fixes the order of two texts and
// not the size of the difference.
int sign(int r) { return (r > 0) - (r < 0); }

TEST(XmlStrTest, CompareThroughTables) {
  struct Case {
    const char* a;
    // The accented rows separate the three orders. Byte C9 against 'E' (45) is greater only if
    // bytes compare as unsigned, hence identity 1. With accents folded the text equals "Ete", but
    // against "ETE" the lowercase t still sorts after T, giving 1 until case is folded too.
    const char* b;
    int identity;  // byte order
    int order;     // accents folded
    int nocase;    // accents and case folded
  } cases[] = {
      {"abc", "abc", 0, 0, 0},      {"ab", "abc", -1, -1, -1},      {"abc", "ab", 1, 1, 1},
      {"", "", 0, 0, 0},            {nullptr, "", 0, 0, 0},         {nullptr, "a", -1, -1, -1},
      {"\xC9t\xE9", "Ete", 1, 0, 0}, {"\xC9t\xE9", "ETE", 1, 1, 0}, {"abc", "ABD", 1, 1, -1},
      {"\x8A", "S", 1, 0, 0},
  };
  for (const Case& c : cases) {
    const char* a = c.a ? c.a : "(null)";
    EXPECT_EQ(sign(xmlstr_compare(c.a, c.b, xml_identity_table)), c.identity) << a << "/" << c.b;
    EXPECT_EQ(sign(ansi_compare(c.a, c.b)), c.order) << a << "/" << c.b;
    EXPECT_EQ(sign(ansi_compare_nocase(c.a, c.b)), c.nocase) << a << "/" << c.b;
  }
}

TEST(XmlStrTest, EqualityAndBoundedComparison) {
  EXPECT_TRUE(xmlstr_equal("x", "x"));
  EXPECT_FALSE(xmlstr_equal("x", "X"));
  EXPECT_TRUE(xmlstr_equal_nocase("caf\xE9", "CAF\xC9"));  // cp1252 letters fold too
  EXPECT_TRUE(ansi_equal_nocase_nullsafe(nullptr, ""));
  EXPECT_FALSE(ansi_equal_nocase(nullptr, "a"));
  // The first three bytes agree and the fourth differs, so the limit decides the result. A limit
  // past the end stops at the NUL, and a limit of 0 compares nothing and answers equal.
  EXPECT_EQ(xmlstr_ncompare("abcX", "abcY", 3), 0);
  EXPECT_LT(xmlstr_ncompare("abcX", "abcY", 4), 0);
  EXPECT_EQ(xmlstr_ncompare("ab", "ab", 10), 0);
  EXPECT_EQ(xmlstr_ncompare("a", "b", 0), 0);
  // Eleven characters end just before the '!', which therefore takes no part.
  EXPECT_EQ(ansi_ncompare_nocase("HELLO world", "hello WORLD!", 11), 0);
  EXPECT_TRUE(ansi_prefix_equal_nocase("Content-Type", "CONTENT"));
  // The second argument is the prefix: a text shorter than it fails, and an empty prefix matches.
  EXPECT_FALSE(ansi_prefix_equal_nocase("Con", "CONTENT"));
  EXPECT_TRUE(ansi_prefix_equal_nocase("anything", ""));
}

TEST(XmlStrTest, Searches) {
  const char* text = "one Two three two";
  // The exact search skips "Two" at offset 4 and finds the lowercase word at 14; the folding
  // search stops at 4.
  EXPECT_EQ(xmlstr_find(text, "two"), text + 14);
  EXPECT_EQ(xmlstr_find_nocase(text, "two"), text + 4);
  EXPECT_EQ(ansi_find_nocase(text, "THREE"), text + 8);
  EXPECT_EQ(xmlstr_find(text, ""), text);
  EXPECT_EQ(xmlstr_find(text, "four"), nullptr);
  EXPECT_EQ(xmlstr_find(nullptr, "x"), nullptr);
  EXPECT_EQ(xmlstr_find("ab", "abc"), nullptr);
  EXPECT_EQ(xmlstr_find_char(text, 't'), text + 8);
  EXPECT_EQ(xmlstr_find_char_nocase(text, 't'), text + 4);
  EXPECT_EQ(ansi_find_char_nocase(text, 'T'), text + 4);
  EXPECT_EQ(xmlstr_find_last_char(text, 'o'), text + 16);
  EXPECT_EQ(xmlstr_find_last_char(text, 'z'), nullptr);
  EXPECT_EQ(xmlstr_find_any(text, "wxyz"), text + 5);
  EXPECT_EQ(xmlstr_find_any(text, "W", xml_upper_table), text + 5);
  EXPECT_EQ(xmlstr_find_any(text, "#"), nullptr);
  // Counts the characters before the first match. With no match that is the whole length, where
  // xmlstr_find_any answers null instead.
  EXPECT_EQ(xmlstr_span_to_any(text, "h"), 9u);
  EXPECT_EQ(xmlstr_span_to_any(text, "#"), std::strlen(text));
  EXPECT_EQ(xmlstr_span_to_any(nullptr, "#"), 0u);
}

TEST(XmlStrTest, MapInPlace) {
  char text[] = "Gr\xFC\xDF \xFF";
  ansi_upper_in_place(text);
  EXPECT_STREQ(text, "GR\xDC\xDF \x9F");  // sharp s stays; y diaeresis -> 159
  ansi_lower_in_place(text);
  EXPECT_STREQ(text, "gr\xFC\xDF \xFF");
  xmlstr_map(nullptr, xml_upper_table);  // harmless
}

TEST(XmlStrTest, CopiesAreBoundedAndAnswerTheNul) {
  char buffer[8];
  char* end = xmlstr_copy(buffer, sizeof buffer, "abc");
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(end, buffer + 3);
  // Eight bytes hold seven characters and the NUL. After "abc" there is room for four more, so
  // "defg" goes in and the rest is dropped.
  end = xmlstr_append(buffer, sizeof buffer, "defghij");
  EXPECT_STREQ(buffer, "abcdefg");  // cut to the room
  EXPECT_EQ(end, buffer + 7);
  EXPECT_EQ(xmlstr_append(buffer, sizeof buffer, "more"), buffer + 7);
  // This call takes a character count, not a buffer size, and still writes a NUL: a count of 2
  // needs three bytes.
  end = xmlstr_ncopy(buffer, "xyz", 2);
  EXPECT_STREQ(buffer, "xy");
  EXPECT_EQ(end, buffer + 2);
  EXPECT_EQ(xmlstr_copy(buffer, 0, "ignored"), buffer);
  xmlstr_copy(buffer, sizeof buffer, nullptr);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(xmlstr_length("four"), 4u);
  EXPECT_EQ(xmlstr_length(nullptr), 0u);
  // Unlike the length, the count includes the NUL: 4 + 1.
  EXPECT_EQ(xmlstr_count("four"), 5u);
}

TEST(XmlStrTest, HeapTexts) {
  char* block = xmlstr_alloc(0);
  ASSERT_NE(block, nullptr);
  EXPECT_STREQ(block, "");
  std::memset(block, 'x', 3);  // at least three bytes
  xmlstr_free(block);
  EXPECT_EQ(xmlstr_alloc(SIZE_MAX), nullptr);

  char* slot = xmlstr_dup(nullptr);
  EXPECT_STREQ(slot, "");
  EXPECT_TRUE(xmlstr_replace(&slot, "first"));
  EXPECT_STREQ(slot, "first");
  const char* same = slot;
  EXPECT_TRUE(xmlstr_replace(&slot, slot));  // its own text: nothing happens
  EXPECT_EQ(slot, same);
  // The source lies inside the block being replaced, so its bytes must be copied before that block
  // is released.
  EXPECT_TRUE(xmlstr_replace(&slot, slot + 2));  // a part of its own text
  EXPECT_STREQ(slot, "rst");
  set_local_alloc_failure(1);
  // A failed replacement does not keep the old text: the slot becomes null, and the next call must
  // accept a null slot.
  EXPECT_FALSE(xmlstr_replace(&slot, "lost"));
  set_local_alloc_failure(0);
  EXPECT_EQ(slot, nullptr);
  xmlstr_replace(&slot, "again");
  xmlstr_clear(&slot);
  EXPECT_EQ(slot, nullptr);
}

// Writes "&amp;" for "&", as the XML classes do.
struct AmpersandHook : XmlStrHook {
  // Writes at most step.n bytes, the room left without the NUL, and moves both the output and the
  // input on. In the five-byte buffer below, 'a' leaves 3 of 4 characters, so "&am" is written.
  bool copy(XmlStrStep& step) override {
    if (*step.a != '&') return false;
    size_t n = std::min<size_t>(step.n, 5);
    std::memcpy(step.out, "&amp;", n);
    step.out += n;
    step.n -= n;
    ++step.a;
    return true;
  }
  // Must add the same five characters that copy writes, or a buffer sized by the count would be
  // wrong: "a&b" gives 1 + 5 + 1 and the NUL, 8.
  bool count(XmlStrStep& step) override {
    if (*step.a != '&') return false;
    step.n += 5;
    ++step.a;
    return true;
  }
};

// Ends a comparison at the first digit in either text.
struct StopAtDigit : XmlStrHook {
  // Setting done ends the comparison with the result given here, so "ab1x" and "ab2y" come out
  // equal at their third character.
  bool compare(XmlStrStep& step, const unsigned char*, const unsigned char*) override {
    if (!xml_is_digit(*step.a) && !xml_is_digit(*step.b)) return false;
    step.result = 0;
    step.done = true;
    return true;
  }
};

TEST(XmlStrTest, HooksHandleCharactersFirst) {
  AmpersandHook amp;
  EXPECT_EQ(xmlstr_count("a&b", &amp), 8u);
  char buffer[16];
  char* end = xmlstr_copy(buffer, sizeof buffer, "a&b", &amp);
  EXPECT_STREQ(buffer, "a&amp;b");
  EXPECT_EQ(end, buffer + 7);
  char tight[5];
  xmlstr_copy(tight, sizeof tight, "a&b", &amp);  // the hook keeps to the room
  EXPECT_STREQ(tight, "a&am");

  StopAtDigit stop;
  EXPECT_EQ(xmlstr_compare("ab1x", "ab2y", xml_identity_table, &stop), 0);
  EXPECT_NE(xmlstr_compare("ab1x", "ab2y", xml_identity_table), 0);

  XmlStrHook base;  // answers false everywhere
  const char* text = "abc";
  EXPECT_EQ(xmlstr_find(text, "c", &base), text + 2);
  EXPECT_EQ(xmlstr_length("abc", &base), 3u);
}

}  // namespace
