// The notation store: records, pool offsets, uses and the stored form.
#include "document/model/entity_store.h"

#include <gtest/gtest.h>

#include <string>

#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory.h"
#include "sgml/notation_table.h"
#include "tests/document/tree/tree_fixture.h"

using doctest::TempStream;

namespace {

// Checks a store of named records, with a kind, a use count, a mark and three texts, which are
// kept in one shared pool. create makes an undefined record, the define calls and imports fill it,
// and removing or hiding a record must leave the texts of the others readable. The failure tests
// arm a failing allocation or damage the stored bytes, run the call inside catch_frame and then
// look for leftovers. str makes a null text printable and keeps it distinct from an empty one.
std::string str(const char* text) { return text ? text : "(null)"; }

struct StoreFixture : ::testing::Test {
  void SetUp() override { reset_failure_state(); }
  void TearDown() override {
    // A test stopped by an ASSERT may leave the failure armed, so it is turned off here as well.
    set_local_alloc_failure(0);
    reset_failure_state();
  }
};

using EntityStoreTest = StoreFixture;

TEST_F(EntityStoreTest, DefinedRecordsKeepKindAndTexts) {
  EntityStore store;
  uint16_t gif = store.create("gif");
  uint16_t eps = store.create("eps");
  ASSERT_NE(gif, EntityStore::kNone);
  // A name already present is refused with kNone, and the first record keeps its id.
  EXPECT_EQ(store.create("gif"), EntityStore::kNone);
  store.defineInDocument(gif, "third", "gif.exe", "-//X//NOTATION GIF//EN");
  EXPECT_TRUE(store.isFromDocument(gif));
  EXPECT_TRUE(store.isUndefined(eps));
  // An undefined record also counts as not from the rules, so this answer alone does not mean that
  // the document defined it.
  EXPECT_TRUE(store.isNotFromRules(eps));
  EXPECT_EQ(str(store.text1At(gif)), "third");
  EXPECT_EQ(str(store.text2At(gif)), "gif.exe");
  EXPECT_EQ(str(store.text3At(gif)), "-//X//NOTATION GIF//EN");
  EXPECT_EQ(store.text1At(eps), nullptr);
  EXPECT_EQ(store.find("eps"), eps);
  EXPECT_TRUE(store.hasRecords());
}

TEST_F(EntityStoreTest, ImportingFromRulesTwiceAddsNothingTheSecondTime) {
  NotationTable rules;
  rules.define("gif", "", "gif.exe", "-//X//GIF//EN");
  // A bare name without a definition, which must arrive as an undefined record.
  rules.addName("tiff");
  EntityStore store;
  store.importFromRules(rules);
  uint32_t pool = store.pool().length();
  store.importFromRules(rules);
  // The length shows what the record count cannot: texts appended a second time for a name already
  // there.
  EXPECT_EQ(store.pool().length(), pool);
  EXPECT_EQ(store.liveCount(), 2);
  uint16_t gif = store.find("gif");
  EXPECT_TRUE(store.isFromRules(gif));
  EXPECT_EQ(str(store.text2At(gif)), "gif.exe");
  EXPECT_EQ(str(store.text3At(gif)), "-//X//GIF//EN");
  EXPECT_TRUE(store.isUndefined(store.find("tiff")));
}

TEST_F(EntityStoreTest, RemovingTheFirstRecordMovesLaterOffsetsDown) {
  EntityStore store;
  uint16_t a = store.create("a");
  uint16_t b = store.create("b");
  store.defineInDocument(a, "one", "two", "three");  // 4 + 4 + 6 bytes
  // With their closing NULs these take 2 + 3 + 4 = 9 bytes, starting at offset 14, right behind
  // those of a.
  store.defineInDocument(b, "x", "yy", "zzz");
  uint16_t hidden = EntityStore::kNone;
  uint16_t c = store.create("c");
  store.defineInDocument(c, "c1", "c2", "c3");
  // The texts pass to a new hidden record, and c remains as an undefined one.
  store.moveToHidden(c, &hidden);
  ASSERT_NE(hidden, EntityStore::kNone);
  EXPECT_TRUE(store.isUndefined(c));
  std::string b2 = str(store.text2At(b));
  // Cuts the first 14 bytes out of the pool, so the texts of b now begin at 0 and those of the
  // hidden record at 9.
  store.remove(a);
  EXPECT_EQ(store.find("a"), EntityStore::kNone);
  EXPECT_EQ(str(store.text1At(b)), "x");
  EXPECT_EQ(str(store.text2At(b)), "yy");
  EXPECT_EQ(str(store.text3At(b)), "zzz");
  // Hidden records point into the same pool, so their offsets have to move down too.
  EXPECT_EQ(str(store.text3At(hidden)), "c3");
  // Nine bytes for b and nine for the hidden record: moving c to hidden left no second copy of its
  // texts.
  EXPECT_EQ(store.pool().length(), 9u + 9u);
}

TEST_F(EntityStoreTest, ImportRecordOfAPresentNameAnswersFalseAndChangesNothing) {
  EntityStore source;
  uint16_t s = source.create("gif");
  source.defineInDocument(s, "1", "2", "3");
  EntityStore target;
  uint16_t t = target.create("gif");
  target.defineFromRules(t, "a", "b", "c");
  uint16_t out = 0;
  EXPECT_FALSE(target.importRecord(source, s, &out));
  // The answer is false, yet out still names the record that was found, so a caller can go on with
  // it. Its texts and origin stay, although the source differs in both.
  EXPECT_EQ(out, t);
  EXPECT_EQ(str(target.text1At(t)), "a");
  EntityStore empty;
  EXPECT_TRUE(empty.importRecord(source, s, &out));
  EXPECT_TRUE(empty.isFromDocument(out));
  EXPECT_EQ(str(empty.text3At(out)), "3");
}

TEST_F(EntityStoreTest, EachMoveToHiddenMakesItsOwnRecord) {
  EntityStore store;
  uint16_t a = store.create("a");
  uint16_t b = store.create("b");
  store.defineInDocument(a, "a1", "a2", "a3");
  store.defineFromRules(b, "b1", "b2", "b3");
  store.retain(a);
  uint16_t ha = EntityStore::kNone, hb = EntityStore::kNone;
  store.moveToHidden(a, &ha);
  store.moveToHidden(b, &hb);
  ASSERT_NE(ha, EntityStore::kNone);
  ASSERT_NE(hb, EntityStore::kNone);
  EXPECT_NE(ha, hb);
  EXPECT_EQ(str(store.text1At(ha)), "a1");
  // The use moves along with the texts, so the live record starts again from 0.
  EXPECT_EQ(store.useCount(ha), 1u);
  EXPECT_EQ(store.useCount(a), 0u);
  EXPECT_TRUE(store.isFromRules(hb));
  // Both names are still live, now undefined, and hidden records are not counted.
  EXPECT_EQ(store.liveCount(), 2);
  EXPECT_EQ(store.first(), a);
}

TEST_F(EntityStoreTest, UsesAndMarksShareOneWord) {
  EntityStore store;
  uint16_t id = store.create("n");
  store.retain(id);
  store.retain(id);
  store.mark(id);
  store.release(id);
  EXPECT_EQ(store.useCount(id), 1u);
  EXPECT_TRUE(store.isMarked(id));
  store.clearMarks();
  EXPECT_FALSE(store.isMarked(id));
  store.release(id);
  // One release more than there were uses: the count stays at 0 and does not wrap around.
  store.release(id);
  EXPECT_EQ(store.useCount(id), 0u);
}

TEST_F(EntityStoreTest, SwapHideAndRename) {
  EntityStore store;
  uint16_t a = store.create("a");
  uint16_t b = store.create("b");
  store.defineInDocument(a, "1", "2", "3");
  // The contents change places while the ids stay, so b now has the texts and a is undefined.
  store.swapRecords(a, b);
  EXPECT_TRUE(store.isUndefined(a));
  EXPECT_EQ(str(store.text1At(b)), "1");
  EXPECT_TRUE(store.hideRecord(b));
  // A hidden id is not valid, and the walk with first and next passes over it. Unhiding brings the
  // record back under the same id.
  EXPECT_FALSE(store.isValid(b));
  EXPECT_EQ(store.first(), a);
  EXPECT_EQ(store.next(a), EntityStore::kNone);
  EXPECT_TRUE(store.unhideRecord(b));
  EXPECT_TRUE(store.rename(b, "bee"));
  EXPECT_EQ(store.find("bee"), b);
}

TEST_F(EntityStoreTest, StoredFormKeepsEveryRecord) {
  EntityStore store;
  for (int i = 0; i < 40; ++i) {
    std::string name = "n" + std::to_string(i);
    uint16_t id = store.create(name.c_str());
    // Multiples of three stay undefined, so records with and without texts are mixed. The others
    // vary in kind and uses: n7 gets kind 1, the texts "tn7", "" and "n7", and 7 % 4 = 3 uses.
    if (i % 3 == 0) continue;
    store.define(id, i % 2 ? 1 : 2, ("t" + name).c_str(), "", name.c_str());
    for (int u = 0; u < i % 4; ++u) store.retain(id);
  }
  TempStream temp;
  store.write(temp.stream());
  EXPECT_EQ(temp.bytes().size(), store.streamSize(temp.stream()));
  temp.rewind();
  EntityStore back;
  back.read(temp.stream());
  ASSERT_FALSE(failure_pending());
  EXPECT_EQ(back.liveCount(), store.liveCount());
  for (uint16_t id = store.first(); id != EntityStore::kNone; id = store.next(id)) {
    // Records are matched by name, so the test does not depend on ids being the same after
    // reading.
    uint16_t other = back.find(store.nameAt(id));
    ASSERT_NE(other, EntityStore::kNone) << store.nameAt(id);
    EXPECT_EQ(back.kindAt(other), store.kindAt(id));
    EXPECT_EQ(back.useCount(other), store.useCount(id));
    EXPECT_EQ(str(back.text1At(other)), str(store.text1At(id)));
    EXPECT_EQ(str(back.text2At(other)), str(store.text2At(id)));
    EXPECT_EQ(str(back.text3At(other)), str(store.text3At(id)));
  }
}

TEST_F(EntityStoreTest, DamagedPoolIsRefusedAndLeavesTheStoreEmpty) {
  EntityStore store;
  uint16_t id = store.create("gif");
  store.defineInDocument(id, "abc", "def", "ghi");
  TempStream temp;
  store.write(temp.stream());
  std::string bytes = temp.bytes();
  bytes.back() = 'X';  // the pool no longer ends in a NUL
  temp.load(bytes);
  EntityStore back;
  bool read = catch_frame([&] { back.read(temp.stream()); }, [] { set_pending_failure(nullptr); });
  EXPECT_FALSE(read);
  // The records come out empty along with the pool, since without it their offsets would point at
  // nothing.
  EXPECT_FALSE(back.hasRecords());
  EXPECT_EQ(back.pool().length(), 0u);
}

TEST_F(EntityStoreTest, AFailedDefineCutsThePoolBack) {
  EntityStore store;
  uint16_t a = store.create("a");
  store.defineInDocument(a, "keep", "", "");
  uint16_t b = store.create("b");
  uint32_t before = store.pool().length();
  // Large enough to make the pool ask for memory, which is the allocation that fails.
  std::string big(4096, 'x');
  set_local_alloc_failure(1);
  bool done = catch_frame([&] { store.defineInDocument(b, "p", big.c_str(), "q"); },
                          [] { set_pending_failure(nullptr); });
  set_local_alloc_failure(0);
  EXPECT_FALSE(done);
  // Whatever was appended before the failure must be cut off again, or the pool would hold bytes
  // that belong to no record.
  EXPECT_EQ(store.pool().length(), before);
  EXPECT_TRUE(store.isUndefined(b));
  EXPECT_EQ(str(store.text1At(a)), "keep");
}

TEST_F(EntityStoreTest, EveryFailedAllocationOfAnImportLeavesTheStoreAsItWas) {
  EntityStore source;
  uint16_t s = source.create("notation-with-a-long-name");
  std::string big(3000, 'x');
  source.defineInDocument(s, big.c_str(), "sys", "pub");
  int failed = 0;
  for (long n = 1; n < 1000; ++n) {
    // The target already holds a record, so a failed import must remove its own traces without
    // disturbing the texts of keep.
    EntityStore target;
    uint16_t keep = target.create("keep");
    target.defineFromRules(keep, "a", "b", "c");
    uint32_t pool = target.pool().length();
    uint16_t out = 0;
    set_local_alloc_failure(n);
    bool done = catch_frame([&] { target.importRecord(source, s, &out); }, [] { set_pending_failure(nullptr); });
    bool fired = local_alloc_failure_fired();
    set_local_alloc_failure(0);
    if (!done) {
      ++failed;
      // A name left behind would make the next import find it present and skip the record.
      EXPECT_EQ(target.find("notation-with-a-long-name"), EntityStore::kNone) << n;
      EXPECT_EQ(target.pool().length(), pool) << n;
      EXPECT_EQ(str(target.text3At(keep)), "c") << n;
    }
    // No allocation failed in this run, so n has passed the last one the import makes.
    if (!fired) break;
  }
  EXPECT_GT(failed, 0);
}

}  // namespace
