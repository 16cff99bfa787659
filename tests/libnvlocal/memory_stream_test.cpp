/*
 * Checks the stream that keeps its data in a memory block: how the block grows, where the NUL
 * goes, and what reads deliver at the end. Writing and reading share one position, so a test that
 * wants its data back calls rewind() first. Text and single chars are stored, while numbers and
 * objects are accepted and dropped.
 */
#include "libnvlocal/memory_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "libnvlocal/persistent_object.h"
#include "stream_test_util.h"

using namespace stream_test;

namespace {

struct MemoryStreamTest : FailureStateGuard {};

TEST_F(MemoryStreamTest, GrowsExactlyAndEndsInNul) {
  MemoryStream s(0);
  EXPECT_STREQ(s.data(), "");
  s.putString("abc");
  EXPECT_EQ(s.length(), 3u);
  // Growth is exact: three characters and the NUL take 4 bytes, and two more characters make it 6.
  EXPECT_EQ(s.capacity(), 4u);
  EXPECT_EQ(std::memcmp(s.data(), "abc", 4), 0);
  s.putString("de");
  EXPECT_EQ(s.capacity(), 6u);
  EXPECT_STREQ(s.data(), "abcde");
}

TEST_F(MemoryStreamTest, WritingInTheMiddleKeepsTheLengthButEndsTheText) {
  MemoryStream s(16);
  s.putString("abc");
  s.seek(1);
  // Each write puts a NUL behind itself. Here 'X' lands on 'b' and the NUL on 'c', yet the length
  // stays 3 because the write ended before it.
  s.put('X');
  EXPECT_EQ(s.length(), 3u);
  EXPECT_EQ(std::string(s.data(), 3), std::string("aX\0", 3));
  EXPECT_STREQ(s.data(), "aX");
}

TEST_F(MemoryStreamTest, ArrayReadDeliversWhatIsLeftAndANul) {
  MemoryStream s(0);
  s.putString("abc");
  s.rewind();
  char buffer[10];
  std::memset(buffer, 'x', sizeof buffer);
  // Ten bytes are asked for and three are left, so the NUL goes to index 3 and index 4 keeps its
  // 'x'.
  s.getArray(buffer, 10);
  EXPECT_EQ(std::string(buffer, 5), std::string("abc\0x", 5));
  EXPECT_TRUE(s.atEnd());
  // A full read writes nothing past the count.
  s.rewind();
  char exact[4] = {'x', 'x', 'x', 'y'};
  s.getArray(exact, 3);
  EXPECT_EQ(std::string(exact, 4), "abcy");
}

TEST_F(MemoryStreamTest, EndOfDataGives255ForCharAndZeroForUnsignedChar) {
  MemoryStream s(0);
  s.putString("a");
  char c = 0;
  unsigned char u = 9;
  // There was no rewind, so the position is behind the 'a' and both reads find no data.
  s.get(&c).get(&u);
  EXPECT_EQ(static_cast<unsigned char>(c), 255);
  EXPECT_EQ(u, 0);
  s.rewind();
  s.get(&u);
  EXPECT_EQ(u, 'a');
}

TEST_F(MemoryStreamTest, SeekStopsAtTheLength) {
  MemoryStream s(0);
  s.putString("abcdef");
  s.seek(100);
  EXPECT_EQ(s.tell(), 6);
  s.seekRelative(-10);
  EXPECT_EQ(s.tell(), 0);
  s.seekEnd();
  EXPECT_TRUE(s.atEnd());
  EXPECT_EQ(s.size(), 6);
  EXPECT_EQ(s.remaining(), 0);
}

struct Writes : PersistentObject {
  // Would leave a '!' in the stream if it were called with it, so a length of 0 shows the object
  // was not written.
  ObjectStream& write(ObjectStream& s) override { return s.put('!'); }
};

TEST_F(MemoryStreamTest, NumbersAndObjectsAreNotStored) {
  MemoryStream s(0);
  Writes object;
  s.put(42).put(static_cast<unsigned char>(1)).put(2.0).putObject(object).putNewObject(&object);
  EXPECT_EQ(s.length(), 0u);
  int value = 5;
  s.get(&value);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(s.getNewObject(), nullptr);
}

TEST_F(MemoryStreamTest, ResetKeepsTheBlockOrHasNone) {
  MemoryStream empty(0);
  empty.reset();
  EXPECT_EQ(empty.length(), 0u);
  EXPECT_EQ(empty.capacity(), 0u);
  MemoryStream s(0);
  s.putString("hello");
  s.reset();
  EXPECT_EQ(s.length(), 0u);
  EXPECT_EQ(s.capacity(), 6u);
  EXPECT_STREQ(s.data(), "");
}

TEST_F(MemoryStreamTest, StringsReadStopAtNulOrEnd) {
  MemoryStream s(0);
  s.putString("one");
  // putString stores no terminator of its own. Without this byte the first getString would run on
  // into "two".
  s.put('\0');
  s.putString("two");
  s.rewind();
  char a[8], b[8], c[8];
  s.getString(a, sizeof a).getString(b, sizeof b).getString(c, sizeof c);
  EXPECT_STREQ(a, "one");
  EXPECT_STREQ(b, "two");
  EXPECT_STREQ(c, "");
}

}  // namespace
