#include "document/tree/counted_string.h"

#include <gtest/gtest.h>

#include <string>

#include "libnvlocal/memory.h"

namespace {
std::string str(const CountedString& s) { return std::string(s.data(), s.length()); }

TEST(CountedStringTest, EditsClampAndKeepTheTerminator) {
  CountedString s("0123456789");
  s.insert(99, "ab", 2);  // beyond the length: appends
  EXPECT_EQ(str(s), "0123456789ab");
  s.erase(5, 2);  // first clamped to last: nothing
  EXPECT_EQ(str(s), "0123456789ab");
  s.erase(2, 4);
  EXPECT_EQ(str(s), "01456789ab");
  s.replace(0, 2, "xyz", 3);
  EXPECT_EQ(str(s), "xyz456789ab");
  s.replace(0, 3, "q", 1);
  EXPECT_EQ(str(s), "q456789ab");
  s.insert(1, s.data() + 5, 3);  // bytes from inside the string
  EXPECT_EQ(str(s), "q89a456789ab");
  EXPECT_EQ(s.data()[s.length()], '\0');
  EXPECT_LT(s.length(), s.capacity());
}

TEST(CountedStringTest, CapacityFollowsTheGranularity) {
  CountedString f = CountedString::filled('x', 1024);
  EXPECT_EQ(f.length(), 1087u);
  EXPECT_EQ(f.capacity(), 1088u);
  CountedString c = CountedString::withCapacity(0);
  EXPECT_EQ(c.capacity(), 1u);
  EXPECT_EQ(c.length(), 0u);
  uint32_t g = counted_string_growth();
  counted_string_grow_growth();
  EXPECT_EQ(counted_string_growth(), 2 * g);
  counted_string_shrink_growth();
  EXPECT_EQ(counted_string_growth(), g);
}

// A text that grows a byte at a time (a parent taking one placeholder per
// child while a page is read) keeps the granularity's capacity, but its
// block is moved a few dozen times on the way to a megabyte, not at every
// growth step: fewer than 200 allocations, where every step would take
// 16,000.
TEST(CountedStringTest, ATextGrowingByteByByteIsNotMovedAtEveryStep) {
  CountedString s;
  set_local_alloc_failure(200);
  for (int i = 0; i < (1 << 20); ++i) s.append(i % 2 ? "x" : "y", 1);
  const bool fired = local_alloc_failure_fired();
  set_local_alloc_failure(0);
  EXPECT_FALSE(fired);
  ASSERT_EQ(s.length(), 1u << 20);
  EXPECT_EQ(s.capacity(), (1u << 20) + counted_string_growth());
  EXPECT_EQ(s.data()[12345], 'x');
  EXPECT_EQ(s.data()[s.length()], '\0');
}

// Most texts of a page are a few bytes (a word in bold, a table cell, a
// list item and its bullet's placeholder): up to 15 bytes and the
// terminator they stay inside the string whatever the growth step, with
// no block of their own; one byte more takes them to the heap, and there
// they keep their block as they shrink, so that putting the bytes back
// needs no memory.
TEST(CountedStringTest, ShortTextsTakeNoBlockOfTheirOwn) {
  set_local_alloc_failure(1);  // the first allocation would fail
  CountedString s("first item");
  s.insert(0, "*", 1);  // an opening affix's placeholder
  s.append("!!!!", 4);
  const bool fired = local_alloc_failure_fired();
  set_local_alloc_failure(0);
  EXPECT_FALSE(fired);
  EXPECT_EQ(str(s), "*first item!!!!");
  EXPECT_EQ(s.capacity(), 16u);
  s.append("?", 1);
  EXPECT_EQ(str(s), "*first item!!!!?");
  EXPECT_GT(s.capacity(), 16u);
  const uint32_t onHeap = s.capacity();
  s.erase(0, 1);
  EXPECT_EQ(str(s), "first item!!!!?");
  EXPECT_EQ(s.capacity(), onHeap);
  set_local_alloc_failure(1);
  s.insert(0, "*", 1);  // the erased byte back in the same block
  const bool refilled = local_alloc_failure_fired();
  set_local_alloc_failure(0);
  EXPECT_FALSE(refilled);
  EXPECT_EQ(str(s), "*first item!!!!?");
}

// Capacities up to 16 bytes live inside the string, larger ones on the
// heap: texts keep their bytes across every move between the two.
TEST(CountedStringTest, ShortAndLongTextsKeepTheirBytesAcrossMoves) {
  uint32_t g = counted_string_growth();
  while (counted_string_growth() > 16) counted_string_shrink_growth();
  const std::string longText(40, 'x');
  CountedString s("ab");
  EXPECT_EQ(s.capacity(), 16u);
  s.insert(1, longText.data(), 40);  // out to the heap
  EXPECT_EQ(str(s), "a" + longText + "b");
  s.erase(1, 41);  // back inside
  EXPECT_EQ(str(s), "ab");
  EXPECT_EQ(s.capacity(), 16u);
  s.insert(1, s.data(), 2);  // bytes from inside the string itself
  EXPECT_EQ(str(s), "aabb");

  struct Pair {
    const char* name;
    std::string a, b;
  };
  const Pair pairs[] = {{"short and short", "abc", "de"},
                        {"short and long", "abc", longText},
                        {"long and short", longText, "de"},
                        {"long and long", longText, longText + "y"}};
  for (const Pair& p : pairs) {
    CountedString a(p.a.data(), static_cast<uint32_t>(p.a.size()));
    CountedString b(p.b.data(), static_cast<uint32_t>(p.b.size()));
    a.swap(b);
    EXPECT_EQ(str(a), p.b) << p.name;
    EXPECT_EQ(str(b), p.a) << p.name;
    EXPECT_EQ(a.data()[a.length()], '\0') << p.name;
    EXPECT_EQ(b.data()[b.length()], '\0') << p.name;
    a.takeFrom(b);
    EXPECT_EQ(str(a), p.a) << p.name;
    EXPECT_STREQ(b.data(), "") << p.name;
    CountedString copy(a);
    EXPECT_EQ(str(copy), p.a) << p.name;
  }
  EXPECT_EQ(CountedString::withCapacity(16).capacity(), 16u);
  EXPECT_EQ(CountedString::withCapacity(17).capacity(), 17u);
  while (counted_string_growth() < g) counted_string_grow_growth();
}

TEST(CountedStringTest, TakeSwapAndTrim) {
  CountedString a("abc");
  CountedString b(std::string("xy\0\0", 4).data(), 4);
  b.trimTrailingNuls();
  EXPECT_EQ(str(b), "xy");
  a.swap(b);
  EXPECT_EQ(str(a), "xy");
  EXPECT_EQ(str(b), "abc");
  a.takeFrom(b);
  EXPECT_EQ(str(a), "abc");
  EXPECT_EQ(str(b), "");
  EXPECT_STREQ(b.data(), "");
}
}  // namespace
