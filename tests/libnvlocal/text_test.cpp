/*
 * Checks C-string helpers: case-blind searches, counting, list lookup, and two ways to store a
 * heap copy in a caller's pointer. The last two tests force allocation failures and watch them
 * through catch_frame, whose second function runs when the first raises a failure. The allocation
 * switch and the failure state are shared by the whole process, so the fixture resets both.
 */
#include "libnvlocal/text.h"

#include <gtest/gtest.h>

#include "libnvlocal/app_fail.h"
#include "libnvlocal/catch_frame.h"
#include "libnvlocal/memory.h"

namespace {

struct TextTest : ::testing::Test {
  void SetUp() override { reset_failure_state(); }
  void TearDown() override {
    set_local_alloc_failure(0);
    reset_failure_state();
  }
};

TEST_F(TextTest, CaseBlindSearches) {
  const char* text = "xAbc ab";
  EXPECT_EQ(stristr(text, "abc"), text + 1);
  // The text ends right after its last "ab", so the trailing space finds no partner.
  EXPECT_EQ(stristr(text, "AB "), nullptr);
  EXPECT_EQ(stristr(text, "c AB"), text + 3);
  EXPECT_EQ(stristr(text, ""), text);
  EXPECT_EQ(stristr(nullptr, "a"), nullptr);
  EXPECT_EQ(stristr(text, nullptr), nullptr);
  EXPECT_EQ(strchr_nocase(text, 'B'), text + 2);
  EXPECT_EQ(strchr_nocase(text, 'z'), nullptr);
  EXPECT_EQ(strchr_nocase(nullptr, 'a'), nullptr);
  EXPECT_EQ(strchr_nocase("\xE0", 0xC0), nullptr);  // only A to Z fold
}

TEST_F(TextTest, CountsAndLists) {
  EXPECT_EQ(char_count("a,b,,c", ','), 3u);
  EXPECT_EQ(char_count(nullptr, ','), 0u);
  EXPECT_EQ(char_count("\xE9t\xE9", 0xE9), 2u);
  const char* list[] = {"BR", "HR", nullptr};
  // The list ends at its null entry, and the last argument asks for exact case. Only whole entries
  // count, so neither "B" nor "BRR" matches.
  EXPECT_FALSE(string_in_list("Br", list, true));
  EXPECT_TRUE(string_in_list("Br", list, false));
  EXPECT_FALSE(string_in_list("B", list, false));
  EXPECT_FALSE(string_in_list("BRR", list, false));
  EXPECT_FALSE(string_in_list(nullptr, list, false));
}

TEST_F(TextTest, FirstOfASetOfCharacters) {
  struct Case {
    const char* text;
    const char* set;
    int at;  // -1: none
  } cases[] = {
      {"ab+c*", "?+*", 2}, {"abc", "?+*", -1}, {"*", "?+*", 0}, {"abc", "", -1},
      {"x\xE9y", "\xE9", 1},  // bytes above 127 are members like any other
      {"", "?", -1},
  };
  for (const Case& c : cases) {
    const char* hit = compare_with_folded(c.text, c.set);
    EXPECT_EQ(hit ? hit - c.text : -1, c.at) << c.text << " / " << c.set;
  }
  EXPECT_EQ(compare_with_folded(nullptr, "a"), nullptr);
  EXPECT_EQ(compare_with_folded("a", nullptr), nullptr);
}

TEST_F(TextTest, ReplaceHeapString) {
  char* slot = nullptr;
  replace_heap_string(&slot, "one");
  EXPECT_STREQ(slot, "one");
  // The source may lie inside the string being replaced, so the copy has to be made before the old
  // block is freed.
  replace_heap_string(&slot, slot);
  EXPECT_STREQ(slot, "one");
  replace_heap_string(&slot, slot + 1);  // part of the old text
  EXPECT_STREQ(slot, "ne");
  replace_heap_string(&slot, nullptr);
  EXPECT_EQ(slot, nullptr);

  replace_heap_string(&slot, "kept");
  // Stays -1 if the handler does not run, so a missing failure cannot pass as OutOfMemory.
  int kind = -1;
  catch_frame(
      [&] {
        set_local_alloc_failure(1);
        replace_heap_string(&slot, "lost");
      },
      [&] {
        kind = current_failure()->kind();
        set_pending_failure(nullptr);
      });
  set_local_alloc_failure(0);
  EXPECT_EQ(kind, AppFail::OutOfMemory);
  // A failed allocation must leave the old string in place and still owned by the slot.
  EXPECT_STREQ(slot, "kept");
  local_free(slot);
}

TEST_F(TextTest, SetStringGuardedHoldsOutOfMemory) {
  // An invalid address shows that the function neither reads nor frees the old value. A caller
  // reusing a slot must therefore free it first, as done below.
  char* slot = reinterpret_cast<char*>(1);  // not yet initialised
  set_string_guarded(&slot, "copy");
  EXPECT_STREQ(slot, "copy");
  EXPECT_FALSE(failure_pending());
  local_free(slot);

  bool reached_creator = false;
  catch_frame(
      [&] {
        set_local_alloc_failure(1);
        set_string_guarded(&slot, "lost");  // returns normally
        // Switched off before the checks so that they and the re-raise can allocate normally.
        set_local_alloc_failure(0);
        EXPECT_EQ(slot, nullptr);
        EXPECT_TRUE(failure_pending());
        reraise_held_failure();  // the creator's checkpoint
        // Reached only if the held failure was not raised.
        ADD_FAILURE() << "checkpoint did not deliver";
      },
      [&] {
        reached_creator = current_failure()->kind() == AppFail::OutOfMemory;
        set_pending_failure(nullptr);
      });
  EXPECT_TRUE(reached_creator);
  set_string_guarded(&slot, nullptr);
  EXPECT_EQ(slot, nullptr);
}

}  // namespace
