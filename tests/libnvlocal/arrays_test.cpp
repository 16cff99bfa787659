/*
 * Checks the growable containers: arrays whose elements shift when edited, pointer arrays that
 * close their handles, record arrays that hand out ids, and plain value lists. Array positions
 * move with each insert or removal, whereas a record id stays put until compaction, freed slots
 * being linked into a list for reuse. The storage tests first write a scratch file and then read
 * the same file into a second object, so the write has to come first. Refused operations are seen
 * through the pending failure state that the fixture guards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "libnvlocal/file_stream.h"
#include "libnvlocal/fixed_array.h"
#include "libnvlocal/fixed_record_array.h"
#include "libnvlocal/pointer_array.h"
#include "libnvlocal/record_array.h"
#include "libnvlocal/value_list.h"
#include "stream_test_util.h"

using namespace stream_test;

namespace {

struct ArraysTest : FailureStateGuard {};

// Reads one byte per element, so it suits arrays with an element size of one.
std::string letters(const FixedArray& a) {
  std::string s;
  for (uint16_t i = 0; i < a.elementCount(); ++i) s += static_cast<char>(*a.at(i));
  return s;
}

// Each append copies one element from the pointer given, so with one-byte elements this adds the
// text a character at a time and leaves out the closing zero.
void append_letters(FixedArray& a, const char* text) {
  for (; *text; ++text) a.append(text);
}

TEST_F(ArraysTest, ElementSizeZeroMeansOne) {
  FixedArray a(0, 4);
  EXPECT_EQ(a.elementSize(), 1);
  append_letters(a, "xy");
  EXPECT_EQ(a.elementCount(), 2);
  EXPECT_EQ(a.at(2), nullptr);
}

TEST_F(ArraysTest, MoveRotatesOneElement) {
  FixedArray a(1, 4);
  append_letters(a, "PQRS");
  // The element ends up at the target position and those between close the gap: P goes to 2 while
  // Q and R step down. The opposite move below takes R to the front and pushes P and Q up.
  EXPECT_EQ(a.move(0, 2), 2);
  EXPECT_EQ(letters(a), "QRPS");
  FixedArray b(1, 4);
  append_letters(b, "PQRS");
  b.move(2, 0);
  EXPECT_EQ(letters(b), "RPQS");
}

TEST_F(ArraysTest, EditingElements) {
  FixedArray a(2, 0);
  uint16_t words[] = {1, 2, 3};
  for (uint16_t& w : words) a.append(&w);
  // The steps give 1 0 2 3, then two blanks from position 4 on, six elements in all. The upper end
  // of removeRange is exclusive, so 4 to 6 takes off just those two.
  EXPECT_EQ(a.insertBlankAt(1), 1);
  EXPECT_EQ(a.appendBlanks(2), 4);
  EXPECT_EQ(a.elementCount(), 6);
  a.removeRange(4, 6);
  uint16_t nine = 9;
  a.setAt(&nine, 1);
  std::vector<uint16_t> got;
  for (uint16_t i = 0; i < a.elementCount(); ++i) {
    uint16_t v;
    // Copied out bytewise, so the element's address need not be aligned for a 16-bit read.
    std::memcpy(&v, a.at(i), 2);
    got.push_back(v);
  }
  EXPECT_EQ(got, (std::vector<uint16_t>{1, 9, 2, 3}));
  a.truncate(1);
  EXPECT_EQ(a.elementCount(), 1);
  EXPECT_EQ(a.reserve(10), 10);
  EXPECT_EQ(a.shrink(), 1);
}

TEST_F(ArraysTest, GrowthIsRoundedToWholeSteps) {
  PointerArray a;  // 8-byte handles, four at a time: a 32-byte unit
  EXPECT_EQ(a.block(), nullptr);
  a.append(reinterpret_cast<void*>(1));
  EXPECT_EQ(a.blockSize(), 32u);
  // Four bytes of the block are not available to elements: 32 - 4 = 28, which holds three 8-byte
  // handles with 4 bytes left over.
  EXPECT_EQ(a.capacity(), 28u);  // three handles
  a.append(reinterpret_cast<void*>(2));
  a.append(reinterpret_cast<void*>(3));
  EXPECT_EQ(a.capacity(), 28u);
  a.append(reinterpret_cast<void*>(4));  // free room before it becomes 32 bytes
  // Growth counts from the bytes in use, not from the old capacity: 24 used plus one 32-byte unit
  // makes 56.
  EXPECT_EQ(a.capacity(), 24u + 32u);
  EXPECT_EQ(a.handleAt(3), reinterpret_cast<void*>(4));
}

std::vector<void*> closed;

TEST_F(ArraysTest, PointerArrayClosesHandlesLastFirst) {
  closed.clear();
  // The hook is shared by all pointer arrays, so it is taken out again below, but only after the
  // inner block has ended and the destructor has closed handle 7.
  PointerArray::setCloseHandle([](void* handle) { closed.push_back(handle); });
  {
    PointerArray a;
    a.append(reinterpret_cast<void*>(1));
    a.append(reinterpret_cast<void*>(2));
    a.setAt(0, reinterpret_cast<void*>(5));  // the old handle is not closed
    // Closes 2 and then 5. Handle 1 was overwritten by setAt and is never closed, so whoever
    // replaces a handle stays responsible for the old one.
    a.clear();
    EXPECT_EQ(a.elementCount(), 0);
    a.append(reinterpret_cast<void*>(7));
  }
  PointerArray::setCloseHandle(nullptr);
  EXPECT_EQ(closed, (std::vector<void*>{reinterpret_cast<void*>(2), reinterpret_cast<void*>(5),
                                        reinterpret_cast<void*>(7)}));
}

TEST_F(ArraysTest, PointerArrayStoresZerosForHandles) {
  PointerArray a;
  a.append(reinterpret_cast<void*>(0x1234));
  a.append(reinterpret_cast<void*>(0x5678));
  Bytes bytes = written_bytes("pointers.bin", [&](ObjectStream& s) {
    EXPECT_EQ(a.streamSize(s), 12u);
    a.write(s);
  });
  // A length of 8 for two handles means four bytes each in the file, all zero, since an address
  // would mean nothing to a later run.
  EXPECT_EQ(bytes, (Bytes{8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  PointerArray back;
  back.append(reinterpret_cast<void*>(1));
  FileStream in(scratch_path("pointers.bin").c_str(), ObjectStream::ReadBinary);
  // The stored handles are read past but not kept, so the array ends up empty and the stream still
  // stands at its end.
  back.read(in);
  EXPECT_EQ(back.elementCount(), 0);
  EXPECT_TRUE(in.atEnd());
}

TEST_F(ArraysTest, AppendingBeyond65535ElementsIsRefused) {
  FixedArray a(1, 0);
  EXPECT_EQ(a.appendBlanks(0xFFFF), 0);
  EXPECT_EQ(a.elementCount(), 0xFFFF);
  char x = 'x';
  // No catch frame is open here, so the refusal shows as a returned kNone and a failure left
  // pending, with the array unchanged.
  EXPECT_EQ(a.append(&x), FixedArray::kNone);
  EXPECT_TRUE(failure_pending());
  EXPECT_EQ(a.elementCount(), 0xFFFF);
}

TEST_F(ArraysTest, HiddenRecordsStayBehindTheActiveOnes) {
  FixedRecordArray a(1, 5);
  append_letters(a, "ABCDE");
  EXPECT_EQ(a.firstReserved(), FixedArray::kNone);
  // The record moves to the very end and its new position is returned. count leaves hidden records
  // out, while elementCount still includes them.
  EXPECT_EQ(a.hideRecord(1), 4);
  EXPECT_EQ(letters(a), "ACDEB");
  EXPECT_EQ(a.count(), 4);
  EXPECT_EQ(a.firstReserved(), 4);
  EXPECT_EQ(a.lastReserved(), 4);
  EXPECT_TRUE(a.isReservedSlot(4));
  EXPECT_FALSE(a.isValidIndex(4));
  char f = 'F';
  // A new record goes in front of the hidden ones, so F takes position 4 and B moves on to 5.
  EXPECT_EQ(a.append(&f), 4);
  EXPECT_EQ(letters(a), "ACDEFB");
  EXPECT_EQ(a.restoreFirstReserved(1), 1);
  EXPECT_EQ(letters(a), "ABCDEF");
  EXPECT_EQ(a.reservedCount(), 0);
  a.hideRecord(0);
  // Hiding A left BCDEFA, so position 5 is the hidden record, and removing it must lower the
  // reserved count too.
  a.removeRecord(5);
  EXPECT_EQ(a.reservedCount(), 0);
  EXPECT_EQ(letters(a), "BCDEF");
}

TEST_F(ArraysTest, RecordIdsAreReusedFromTheFreeList) {
  RecordArray a(3, 1);
  // Each slot has a two-byte word before its data, and the size is kept even: 2 + 3 = 5 becomes 6.
  EXPECT_EQ(a.recordSize(), 6);
  EXPECT_EQ(a.allocate(), 0);
  EXPECT_EQ(a.allocate(), 1);
  // Filled so that the zeros seen after the slot is reused prove that allocate clears it.
  std::memset(a.get(0), 0x77, 3);
  EXPECT_EQ(a.release(0), 0);
  EXPECT_EQ(a.get(0), nullptr);
  EXPECT_EQ(a.firstUsed(), 1);
  EXPECT_EQ(a.freeHead(), 0);
  EXPECT_EQ(a.allocate(), 0);
  EXPECT_EQ(a.get(0)[0], 0);
  EXPECT_EQ(a.get(0)[2], 0);
  EXPECT_EQ(a.usedCount(), 2);
  EXPECT_EQ(a.allocate(), 2);
  a.release(1);
  a.release(2);
  // The slot freed last is handed out first: 2, then 1, and only when the list is empty a new slot
  // 3.
  EXPECT_EQ(a.freeHead(), 2);
  EXPECT_EQ(a.allocate(), 2);
  EXPECT_EQ(a.allocate(), 1);
  EXPECT_EQ(a.allocate(), 3);
}

TEST_F(ArraysTest, CompactionLeavesForwardingWords) {
  RecordArray a(2, 5);
  for (int i = 0; i < 5; ++i) {
    uint16_t id = a.allocate();
    a.get(id)[0] = static_cast<unsigned char>('a' + i);
  }
  a.release(1);
  a.release(3);
  EXPECT_EQ(a.nextUsed(0), 2);
  EXPECT_EQ(a.usedLimit(), 5);
  // Slots 0, 2 and 4 are in use. The last one moves into the hole at 1, and its old slot keeps the
  // new id, so a holder of id 4 can find out that it is now 1.
  a.compact();
  EXPECT_TRUE(a.isUsed(0) && a.isUsed(1) && a.isUsed(2));
  EXPECT_FALSE(a.isUsed(3) || a.isUsed(4));
  EXPECT_EQ(a.slotWord(4), 1);
  EXPECT_EQ(a.get(1)[0], 'e');
  EXPECT_EQ(a.usedLimit(), 3);
  EXPECT_EQ(a.freeHead(), FixedArray::kNone);
  a.reserveCount();
  EXPECT_EQ(a.capacity(), 3u * a.recordSize());
}

TEST_F(ArraysTest, StoredRecordArrayReadsBackTheSame) {
  RecordArray a(4, 2);
  for (int i = 0; i < 4; ++i) a.get(a.allocate())[0] = static_cast<unsigned char>(i);
  a.release(2);
  a.release(0);
  Bytes bytes = written_bytes("records.bin", [&](ObjectStream& s) {
    // Two bytes each for the free head and the used count, four for the length, then four slots of
    // six bytes: 32.
    EXPECT_EQ(a.streamSize(s), 2u + 2 + 4 + 4 * 6);
    a.write(s);
  });
  // head 0, used 2, then the slots: slot 0 links to 2, slot 2 ends the list.
  ASSERT_EQ(bytes.size(), 32u);
  EXPECT_EQ((Bytes(bytes.begin(), bytes.begin() + 8)), (Bytes{0, 0, 2, 0, 24, 0, 0, 0}));
  EXPECT_EQ((Bytes(bytes.begin() + 8, bytes.begin() + 10)), (Bytes{2, 0}));
  // Slot 2 starts at 8 + 2 * 6 = 20.
  EXPECT_EQ((Bytes(bytes.begin() + 20, bytes.begin() + 22)), (Bytes{0xFF, 0xFF}));

  std::string path = scratch_path("records.bin");
  RecordArray b(4, 0);
  FileStream in(path.c_str(), ObjectStream::ReadBinary);
  b.read(in);
  EXPECT_EQ(b.freeHead(), 0);
  EXPECT_EQ(b.usedCount(), 2);
  EXPECT_EQ(b.get(3)[0], 3);
  // The free list survives the round trip: ids 0 and 2 come from it before a new slot 4 is made.
  EXPECT_EQ(b.allocate(), 0);
  EXPECT_EQ(b.allocate(), 2);
  EXPECT_EQ(b.allocate(), 4);
}

TEST_F(ArraysTest, DamagedRecordArrayIsRefused) {
  // used count 1, free head 0, one slot whose word says it is in use.
  std::string path = scratch_path("records_bad.bin");
  // The length is given because the bytes contain zeros, at which a plain literal would stop.
  write_file(path, std::string("\x00\x00\x01\x00\x04\x00\x00\x00\x00\x00\x00\x00", 12));
  RecordArray a(2, 0);
  FileStream in(path.c_str(), ObjectStream::ReadBinary);
  bool completed = catch_frame([&] { a.read(in); }, [] { set_pending_failure(nullptr); });
  EXPECT_FALSE(completed);
  // A refused read leaves the array empty but usable, so the next id is 0.
  EXPECT_EQ(a.slotCount(), 0);
  EXPECT_EQ(a.allocate(), 0);
}

TEST_F(ArraysTest, RebuildingIdsAfterARead) {
  WordRecordArray a;
  EXPECT_EQ(a.recordSize(), 6);
  a.reset(4);
  a.markUsed(1);
  a.markUsed(3);
  // Has to follow the marking, as it links every slot not marked by then, lowest first: 0, then 2.
  a.rebuildFreeList();
  EXPECT_EQ(a.usedCount(), 2);
  EXPECT_EQ(a.allocate(), 0);
  EXPECT_EQ(a.allocate(), 2);
  EXPECT_EQ(a.allocate(), 4);
}

// Value lists ---------------------------------------------------------------

std::vector<intptr_t> values(const VList* list) {
  std::vector<intptr_t> out;
  intptr_t v;
  // vlist_get returns false past the last value, and that ends the loop.
  for (int i = 0; vlist_get(list, i, &v); ++i) out.push_back(v);
  return out;
}

TEST_F(ArraysTest, ValueLists) {
  VList list;
  vlist_init(&list);
  intptr_t v = 0;
  EXPECT_FALSE(vlist_last(&list, &v));
  EXPECT_EQ(vlist_append(&list, 10), 0);
  vlist_append(&list, 20);
  vlist_append(&list, 30);
  EXPECT_EQ(vlist_append(&list, 40), 3);
  vlist_insert_at(&list, 0, 5);
  // A position beyond the end appends.
  vlist_insert_at(&list, 99, 50);
  EXPECT_EQ(values(&list), (std::vector<intptr_t>{5, 10, 20, 30, 40, 50}));
  EXPECT_TRUE(vlist_set(&list, 1, 11));
  EXPECT_FALSE(vlist_set(&list, 6, 0));
  EXPECT_TRUE(vlist_remove_at(&list, 0));
  EXPECT_FALSE(vlist_remove_at(&list, 5));
  EXPECT_TRUE(vlist_remove_last(&list));
  EXPECT_TRUE(vlist_last(&list, &v));
  EXPECT_EQ(v, 40);
  EXPECT_TRUE(vlist_truncate(&list, 2));
  // The result tells whether anything was cut, so truncating to the present length gives false.
  EXPECT_FALSE(vlist_truncate(&list, 2));
  EXPECT_EQ(values(&list), (std::vector<intptr_t>{11, 20}));
  EXPECT_EQ(vlist_count(&list), 2);
  vlist_free(&list);
  // Freeing also resets the caller's handle, and a null list counts as empty.
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(vlist_count(&list), 0);
}

}  // namespace
