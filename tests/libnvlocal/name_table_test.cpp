/*
 * Checks the table of names beneath the id table, and the simpler name spaces at the end. A name
 * table keeps fixed-size records, each a 4-byte offset and a payload, and a separate block with
 * the NUL-terminated texts. Sorting moves records and not texts, so a text's place reflects when
 * it was added, and any change to a text's length must shift the offsets behind it. Hidden names
 * sit behind the active ones in the same record array. Reading must check the stored offsets,
 * because later edits rely on each record having a text of its own.
 */
#include "libnvlocal/name_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "libnvlocal/file_stream.h"
#include "libnvlocal/name_space.h"
#include "stream_test_util.h"

using namespace stream_test;

namespace {

struct NameTableTest : FailureStateGuard {};

std::vector<std::string> active(const NameTable& t) {
  std::vector<std::string> out;
  for (uint16_t i = 0; i < t.count(); ++i) out.push_back(t.nameAt(i));
  return out;
}

// Includes the hidden names, which follow the active ones, whereas active() stops at count().
std::vector<std::string> all(const NameTable& t) {
  std::vector<std::string> out;
  for (uint16_t i = 0; i < t.totalCount(); ++i) out.push_back(t.nameAt(i));
  return out;
}

std::vector<int32_t> offsets(const NameTable& t) {
  std::vector<int32_t> out;
  for (uint16_t i = 0; i < t.totalCount(); ++i) out.push_back(t.nameOffsetAt(i));
  return out;
}

TEST_F(NameTableTest, SortedCaseSensitiveAdds) {
  NameTable t(2, 4);
  EXPECT_EQ(t.add("b"), 0);
  // The answer is the position at the time of the call. "a" takes 0 and pushes "b" to 1, so
  // positions do not stay valid across adds.
  EXPECT_EQ(t.add("a"), 0);
  EXPECT_EQ(t.add("c"), 2);
  EXPECT_EQ(t.add("a"), FixedArray::kNone);
  EXPECT_EQ(active(t), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(t.add("B"), 0);  // upper case sorts first in byte order
  EXPECT_EQ(t.indexOf("b"), 2);
  EXPECT_EQ(t.indexOf("x"), FixedArray::kNone);
  EXPECT_EQ(t.indexOf(nullptr), FixedArray::kNone);
  EXPECT_EQ(t.payloadSize(), 2);
}

TEST_F(NameTableTest, CaseBlindTablesFoldCp1252Letters) {
  NameTable t(0, 0);
  t.setCaseSensitive(false);
  EXPECT_EQ(t.add("Alpha"), 0);
  EXPECT_EQ(t.indexOf("ALPHA"), 0);
  EXPECT_EQ(t.add("ALPHA"), FixedArray::kNone);
  EXPECT_NE(t.add("\xe9t\xe9"), FixedArray::kNone);  // été
  EXPECT_NE(t.indexOf("\xc9T\xc9"), FixedArray::kNone);  // ÉTÉ
  EXPECT_NE(t.add("\x9c"), FixedArray::kNone);  // oe
  EXPECT_EQ(t.add("\x8c"), FixedArray::kNone);  // OE
  EXPECT_NE(t.add("\xff"), FixedArray::kNone);  // y diaeresis
  // 0xFF and 0x9F are a pair although they are not 0x20 apart like most cp1252 letter pairs, and
  // the same goes for 0x9C and 0x8C.
  EXPECT_EQ(t.indexOf("\x9f"), t.indexOf("\xff"));
  EXPECT_EQ(t.indexOf("\xd7"), FixedArray::kNone);  // multiplication sign is no letter
  // 0xD7 and 0xF7 differ by 0x20 just as a letter pair does, so folding by that distance alone
  // would make the two signs equal.
  uint16_t division = t.add("\xf7");  // nor is the division sign
  EXPECT_EQ(t.indexOf("\xf7"), division);
  EXPECT_EQ(t.indexOf("\xd7"), FixedArray::kNone);
}

TEST_F(NameTableTest, UnsortedTablesKeepInsertionOrder) {
  NameTable t(0, 0);
  t.setSorted(false);
  for (const char* n : {"zeta", "alpha", "mu"}) t.add(n);
  EXPECT_EQ(active(t), (std::vector<std::string>{"zeta", "alpha", "mu"}));
  EXPECT_EQ(t.indexOf("mu"), 2);
  uint16_t position = 0;
  EXPECT_FALSE(t.find("nu", &position));
  // For a missing name in an unsorted table the position is the end, where an add would put it.
  EXPECT_EQ(position, 3);
  // A copy is sorted again (its records keep their order).
  NameTable copy(t);
  EXPECT_TRUE(copy.isSorted());
  EXPECT_EQ(all(copy), all(t));
}

TEST_F(NameTableTest, RemovingShiftsLaterOffsets) {
  NameTable t(0, 0);
  for (const char* n : {"a", "b", "c"}) t.add(n);
  EXPECT_EQ(offsets(t), (std::vector<int32_t>{0, 2, 4}));
  EXPECT_EQ(t.remove("b"), 1);
  // The texts were "a", "b", "c" at 0, 2 and 4. Cutting out the two bytes of "b" moves "c" from 4
  // to 2.
  EXPECT_EQ(offsets(t), (std::vector<int32_t>{0, 2}));
  EXPECT_EQ(active(t), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(t.strings().length(), 4u);
  EXPECT_EQ(t.remove("b"), FixedArray::kNone);
}

TEST_F(NameTableTest, RenamingMovesTheRecordAndShiftsOffsets) {
  NameTable t(0, 0);
  for (const char* n : {"a", "b", "c"}) t.add(n);
  EXPECT_EQ(t.rename("zz", "a"), 2);
  EXPECT_EQ(active(t), (std::vector<std::string>{"b", "c", "zz"}));
  // The new text replaces the old one in place at offset 0 and is one byte longer, so "b" goes
  // from 2 to 3 and "c" from 4 to 5. Just the record of "zz" moves to the end.
  EXPECT_EQ(offsets(t), (std::vector<int32_t>{3, 5, 0}));
  EXPECT_EQ(t.rename("c", "zz"), FixedArray::kNone);
  EXPECT_EQ(t.rename("A", "zz"), 0);
  EXPECT_EQ(active(t), (std::vector<std::string>{"A", "b", "c"}));
  EXPECT_EQ(t.rename("x", "nothing"), FixedArray::kNone);
}

TEST_F(NameTableTest, RenamingToItselfInAnotherCaseIsAllowed) {
  NameTable t(0, 0);
  t.setCaseSensitive(false);
  t.add("abc");
  t.add("b");
  // With case ignored the new name equals the old one, so the clash test must not count the entry
  // being renamed.
  EXPECT_EQ(t.rename("ABC", "abc"), 0);
  EXPECT_STREQ(t.nameAt(0), "ABC");
}

TEST_F(NameTableTest, HiddenNamesAreNotFoundAndRestoreOnlyWithoutClash) {
  NameTable t(0, 0);
  for (const char* n : {"a", "b", "c"}) t.add(n);
  // The answer is the new position: "a" and "c" close up to 0 and 1, and the hidden "b" follows at
  // 2.
  EXPECT_EQ(t.hideEntry("b"), 2);
  EXPECT_EQ(t.indexOf("b"), FixedArray::kNone);
  EXPECT_EQ(active(t), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(t.add("b"), 1);  // a live twin of the hidden name
  // Adding the live "b" pushed the hidden one from 2 to 3. Restoring it now would give two equal
  // active names.
  EXPECT_EQ(t.restoreEntry(3), FixedArray::kNone);
  EXPECT_EQ(t.removeAt(1), 1);
  EXPECT_EQ(t.restoreEntry(), 1);
  EXPECT_EQ(all(t), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(t.reservedCount(), 0);
}

TEST_F(NameTableTest, StoredFormRoundTrip) {
  NameTable t(2, 0);
  for (const char* n : {"b", "a"}) {
    uint16_t i = t.add(n);
    t.payloadAt(i)[0] = static_cast<unsigned char>(n[0]);
  }
  t.hideEntry("a");
  Bytes bytes = written_bytes("names.bin", [&](ObjectStream& s) {
    // A length word, two records of 4 offset and 2 payload bytes, another length word, and 4 bytes
    // of text make 24.
    EXPECT_EQ(t.streamSize(s), 4u + 2 * 6 + 4 + 4);
    t.write(s);
  });
  Bytes expected = {12, 0, 0, 0,             // records
                    0, 0, 0, 0, 'b', 0,      // b at offset 0
                    2, 0, 0, 0, 'a', 0,      // hidden a at offset 2
                    4, 0, 0, 0, 'b', 0, 'a', 0};
  EXPECT_EQ(bytes, expected);

  std::string path = scratch_path("names.bin");
  NameTable back(2, 0);
  back.setCaseSensitive(false);
  FileStream in(path.c_str(), ObjectStream::ReadBinary);
  back.read(in);
  // The number of hidden names is not stored, so they come back as active ones, in the stored
  // order.
  EXPECT_EQ(back.reservedCount(), 0);
  EXPECT_FALSE(back.isCaseSensitive());
  EXPECT_EQ(all(back), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(back.payloadAt(1)[0], 'a');
}

TEST_F(NameTableTest, DamagedOffsetsAreRefused) {
  std::string path = scratch_path("names_bad.bin");
  // One record of 4 bytes holds offset 9, but the texts are just 2 bytes long. The explicit size
  // is needed because the image contains NULs.
  write_file(path, std::string("\x04\0\0\0\x09\0\0\0\x02\0\0\0a\0", 14));
  NameTable t(0, 0);
  FileStream in(path.c_str(), ObjectStream::ReadBinary);
  bool completed = catch_frame([&] { t.read(in); }, [] { set_pending_failure(nullptr); });
  EXPECT_FALSE(completed);
  EXPECT_EQ(t.totalCount(), 0);
  EXPECT_EQ(t.add("x"), 0);
}

// Fuzz finding: two records naming one text passed the read, and removing
// one of them later cut the other's name out from under it.
TEST_F(NameTableTest, RecordsSharingANameAreRefused) {
  const std::string cases[] = {
      std::string("\x08\0\0\0\0\0\0\0\0\0\0\0\x02\0\0\0a\0", 18),        // same text
      std::string("\x08\0\0\0\0\0\0\0\x01\0\0\0\x03\0\0\0ab\0", 19),    // overlapping
  };
  for (const std::string& image : cases) {
    std::string path = scratch_path("names_shared.bin");
    write_file(path, image);
    NameTable t(0, 0);
    FileStream in(path.c_str(), ObjectStream::ReadBinary);
    bool completed = catch_frame([&] { t.read(in); }, [] { set_pending_failure(nullptr); });
    EXPECT_FALSE(completed);
    EXPECT_EQ(t.totalCount(), 0);
  }
}

// Fuzz finding: records read but strings cut off left offsets into nothing.
TEST_F(NameTableTest, ReadFailingPartWayLeavesAnEmptyTable) {
  std::string path = scratch_path("names_cut.bin");
  // The text length claims 16 bytes and two follow. Offset 9 would fit into 16, so it is the short
  // text that makes this read fail.
  write_file(path, std::string("\x04\0\0\0\x09\0\0\0\x10\0\0\0a\0", 14));
  NameTable t(0, 0);
  t.add("old");
  FileStream in(path.c_str(), ObjectStream::ReadBinary);
  bool completed = catch_frame([&] { t.read(in); }, [] { set_pending_failure(nullptr); });
  EXPECT_FALSE(completed);
  // The old contents are gone too: a failed read does not bring "old" back.
  EXPECT_EQ(t.totalCount(), 0);
  EXPECT_EQ(t.strings().length(), 0u);
  EXPECT_EQ(t.add("x"), 0);
  EXPECT_STREQ(t.nameAt(0), "x");
}

TEST_F(NameTableTest, StringsGrowByTheAverageNameSize) {
  NameTable t(0, 0);
  t.add("abc");  // empty strings grow in 8-byte units
  EXPECT_EQ(t.strings().capacity(), 4u);
  EXPECT_EQ(t.strings().blockSize(), 8u);
  t.add("defgh");  // average stored size 4: the room before it becomes 8
  EXPECT_EQ(t.strings().capacity(), 12u);
  // "abc" takes 4 bytes and "defgh" 6, each with its NUL, so 2 of the 12 bytes are spare until
  // releaseSpare().
  EXPECT_EQ(t.strings().length(), 10u);
  EXPECT_GT(t.unusedBytes(), 0u);
  t.releaseSpare();
  EXPECT_EQ(t.unusedBytes(), 0u);
}

TEST_F(NameTableTest, FailedAddLeavesTheTableAsItWas) {
  struct Starved : NameTable {
    Starved() : NameTable(0, 0) {}
    uint32_t recordsRealloc(unsigned char** place, uint32_t old_size, uint32_t new_size) override {
      if (starve) return 0;
      return NameTable::recordsRealloc(place, old_size, new_size);
    }
    bool starve = false;
  } t;
  t.add("a");
  // Gives up the spare room so that the next add has to grow the records and meets the forced
  // failure.
  t.releaseSpare();
  t.starve = true;
  bool completed = catch_frame([&] { t.add("b"); }, [] { set_pending_failure(nullptr); });
  EXPECT_FALSE(completed);
  // The 2 bytes are "a" and its NUL: no text of "b" may remain without a record. The later add
  // then puts "b" at offset 2.
  EXPECT_EQ(t.strings().length(), 2u);
  EXPECT_EQ(active(t), (std::vector<std::string>{"a"}));
  t.starve = false;
  EXPECT_EQ(t.add("b"), 1);
  EXPECT_EQ(offsets(t), (std::vector<int32_t>{0, 2}));
}

// Name spaces ---------------------------------------------------------------

TEST_F(NameTableTest, NameSpaceEntries) {
  NameSpace* space = new_name_space(4);
  ASSERT_NE(space, nullptr);
  unsigned char* entry = name_space_add("abc", space);
  ASSERT_NE(entry, nullptr);
  // The first byte covers itself, the text and its NUL, rounded up to an even number: 1 + 3 + 1
  // gives 6. With 4 data bytes the entry takes 10, and "de" adds 4 + 4 to reach 18.
  EXPECT_EQ(entry[0], 6);
  EXPECT_EQ(space->used, 10u);
  EXPECT_STREQ(name_entry_text(entry), "abc");
  const unsigned char data[] = {1, 2, 3, 4, 5};
  // Copies the 4 bytes the space was made for and answers the source position behind them, so the
  // 5 is not taken.
  EXPECT_EQ(name_space_copy_data(data, entry, space), data + 4);
  EXPECT_EQ(name_space_add("abc", space), nullptr);
  ASSERT_NE(name_space_add("de", space), nullptr);
  EXPECT_EQ(space->used, 18u);
  unsigned char* found = name_space_data("abc", space);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found[3], 4);
  EXPECT_NE(name_space_find("de", space), nullptr);
  EXPECT_EQ(name_space_find("ABC", space), nullptr);
  // Takes the address of the pointer so that it can set the caller's variable to null.
  free_name_space(&space);
  EXPECT_EQ(space, nullptr);
}

TEST_F(NameTableTest, NameSpaceRefusesNamesTooLongForTheLengthByte) {
  NameSpace* space = new_name_space(2);
  // 252 characters with length byte and NUL make 254, which fits into one byte. 254 characters
  // would need 256.
  std::string longest(252, 'n');
  ASSERT_NE(name_space_add(longest.c_str(), space), nullptr);
  EXPECT_EQ(name_space_find(longest.c_str(), space)[0], 254);
  std::string too_long(254, 'n');
  EXPECT_EQ(name_space_add(too_long.c_str(), space), nullptr);
  // Unlike the duplicate above, which is expected to answer just null, this refusal is checked to
  // leave a failure pending, and the test clears it before going on.
  EXPECT_TRUE(failure_pending());
  set_pending_failure(nullptr);
  EXPECT_EQ(space->used, 256u);
  free_name_space(&space);
}

}  // namespace
