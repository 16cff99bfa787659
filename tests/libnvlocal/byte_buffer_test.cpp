/*
 * Checks the byte buffer, the span it takes its input from and the seconds and milliseconds pair.
 * A span only points at bytes owned elsewhere, while the buffer keeps its own copy in a block that
 * grows through an overridable call. The editing cases run from one table, and the storage tests
 * show that a good read replaces the contents while a refused one leaves them alone. Failed growth
 * is tried both inside a catch frame and without one, as the two end differently.
 */
#include "libnvlocal/byte_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "libnvlocal/byte_span.h"
#include "libnvlocal/file_stream.h"
#include "libnvlocal/memory.h"
#include "libnvlocal/sec_ms.h"
#include "stream_test_util.h"

using namespace stream_test;

namespace {

struct ByteBufferTest : FailureStateGuard {};

std::string contents(const ByteBuffer& b) {
  return std::string(reinterpret_cast<const char*>(b.data()), b.length());
}

// The span points into the string, so the string must outlive it and must not be resized
// meanwhile.
ByteSpan span_of(std::string& s) { return ByteSpan(s.data(), static_cast<uint32_t>(s.size())); }

// Taken by value because a span needs writable bytes. The text is gone on return, so the buffer
// must have copied it.
void fill(ByteBuffer& b, std::string text) { b.appendSpan(span_of(text)); }

TEST_F(ByteBufferTest, AppendTextAndStoredForm) {
  ByteBuffer b;
  EXPECT_EQ(b.length(), 0u);
  EXPECT_EQ(b.blockSize(), 0u);
  b.appendSpan(ByteSpan::fromText("abc"));
  // fromText counts the closing zero: 3 + 1 = 4.
  EXPECT_EQ(b.length(), 4u);
  EXPECT_EQ(b.capacity(), 4u);
  Bytes bytes = written_bytes("buffer.bin", [&](ObjectStream& s) {
    EXPECT_EQ(b.streamSize(s), 8u);
    b.write(s);
  });
  EXPECT_EQ(bytes, (Bytes{4, 0, 0, 0, 'a', 'b', 'c', 0}));
}

TEST_F(ByteBufferTest, ReadReplacesTheOldContents) {
  std::string path = scratch_path("buffer_read.bin");
  write_file(path, std::string("\x02\0\0\0xy", 6));
  ByteBuffer b;
  fill(b, "long old contents");
  FileStream in(path.c_str(), ObjectStream::ReadBinary);
  b.read(in);
  EXPECT_EQ(contents(b), "xy");
}

TEST_F(ByteBufferTest, ReadRefusesALengthBeyondTheFile) {
  std::string path = scratch_path("buffer_bad.bin");
  // Split so that the hex escape does not swallow the letters. The length is checked against what
  // the file still holds before the old contents are given up.
  write_file(path, std::string("\xff\xff\xff\x7f" "ab", 6));
  ByteBuffer b;
  fill(b, "kept");
  FileStream in(path.c_str(), ObjectStream::ReadBinary);
  bool completed = catch_frame([&] { b.read(in); }, [] { set_pending_failure(nullptr); });
  EXPECT_FALSE(completed);
  EXPECT_EQ(contents(b), "kept");
}

struct EditCase {
  const char* name;
  const char* before;
  // A plain function pointer, so the edits in the table cannot capture and make their own strings.
  void (*edit)(ByteBuffer&);
  // A std::string, since an expected result may contain zero bytes.
  std::string after;
};

// removeBytes takes a position and a count, and cuts the count at the end; erase and replace take
// a start and an exclusive end. moveBytes(3, 1, 5) carries the bytes from 3 up to 5, "de", to
// position 1. insertZeros takes the count first, then the position.
const EditCase kEdits[] = {
    {"remove past the end", "abcd", [](ByteBuffer& b) { b.removeBytes(2, 5); }, "ab"},
    {"remove inside", "abcdef", [](ByteBuffer& b) { b.removeBytes(1, 2); }, "adef"},
    {"erase empty range", "abc", [](ByteBuffer& b) { b.erase(2, 2); }, "abc"},
    {"truncate", "abcdef", [](ByteBuffer& b) { b.truncate(3); }, "abc"},
    {"move bytes", "abcdef", [](ByteBuffer& b) { b.moveBytes(3, 1, 5); }, "adebcf"},
    {"replace growing", "abcd",
     [](ByteBuffer& b) {
       std::string s = "XYZ";
       b.replace(1, 2, span_of(s));
     },
     "aXYZcd"},
    {"replace shrinking", "abcd",
     [](ByteBuffer& b) {
       std::string s = "X";
       b.replace(1, 4, span_of(s));
     },
     "aX"},
    {"replace same size", "abcd",
     [](ByteBuffer& b) {
       std::string s = "XY";
       b.replace(1, 3, span_of(s));
     },
     "aXYd"},
    {"insert at front", "cd",
     [](ByteBuffer& b) {
       std::string s = "ab";
       b.insertSpan(span_of(s), 0);
     },
     "abcd"},
    {"insert zeros", "ab", [](ByteBuffer& b) { b.insertZeros(2, 1); }, std::string("a\0\0b", 4)},
};

TEST_F(ByteBufferTest, EditingCases) {
  for (const EditCase& c : kEdits) {
    ByteBuffer b;
    fill(b, c.before);
    c.edit(b);
    EXPECT_EQ(contents(b), c.after) << c.name;
  }
}

TEST_F(ByteBufferTest, CapacityOperations) {
  ByteBuffer none;
  // Without a block there is nothing to resize, so the request is ignored and no block is made.
  EXPECT_EQ(none.setCapacity(10), 0u);
  EXPECT_EQ(none.block(), nullptr);

  ByteBuffer b(16);
  EXPECT_EQ(b.capacity(), 16u);
  // The block is four bytes larger than the capacity: 16 + 4 = 20.
  EXPECT_EQ(b.blockSize(), 20u);
  fill(b, "abcd");
  EXPECT_EQ(b.spare(), 12u);
  EXPECT_EQ(b.releaseSpare(), 12u);
  EXPECT_EQ(b.capacity(), 4u);
  // A capacity below the length cuts the contents as well.
  b.setCapacity(2);
  EXPECT_EQ(contents(b), "ab");
  EXPECT_TRUE(b.inRange(1));
  EXPECT_FALSE(b.inRange(2));
}

TEST_F(ByteBufferTest, CopyAndWrap) {
  ByteBuffer b;
  fill(b, "hello");
  ByteBuffer copy(b);
  EXPECT_EQ(contents(copy), "hello");
  EXPECT_NE(copy.data(), b.data());
  std::unique_ptr<ObjectBase> cloned(b.clone());
  EXPECT_EQ(contents(*static_cast<ByteBuffer*>(cloned.get())), "hello");

  auto block = static_cast<unsigned char*>(local_alloc(12));
  std::memset(block, 0x55, 12);
  ByteBuffer wrapped;
  wrapped.wrap(12, block);
  // The filling of 0x55 must not be taken for a length: a wrapped block starts empty, with 12 - 4
  // = 8 bytes of room.
  EXPECT_EQ(wrapped.length(), 0u);
  EXPECT_EQ(wrapped.capacity(), 8u);
}

TEST_F(ByteBufferTest, FailedGrowthKeepsTheData) {
  struct Starved : ByteBuffer {
    // Returning 0 is how a failed allocation is reported, so switching starve on makes the next
    // growth fail without using up memory.
    uint32_t reallocBlock(unsigned char** place, uint32_t old_size, uint32_t new_size) override {
      if (starve) return 0;
      return ByteBuffer::reallocBlock(place, old_size, new_size);
    }
    bool starve = false;
  } b;
  fill(b, "abc");
  // Leaves no free room, so the next append is forced to grow.
  b.releaseSpare();
  b.starve = true;
  bool completed = catch_frame([&] { fill(b, "more"); },
                               [&] {
                                 EXPECT_EQ(current_failure()->kind(), AppFail::OutOfMemory);
                                 set_pending_failure(nullptr);
                               });
  EXPECT_FALSE(completed);
  EXPECT_EQ(contents(b), "abc");
  // With no frame the failure stays pending and the call returns.
  fill(b, "more");
  EXPECT_TRUE(failure_pending());
  EXPECT_EQ(contents(b), "abc");
}

// ByteSpan ------------------------------------------------------------------

TEST_F(ByteBufferTest, SpanRotation) {
  std::string s = "abcdef";
  // The first two bytes go to the end and the rest moves to the front.
  span_of(s).rotate(2);
  EXPECT_EQ(s, "cdefab");
  s = "abcdef";
  span_of(s).rotate(5);
  EXPECT_EQ(s, "fabcde");
  // Long rotations go in 64-byte pieces from whichever side is shorter.
  for (uint32_t k : {1u, 50u, 64u, 65u, 100u, 150u, 199u}) {
    std::string long_text(200, ' ');
    // All 200 values differ, so a single misplaced byte is noticed.
    for (size_t i = 0; i < long_text.size(); ++i) long_text[i] = static_cast<char>(i);
    std::string want = long_text.substr(k) + long_text.substr(0, k);
    span_of(long_text).rotate(k);
    EXPECT_EQ(long_text, want) << k;
  }
}

TEST_F(ByteBufferTest, SpanViews) {
  // Null gives an empty span, whereas an empty text still has its closing zero.
  EXPECT_EQ(ByteSpan::fromText(nullptr).length(), 0u);
  EXPECT_EQ(ByteSpan::fromText("").length(), 1u);
  std::string s = "abcdef";
  ByteSpan all = span_of(s);
  EXPECT_EQ(all.fromOffset(2).length(), 4u);
  EXPECT_EQ(*all.range(1, 3).pointer(), 'b');
  // The shorter side sets the amount, so three of the four bytes are copied. Source and target
  // share byte 2, which must be read before it is overwritten.
  all.range(0, 3).copyFrom(all.range(2, 6));  // overlapping, shorter target
  EXPECT_EQ(s, "cdedef");
  all.range(4, 6).fill('z');
  EXPECT_EQ(s, "cdedzz");
}

// SecMs ---------------------------------------------------------------------

TEST_F(ByteBufferTest, TimePairNormalisesAndBorrows) {
  // 2500 ms carry over as 2 s and 500 ms.
  SecMs t(5, 2500);
  EXPECT_EQ(t.seconds(), 7);
  EXPECT_EQ(t.milliseconds(), 500u);
  // 100 is less than 900, so a second is borrowed: 6 s 1100 ms less 5 s 900 ms leaves 1 s 200 ms.
  SecMs d = SecMs(7, 100).difference(SecMs(5, 900));
  EXPECT_EQ(d.seconds(), 1);
  EXPECT_EQ(d.milliseconds(), 200u);
  // 600 + 700 = 1300 ms, which carries one second into 1 + 2.
  SecMs sum = SecMs(1, 600).sum(SecMs(2, 700));
  EXPECT_EQ(sum.seconds(), 4);
  EXPECT_EQ(sum.milliseconds(), 300u);
  EXPECT_TRUE(SecMs(1, 999).lessThanMs(2000));
  // The comparison is strict: 2 s is exactly 2000 ms and so not less.
  EXPECT_FALSE(SecMs(2, 0).lessThanMs(2000));
}

}  // namespace
