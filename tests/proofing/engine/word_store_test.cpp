/*
 * Exercises the word store, which keeps keys with a category in one block of fixed capacity,
 * through adding, finding, removing, enumerating and growing. A full store does not grow by
 * itself: the caller makes a doubled copy and frees the old one. Each test frees the stores it
 * creates, and failures are read from the engine's status and error module.
 */
#include <string>
#include <vector>

#include "engine_test_support.h"
#include "proofing/engine/language_records.h"
#include "proofing/engine/languages.h"
#include "proofing/engine/word_store.h"

namespace {

using engine_test::EnglishTest;

class WordStore : public EnglishTest {
 protected:
  // Lists the store in its own order; the last argument is 1 to start the walk and 0 to continue
  // it. The loop must stop on kStoreEnd and not on zero, because 0 is a valid answer for a word
  // without a category.
  static std::vector<std::pair<std::string, int>> entries(ProxStore* store) {
    std::vector<std::pair<std::string, int>> out;
    char key[64];
    for (int category = prox_store_next(key, sizeof key, store, 1); category != kStoreEnd;
         category = prox_store_next(key, sizeof key, store, 0))
      out.emplace_back(key, category);
    return out;
  }
};

TEST_F(WordStore, TheSameWordTwiceKeepsOneEntryWithTheNewerCategory) {
  ProxStore* store = prox_store_create(64, -1);
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(prox_store_add("colour", 1, store), 0);
  const std::size_t used = store->used;
  ASSERT_EQ(prox_store_add("colour", 2, store), 0);
  EXPECT_EQ(store->used, used);
  EXPECT_EQ(prox_store_find("colour", store), 2);
  ASSERT_EQ(prox_store_add("colour", 0, store), 0);
  EXPECT_EQ(prox_store_find("colour", store), 0) << "a word stored without a category";
  // Category 0 is not written as a zero byte: the entry starts with kStoreNoCategory, which lookup
  // turns back into 0.
  EXPECT_EQ(store->block[0], kStoreNoCategory);
  EXPECT_EQ(entries(store).size(), 1u);
  prox_store_free(store);
}

TEST_F(WordStore, EnumeratesInByteOrderAndRemovesByShiftingBack) {
  ProxStore* store = prox_store_create(256, -1);
  ASSERT_NE(store, nullptr);
  for (const char* key : {"pear", "apple", "\xe9t\xe9", "zebra", "Apple", "app"}) ASSERT_EQ(prox_store_add(key, 1, store), 0);
  // Bytes compare as unsigned: "A" (0x41) comes before "a" (0x61), and 0xe9 comes last, where a
  // signed comparison would put it first. A prefix such as "app" precedes "apple".
  std::vector<std::pair<std::string, int>> expected = {{"Apple", 1}, {"app", 1}, {"apple", 1}, {"pear", 1}, {"zebra", 1}, {"\xe9t\xe9", 1}};
  EXPECT_EQ(entries(store), expected);
  EXPECT_EQ(prox_store_remove("apple", store), 1);
  EXPECT_EQ(prox_store_remove("apple", store), 0);
  EXPECT_EQ(prox_store_find("apple", store), -1);
  EXPECT_EQ(prox_store_find("app", store), 1);
  EXPECT_EQ(prox_store_find("pear", store), 1);
  expected.erase(expected.begin() + 2);
  EXPECT_EQ(entries(store), expected);
  prox_store_free(store);
}

TEST_F(WordStore, AFullStoreAnswers101AndGrowsWithItsEntries) {
  // Each entry of a four-letter key takes six bytes.
  ProxStore* store = prox_store_create(12, -1);
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(prox_store_add("bbbb", 3, store), 0);
  ASSERT_EQ(prox_store_add("aaaa", 0, store), 0);
  // Two entries fill the 12 bytes, and a third would need 18.
  EXPECT_EQ(prox_store_add("cccc", 1, store), -1);
  EXPECT_EQ(prox_status(), kProxFull);
  EXPECT_EQ(prox_error_module(0), kModCacheFunctions);
  EXPECT_EQ(prox_store_add("bbbb", 2, store), 0) << "a replacement needs no room";
  ProxStore* grown = prox_store_doubled(store);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(grown->capacity, 24u);
  // The old store is freed before the grown one is used, so the copy must not point into the old
  // block.
  prox_store_free(store);
  ASSERT_EQ(prox_store_add("cccc", 1, grown), 0);
  EXPECT_EQ(entries(grown), (std::vector<std::pair<std::string, int>>{{"aaaa", 0}, {"bbbb", 2}, {"cccc", 1}}));
  prox_store_free(grown);
}

TEST_F(WordStore, AStoreOfAnotherLanguageAnswers103) {
  ProxStore* german = prox_store_create(64, kLanguageGerman);
  ProxStore* any = prox_store_create(64, -1);
  ASSERT_NE(german, nullptr);
  ASSERT_NE(any, nullptr);
  EXPECT_EQ(prox_store_add("haus", 1, german), -1);
  EXPECT_EQ(prox_status(), kProxWrongLanguage);
  // A lookup answers -1 for a missing word as well, so the error code is what shows the wrong
  // language.
  EXPECT_EQ(prox_store_find("haus", german), -1);
  EXPECT_EQ(prox_error_code(0), kProxWrongLanguage);
  EXPECT_EQ(prox_store_add("house", 1, any), 0);
  EXPECT_EQ(prox_store_find("house", any), 1);
  prox_store_free(german);
  prox_store_free(any);
}

TEST_F(WordStore, AFailedAllocationGivesNoStore) {
  // Creating a store takes at least two allocations, and a failure of either must give no store.
  // The fault is cleared each round so that it cannot reach later calls.
  for (long nth : {1, 2}) {
    prox_fail_nth(ProxFault::allocation, nth);
    EXPECT_EQ(prox_store_create(64, -1), nullptr) << nth;
    EXPECT_EQ(prox_error_module(0), kModCacheFunctions);
    prox_clear_faults();
  }
}

}  // namespace
