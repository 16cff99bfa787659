/*
 * Checks a table that gives each name a 16-bit id which stays the same while the sorted names
 * move. Two structures point at each other: a name's payload starts with its id, and the id's
 * record starts with the name's position, both little-endian. An insert, removal, rename or hide
 * has to update both sides, and expect_consistent verifies that after such steps. Storing writes
 * the names and a limit for the ids, from which reading rebuilds the id side.
 */
#include "libnvlocal/name_hash_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "libnvlocal/file_stream.h"
#include "libnvlocal/le_word.h"
#include "stream_test_util.h"

using namespace stream_test;

namespace {

struct NameHashTableTest : FailureStateGuard {};

// Follows the ids in the order of their names, not in numeric order. With ids m=0, z=1 and a=2 the
// walk yields a, m, z.
std::vector<std::string> live_names(const NameHashTable& t) {
  std::vector<std::string> out;
  for (uint16_t id = t.firstId(); id != NameHashTable::kNone; id = t.nextId(id))
    out.push_back(t.nameOf(id));
  return out;
}

std::vector<std::string> hidden_names(const NameHashTable& t) {
  std::vector<std::string> out;
  for (uint16_t id = t.firstHiddenId(); id != NameHashTable::kNone; id = t.nextHiddenId(id))
    out.push_back(t.nameOf(id));
  return out;
}

// Every name's id record holds the name's position, and back.
void expect_consistent(const NameHashTable& t) {
  const NameTable& names = t.names();
  // totalCount includes the hidden names, so their links are checked as well.
  for (uint16_t p = 0; p < names.totalCount(); ++p) {
    uint16_t id = load_le16(names.payloadAt(p));
    ASSERT_TRUE(t.hasId(id)) << p;
    EXPECT_EQ(load_le16(t.ids().get(id)), p);
    EXPECT_STREQ(t.nameOf(id), names.nameAt(p));
  }
  // The loop proves that each name has an id. Equal counts then rule out a used id that no name
  // points to.
  EXPECT_EQ(t.ids().usedCount(), names.totalCount());
}

TEST_F(NameHashTableTest, IdsStayWhileNamesMoveAround) {
  NameHashTable t(0, 0, 4);
  uint16_t m = t.insert("m");
  uint16_t z = t.insert("z");
  uint16_t a = t.insert("a");
  EXPECT_EQ(m, 0);
  EXPECT_EQ(z, 1);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(t.insert("m"), NameHashTable::kNone);
  EXPECT_EQ(t.find("m"), m);
  EXPECT_EQ(live_names(t), (std::vector<std::string>{"a", "m", "z"}));
  EXPECT_EQ(t.removeId(a), a);
  EXPECT_FALSE(t.hasId(a));
  EXPECT_EQ(t.find("z"), z);
  // Removing "a" released id 2, and the next insert takes it again, so an id kept after a removal
  // may later mean another name.
  EXPECT_EQ(t.insert("b"), a);  // the released id comes back
  EXPECT_EQ(t.liveCount(), 3);
  expect_consistent(t);
  EXPECT_EQ(t.remove("nothing"), NameHashTable::kNone);
  EXPECT_EQ(t.remove("z"), z);
  EXPECT_EQ(t.find("z"), NameHashTable::kNone);
  expect_consistent(t);
}

TEST_F(NameHashTableTest, RecordsAndEntriesBelongToTheirIds) {
  // The first size is the owner's bytes in each name entry, the second the owner's bytes in each
  // id record: "nb" with its NUL fills the 3, "rec-b" the 5.
  NameHashTable t(3, 5, 0);
  uint16_t b = t.insert("b");
  std::memcpy(t.record(b), "rec-b", 5);
  std::memcpy(t.nameEntry(b), "nb", 3);
  uint16_t a = t.insert("a");  // moves b's name record
  // Both places are looked up again through the id, because the insert of "a" shifted the name
  // records and a pointer taken earlier may no longer belong to "b".
  EXPECT_EQ(std::memcmp(t.record(b), "rec-b", 5), 0);
  EXPECT_STREQ(reinterpret_cast<char*>(t.nameEntry(b)), "nb");
  EXPECT_EQ(t.record(a)[0], 0);
  EXPECT_EQ(t.nameEntry(a)[0], 0);
  EXPECT_EQ(t.liveRecord(b), t.record(b));
  EXPECT_EQ(t.liveRecord(99), nullptr);
  EXPECT_EQ(t.nameOf(99), nullptr);
}

TEST_F(NameHashTableTest, RenameMovesTheNameButKeepsTheId) {
  NameHashTable t(0, 0, 0);
  for (const char* n : {"a", "b", "c", "d"}) t.insert(n);
  uint16_t a = t.find("a");
  // The new name comes first and the entry to change second, here as an id and in rename() as the
  // old name.
  EXPECT_TRUE(t.renameId("zz", a));
  EXPECT_EQ(t.find("zz"), a);
  EXPECT_EQ(live_names(t), (std::vector<std::string>{"b", "c", "d", "zz"}));
  EXPECT_FALSE(t.rename("b", "c"));  // b exists
  EXPECT_TRUE(t.rename("0", "d"));
  EXPECT_EQ(live_names(t), (std::vector<std::string>{"0", "b", "c", "zz"}));
  expect_consistent(t);
}

TEST_F(NameHashTableTest, HiddenNamesKeepTheirIdsOutOfTheWalk) {
  NameHashTable t(0, 0, 0);
  for (const char* n : {"a", "b", "c"}) t.insert(n);
  uint16_t b = t.find("b");
  EXPECT_EQ(t.hide(b), b);
  EXPECT_TRUE(t.isHidden(b));
  EXPECT_FALSE(t.isLive(b));
  EXPECT_EQ(t.find("b"), NameHashTable::kNone);
  EXPECT_EQ(live_names(t), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(hidden_names(t), (std::vector<std::string>{"b"}));
  EXPECT_EQ(t.lastHiddenId(), b);
  EXPECT_EQ(t.hiddenCount(), 1);
  expect_consistent(t);

  // A hidden name does not block a live one with the same text. The twin gets an id of its own,
  // and the hidden name cannot return until the twin is gone.
  uint16_t twin = t.insert("b");
  EXPECT_EQ(t.unhide(b), NameHashTable::kNone);
  t.removeId(twin);
  EXPECT_EQ(t.unhide(b), b);
  EXPECT_TRUE(t.isLive(b));
  EXPECT_EQ(live_names(t), (std::vector<std::string>{"a", "b", "c"}));
  expect_consistent(t);
}

TEST_F(NameHashTableTest, StoredFormRebuildsIdsAndRevivesHiddenNames) {
  NameHashTable t(2, 4, 0);
  // The ids follow insertion: delta 0, alpha 1, charlie 2, bravo 3.
  for (const char* n : {"delta", "alpha", "charlie", "bravo"}) {
    uint16_t id = t.insert(n);
    t.nameEntry(id)[0] = static_cast<unsigned char>(n[0]);
    // Marks the id record so that the 0 expected after reading shows that this byte was not
    // stored.
    t.record(id)[0] = 0x5A;
  }
  t.removeId(t.find("alpha"));  // id 1 is free
  std::map<std::string, uint16_t> ids;
  for (const char* n : {"bravo", "charlie", "delta"}) ids[n] = t.find(n);
  t.hide(t.find("charlie"));
  Bytes bytes = written_bytes("hash.bin", [&](ObjectStream& s) {
    NameTable names(t.names());
    EXPECT_EQ(t.streamSize(s), names.streamSize(s) + 2);
    t.write(s);
  });
  // The used limit closes the stored form.
  ASSERT_GE(bytes.size(), 2u);
  // The highest id in use is 3, so the limit is 4, stored low byte first. Id 1 lies below it
  // without a name.
  EXPECT_EQ(bytes[bytes.size() - 2], 4);
  EXPECT_EQ(bytes[bytes.size() - 1], 0);

  std::string path = scratch_path("hash.bin");
  NameHashTable back(2, 4, 0);
  // Reading replaces the contents, so this name must be missing from the walk afterwards.
  back.insert("stale");
  FileStream in(path.c_str(), ObjectStream::ReadBinary);
  back.read(in);
  EXPECT_FALSE(failure_pending());
  EXPECT_EQ(live_names(back), (std::vector<std::string>{"bravo", "charlie", "delta"}));
  for (const char* n : {"bravo", "charlie", "delta"}) {
    uint16_t id = back.find(n);
    EXPECT_EQ(id, ids[n]) << n;
    EXPECT_EQ(back.nameEntry(id)[0], n[0]);
    EXPECT_EQ(back.record(id)[0], 0);  // id records are not stored
  }
  EXPECT_FALSE(back.hasId(1));
  // The gap left by "alpha" is recognised as free while reading, so the next insert gets id 1 and
  // not 4.
  EXPECT_EQ(back.insert("echo"), 1);
  expect_consistent(back);
}

TEST_F(NameHashTableTest, DamagedIdsAreRefused) {
  NameHashTable t(0, 0, 0);
  t.insert("a");
  t.insert("b");
  std::string path = scratch_path("hash_bad.bin");
  {
    FileStream out(path.c_str(), ObjectStream::WriteBinary);
    NameTable names(t.names());
    names.write(out);
    out.put(static_cast<unsigned short>(1));  // ids 0 and 1 do not fit below 1
  }
  NameHashTable back(0, 0, 0);
  FileStream in(path.c_str(), ObjectStream::ReadBinary);
  // catch_frame answers false when a failure cut the body short. The handler clears the pending
  // failure so that it does not reach later steps.
  bool completed = catch_frame([&] { back.read(in); }, [] { set_pending_failure(nullptr); });
  EXPECT_FALSE(completed);
  EXPECT_EQ(back.liveCount(), 0);
  // The refused read leaves an empty table that still works and numbers from 0 again.
  EXPECT_EQ(back.insert("x"), 0);
  expect_consistent(back);
}

// An owner whose per-id records must survive a save appends them.
class KeepsRecords : public NameHashTable {
 public:
  KeepsRecords() : NameHashTable(0, 4, 0) {}
  ObjectStream& write(ObjectStream& s) override {
    // The base part goes first, and read() keeps the same order: the ids must be rebuilt before
    // records can be assigned to them.
    NameHashTable::write(s);
    return writeIdRecords(s);
  }
  ObjectStream& read(ObjectStream& s) override {
    NameHashTable::read(s);
    return readIdRecords(s);
  }
  uint32_t streamSize(ObjectStream& s) override {
    // Must grow along with write(), since the test compares this sum with the stream position
    // after writing.
    return NameHashTable::streamSize(s) + idRecordsStreamSize();
  }
};

TEST_F(NameHashTableTest, AnOwnerCanKeepItsIdRecords) {
  KeepsRecords t;
  for (const char* n : {"x", "y", "z"}) std::memcpy(t.record(t.insert(n)), n, 2);
  // Leaves a hole at id 1, so the records are stored and read with an unused id between two used
  // ones.
  t.removeId(t.find("y"));
  std::string path = scratch_path("keeps.bin");
  {
    FileStream out(path.c_str(), ObjectStream::WriteBinary);
    t.write(out);
    EXPECT_EQ(out.tell(), static_cast<int64_t>(t.streamSize(out)));
  }
  KeepsRecords back;
  FileStream in(path.c_str(), ObjectStream::ReadBinary);
  back.read(in);
  EXPECT_STREQ(reinterpret_cast<char*>(back.record(back.find("x"))), "x");
  EXPECT_STREQ(reinterpret_cast<char*>(back.record(back.find("z"))), "z");
  // Nothing left over means that read() consumed exactly what write() produced.
  EXPECT_TRUE(in.atEnd());
}

TEST_F(NameHashTableTest, CompactionRenumbersNameEntries) {
  NameHashTable t(0, 2, 0);
  for (const char* n : {"a", "b", "c", "d", "e"}) t.record(t.insert(n))[0] = static_cast<unsigned char>(n[0]);
  t.remove("a");
  t.remove("c");
  EXPECT_GT(t.unusedBytes(), 0u);
  t.compact();
  t.reserveCount();
  // Five ids were given out and two names removed. A limit of 3 means the remaining names now have
  // ids 0 to 2, so ids taken before the compaction are void and the loop below looks the names up
  // again.
  EXPECT_EQ(t.ids().usedLimit(), 3);
  for (const char* n : {"b", "d", "e"}) EXPECT_EQ(t.record(t.find(n))[0], n[0]);
  expect_consistent(t);
}

// Fails the nth allocation of any of the three blocks.
class FailNth : public NameHashTable {
 public:
  explicit FailNth(int n) : NameHashTable(2, 2, 0), left_(n) {}
  bool fired() const { return fired_; }
  uint32_t idsRealloc(unsigned char** p, uint32_t o, uint32_t n) override {
    // A result of 0 reports a failed allocation. The three overrides share one counter, so n
    // counts across all blocks.
    return tick() ? 0 : NameHashTable::idsRealloc(p, o, n);
  }
  uint32_t nameRecordsRealloc(unsigned char** p, uint32_t o, uint32_t n) override {
    return tick() ? 0 : NameHashTable::nameRecordsRealloc(p, o, n);
  }
  uint32_t stringsRealloc(unsigned char** p, uint32_t o, uint32_t n) override {
    return tick() ? 0 : NameHashTable::stringsRealloc(p, o, n);
  }

 private:
  bool tick() {
    // Fires once, when the counter reaches 0. After that it is negative and further allocations
    // succeed, so the test also sees the table recover.
    if (--left_ != 0) return false;
    fired_ = true;
    return true;
  }
  int left_;
  bool fired_ = false;
};

TEST_F(NameHashTableTest, EveryFailedAllocationLeavesAConsistentTable) {
  const char* words[] = {"kilo", "alpha", "zulu", "mike", "bravo", "yankee", "echo", "delta"};
  // Each round lets a later allocation fail. The loop ends with the first round in which n exceeds
  // the number of allocations made and nothing fails.
  for (int n = 1;; ++n) {
    FailNth t(n);
    int inserted = 0;
    for (const char* w : words) {
      bool ok = catch_frame([&] { t.insert(w); }, [] { set_pending_failure(nullptr); });
      if (ok) ++inserted;
      // Hiding a name midway makes the later inserts work with a hidden part present. Once hidden,
      // "mike" is no longer found, so this happens once.
      if (t.find("mike") != NameHashTable::kNone) t.hide(t.find("mike"));
    }
    expect_consistent(t);
    // An insert that failed must leave no name behind, neither live nor hidden.
    EXPECT_EQ(t.liveCount() + t.hiddenCount(), inserted) << n;
    EXPECT_FALSE(failure_pending());
    if (!t.fired()) break;
  }
}

TEST_F(NameHashTableTest, CopiesAreIndependent) {
  NameHashTable t(0, 1, 0);
  t.setCaseSensitive(false);
  t.insert("Alpha");
  NameHashTable copy(t);
  copy.insert("beta");
  EXPECT_EQ(t.find("BETA"), NameHashTable::kNone);
  EXPECT_NE(copy.find("ALPHA"), NameHashTable::kNone);
  EXPECT_FALSE(copy.isCaseSensitive());
  // clone() hands over a new object that the caller must delete, and it carries both names of the
  // copy.
  std::unique_ptr<ObjectBase> cloned(copy.clone());
  EXPECT_EQ(static_cast<NameHashTable*>(cloned.get())->liveCount(), 2);
}

}  // namespace
