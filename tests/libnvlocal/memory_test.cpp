/*
 * Exercises the allocation wrappers and the byte and text routines beside them. The local_
 * functions answer null when memory runs out, whereas emalloc and erealloc print a message and end
 * the process with code 1. Blocks obtained here are handed back through local_free. The injected
 * allocation failure is a process-wide setting, so the test that arms it also sets it back to
 * zero.
 */
#include "libnvlocal/memory.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

// Huge requests must answer null (or end the program through emalloc)
// rather than stop the sanitizer run.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

constexpr size_t kHuge = SIZE_MAX / 2;

TEST(MemoryTest, ZeroSizedRequestsGetUsableTwoByteBlocks) {
  for (void* block : {local_alloc(0), local_realloc(nullptr, 0)}) {
    ASSERT_NE(block, nullptr);
    std::memset(block, 'x', 2);  // ASan checks the two bytes are ours
    local_free(block);
  }
  void* block = local_alloc(8);
  // Size 0 does not mean "free" here: the call answers a block of at least two bytes, which the
  // caller must still release.
  block = local_realloc(block, 0);
  ASSERT_NE(block, nullptr);
  std::memset(block, 'y', 2);
  local_free(block);
}

TEST(MemoryTest, FailedReallocKeepsOldBlock) {
  char* block = static_cast<char*>(local_alloc(4));
  std::memcpy(block, "abc", 4);
  // The result is not assigned to block, because after a failure the old pointer is still valid
  // and still has to be freed.
  EXPECT_EQ(local_realloc(block, kHuge), nullptr);
  EXPECT_STREQ(block, "abc");
  local_free(block);
  EXPECT_EQ(local_alloc(kHuge), nullptr);
}

TEST(MemoryTest, FreeKeepsErrno) {
  errno = ENOENT;
  local_free(nullptr);
  EXPECT_EQ(errno, ENOENT);
  void* block = local_alloc(16);
  errno = EACCES;  // as after a failed system call
  local_free(block);
  EXPECT_EQ(errno, EACCES);
}

TEST(MemoryTest, MemcpyHandlesOverlapInBothDirections) {
  char forward[] = "abcdefgh";
  // The five bytes "abcde" land behind "ab", and 'h' stays. A plain copy from low to high would
  // overwrite 'c' before reading it. The second copy overlaps the other way round.
  local_memcpy(forward + 2, forward, 5);
  EXPECT_STREQ(forward, "ababcdeh");
  char backward[] = "abcdefgh";
  local_memcpy(backward, backward + 2, 5);
  EXPECT_STREQ(backward, "cdefgfgh");
}

TEST(MemoryTest, DuplicatesAndNullTexts) {
  EXPECT_EQ(local_strdup(nullptr), nullptr);
  EXPECT_EQ(strsave(nullptr), nullptr);
  char* copy = local_strdup("text");
  EXPECT_STREQ(copy, "text");
  local_free(copy);
  copy = strsave("saved");
  EXPECT_STREQ(copy, "saved");
  local_free(copy);
  auto* bytes = static_cast<char*>(local_memdup("a\0b", 3));
  EXPECT_EQ(std::memcmp(bytes, "a\0b", 3), 0);
  local_free(bytes);
}

TEST(MemoryTest, StrnicmpFoldsOnlyAsciiLettersWithinCount) {
  struct Case {
    const char* a;
    const char* b;
    size_t count;
    int sign;
  } cases[] = {
      {"Hello", "hELLO", 5, 0},  {"abcX", "ABCy", 3, 0},   {"abcZ", "ABCy", 4, 1},
      {"abc", "abd", 3, -1},     {"ab", "abc", 5, -1},     {"\xC0", "\xE0", 1, -1},
      {"same", "same", 100, 0},  {"x", "y", 0, 0},
  };
  for (const Case& c : cases) {
    int r = local_strnicmp(c.a, c.b, c.count);
    // Reduces the result to -1, 0 or 1, since just its sign is expected.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b << " count " << c.count;
  }
}

TEST(MemoryTest, ByteRoutines) {
  char block[6] = "hello";
  EXPECT_EQ(local_memchr(block, 'l', 5), block + 2);
  // The 'o' is at index 4, one past the four bytes searched.
  EXPECT_EQ(local_memchr(block, 'o', 4), nullptr);
  EXPECT_EQ(local_memchr(block, 'h', 0), nullptr);
  local_memset(block, 'z', 2);
  EXPECT_STREQ(block, "zzllo");
  EXPECT_LT(local_memcmp("abc", "abd", 3), 0);
  EXPECT_EQ(local_memcmp("abc", "abd", 2), 0);
}

TEST(MemoryTest, Version) { EXPECT_STREQ(nvlocal_version(), "@(#)libnvlocal 1.20"); }

TEST(MemoryTest, InjectedFailureHitsTheNthAllocation) {
  // The first local_alloc counts as one, and the allocation inside local_strdup is the second and
  // fails.
  set_local_alloc_failure(2);
  void* first = local_alloc(1);
  EXPECT_NE(first, nullptr);
  EXPECT_FALSE(local_alloc_failure_fired());
  EXPECT_EQ(local_strdup("x"), nullptr);
  EXPECT_TRUE(local_alloc_failure_fired());
  set_local_alloc_failure(0);
  local_free(first);
}

using MemoryDeathTest = ::testing::Test;

// EXPECT_EXIT runs the statement in a child process, so the exit does not end the test run.
// GoogleTest runs suites whose names end in DeathTest before the others.
TEST_F(MemoryDeathTest, EmallocExhaustionIsFatal) {
  EXPECT_EXIT(emalloc(kHuge), ::testing::ExitedWithCode(1),
              "Memory exhausted \\(request for [0-9]+ bytes\\)");
}

TEST_F(MemoryDeathTest, EreallocExhaustionIsFatal) {
  EXPECT_EXIT(
      {
        void* block = emalloc(4);
        erealloc(block, kHuge);
      },
      ::testing::ExitedWithCode(1), "Memory exhausted \\(grow-request for [0-9]+ bytes\\)");
}

TEST(MemoryTest, EreallocOfNullAllocates) {
  void* block = erealloc(nullptr, 0);
  ASSERT_NE(block, nullptr);
  std::memset(block, 0, 2);
  local_free(block);
}

}  // namespace
