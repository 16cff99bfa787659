/*
 * Checks the small storage types: a character set, a bit array that grows as needed, a timestamp
 * and an item of kind, text and value. The bit array is followed through its change from inline
 * storage to the heap and back, where old bits must survive and dropped ones must not return. The
 * stored types are written to scratch files, compared byte by byte and read back, and damaged
 * input shows which fields a read keeps and which it refuses.
 */
#include <gtest/gtest.h>

#include <string>

#include "libnvlocal/bit_array.h"
#include "libnvlocal/character_set.h"
#include "libnvlocal/file_stream.h"
#include "libnvlocal/kind_string_item.h"
#include "libnvlocal/timestamped_object.h"
#include "stream_test_util.h"

using namespace stream_test;

namespace {

struct BitsAndRecordsTest : FailureStateGuard {};

TEST_F(BitsAndRecordsTest, CharacterSetCountsMembersOnce) {
  CharacterSet set;
  set.add('a');
  // Adding a member twice or removing one that is absent must not change the count, so both look
  // at the bit first.
  set.add('a');
  set.add(255);
  EXPECT_EQ(set.count(), 2);
  EXPECT_TRUE(set.contains('a'));
  EXPECT_TRUE(set.contains(255));
  // The set keeps one bit per character, lowest first: 'a' is 97, so it sits in byte 12 as bit 1,
  // value 2.
  EXPECT_EQ(set.byteAt('a' / 8), 1 << ('a' % 8));
  set.remove('b');
  EXPECT_EQ(set.count(), 2);
  set.remove('a');
  EXPECT_EQ(set.count(), 1);
  EXPECT_FALSE(set.contains('a'));
  CharacterSet copy;
  copy.copyFrom(set);
  EXPECT_TRUE(copy.contains(255));
  copy.clearBits();
  EXPECT_FALSE(copy.contains(255));
}

// Writes the lowest bit first, up to the highest index; an empty array has -1 there and gives an
// empty text.
std::string bits(const BitArray& b) {
  std::string s;
  for (int32_t i = 0; i <= b.highest(); ++i) s += b.test(i) ? '1' : '0';
  return s;
}

TEST_F(BitsAndRecordsTest, BitArrayMovesFromInlineToHeapAndBack) {
  BitArray b;
  EXPECT_EQ(b.highest(), -1);
  b.set(5);
  EXPECT_TRUE(b.isInline());
  EXPECT_EQ(bits(b), "000001");
  b.set(0);
  // Index 40 does not fit the 32 inline bits, so the word moves to the heap and bits 0 and 5 have
  // to move with it.
  b.set(40);
  EXPECT_FALSE(b.isInline());
  EXPECT_EQ(b.highest(), 40);
  EXPECT_TRUE(b.test(0));
  EXPECT_FALSE(b.test(32));
  EXPECT_TRUE(b.test(5));
  b.set(32);
  EXPECT_TRUE(b.test(32));
  EXPECT_TRUE(b.test(0));
  EXPECT_FALSE(b.test(41));
  EXPECT_EQ(b.highest(), 40);  // testing never grows
  uint32_t* word = nullptr;
  uint32_t mask = 0;
  b.locate(33, &word, &mask);
  // 33 is bit 1 of the second word, hence the mask 1 << 1 = 2.
  EXPECT_EQ(mask, 2u);
  // 31 is the last index that fits inline, so this brings the array back from the heap.
  b.setHighest(31);
  EXPECT_TRUE(b.isInline());
  EXPECT_TRUE(b.test(0) && b.test(5));
  b.set(63);  // bits 32 to 62 come back clear
  EXPECT_FALSE(b.test(32));
  EXPECT_FALSE(b.test(40));
}

TEST_F(BitsAndRecordsTest, ShrinkingForgetsTheBitsAboveTheHighest) {
  BitArray b;
  for (int i = 0; i < 8; ++i) b.set(i);
  b.setHighest(2);
  // Growing past the cut must show zeros at 3 to 6, although those bits were set before the
  // shrink.
  b.set(7);
  EXPECT_EQ(bits(b), "11100001");
}

TEST_F(BitsAndRecordsTest, InsertAndRemoveShiftBits) {
  BitArray b;
  b.set(0);
  b.set(2);  // 1 0 1
  // Removing a bit moves all higher ones down by one and lowers the highest index: 101 becomes 01.
  b.removeAt(0);
  EXPECT_EQ(bits(b), "01");
  EXPECT_EQ(b.highest(), 1);
  b.insertSet(0);
  EXPECT_EQ(bits(b), "101");
  // Position 5 lies beyond the end, so nothing shifts and the gap at 3 and 4 fills with zeros.
  b.insertSet(5);
  EXPECT_EQ(bits(b), "101001");
  BitArray one;
  one.set(0);
  one.removeAt(0);
  EXPECT_EQ(one.highest(), -1);
  EXPECT_FALSE(one.test(0));
  // Shifting across the word boundary.
  BitArray wide;
  wide.set(31);
  wide.set(33);
  // Bit 31 has to carry over into the second word as 32, and 33 becomes 34.
  wide.insertSet(0);
  EXPECT_TRUE(wide.test(32) && wide.test(34) && wide.test(0));
  EXPECT_FALSE(wide.test(31) || wide.test(33));
  wide.removeAt(0);
  // The first removal undoes the insert; the second drops the clear bit 0, so 31 and 33 become 30
  // and 32.
  wide.removeAt(0);
  EXPECT_TRUE(wide.test(30) && wide.test(32));
  EXPECT_EQ(wide.highest(), 32);
  wide.unset(32);
  EXPECT_FALSE(wide.test(32));
  wide.clear();
  EXPECT_EQ(wide.highest(), -1);
}

TEST_F(BitsAndRecordsTest, TimestampedObjectTakesTenBytes) {
  TimestampedObject stamp;
  stamp.setCreated(0x01020304);
  Bytes bytes = written_bytes("stamp.bin", [&](ObjectStream& s) {
    EXPECT_EQ(stamp.streamSize(s), 10u);
    stamp.write(s);
  });
  // The time is stored low byte first in four bytes, followed by six zero bytes.
  EXPECT_EQ(bytes, (Bytes{4, 3, 2, 1, 0, 0, 0, 0, 0, 0}));
  TimestampedObject back;
  FileStream in(scratch_path("stamp.bin").c_str(), ObjectStream::ReadBinary);
  back.read(in);
  EXPECT_EQ(back.created(), 0x01020304u);
  EXPECT_TRUE(in.atEnd());
  TimestampedObject copy(back);
  EXPECT_EQ(copy.created(), back.created());
}

TEST_F(BitsAndRecordsTest, KindStringItemStoredForms) {
  KindStringItem item;
  EXPECT_EQ(item.kind(), 1);
  EXPECT_EQ(item.text(), nullptr);
  EXPECT_EQ(item.value(), 0xFFFF);
  Bytes empty = written_bytes("item0.bin", [&](ObjectStream& s) {
    EXPECT_EQ(item.streamSize(s), 10u);
    item.write(s);
  });
  // Four bytes of kind, four of length and two of value. A null text has length 0 and no closing
  // zero.
  EXPECT_EQ(empty, (Bytes{1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF}));

  item.setKind(6);
  item.setText("abc");
  item.setValue(0x1234);
  Bytes full = written_bytes("item3.bin", [&](ObjectStream& s) {
    EXPECT_EQ(item.streamSize(s), 14u);
    item.write(s);
  });
  // The length counts 3 characters, yet the closing zero is stored too, which makes 4 + 4 + 4 + 2
  // = 14.
  EXPECT_EQ(full, (Bytes{6, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c', 0, 0x34, 0x12}));

  KindStringItem back;
  back.setText("old");
  FileStream in(scratch_path("item3.bin").c_str(), ObjectStream::ReadBinary);
  back.read(in);
  EXPECT_EQ(back.kind(), 6);
  EXPECT_STREQ(back.text(), "abc");
  EXPECT_EQ(back.value(), 0x1234);
}

TEST_F(BitsAndRecordsTest, KindStringItemReadKeepsKindOutsideRangeAndRefusesHugeLengths) {
  std::string path = scratch_path("item_bad.bin");
  write_file(path, std::string("\x09\0\0\0\0\0\0\0\x05\0", 10));
  KindStringItem item;
  item.setKind(3);
  {
    // Has its own block so that the stream is gone before the file is written anew.
    FileStream in(path.c_str(), ObjectStream::ReadBinary);
    item.read(in);
  }
  // Kind 9 is out of range and ignored, but the fields after it are still read, so the value
  // becomes 5.
  EXPECT_EQ(item.kind(), 3);
  EXPECT_EQ(item.value(), 5);

  // The literal is split because a hex escape would otherwise take in the letters "ab" as further
  // digits. The length claims 0x7fffffff bytes where two are left.
  write_file(path, std::string("\x01\0\0\0\xff\xff\xff\x7f" "ab", 10));
  FileStream in(path.c_str(), ObjectStream::ReadBinary);
  bool completed = catch_frame([&] { item.read(in); }, [] { set_pending_failure(nullptr); });
  EXPECT_FALSE(completed);
  EXPECT_EQ(item.text(), nullptr);
}

}  // namespace
