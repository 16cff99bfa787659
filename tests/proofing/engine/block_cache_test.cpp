/*
 * Runs the block cache over scratch files whose blocks are filled with known letters, so that one
 * byte tells which block a buffer holds. The calls take no cache handle: there is one cache for
 * the process, made by prox_cache_init or by the first user and ended by prox_cache_done or the
 * last release. Tests that open a file end the cache before they close it, since a dirty buffer
 * may still have to be written through that stream. Failures come from prox_fail_nth, which arms
 * the nth call of a kind, and prox_clear_faults must follow before normal work goes on.
 */
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "engine_test_support.h"
#include "proofing/engine/engine_files.h"

namespace {

using engine_test::EngineTest;
using engine_test::read_bytes;
using engine_test::write_bytes;

// A file of `blocks` kilobyte blocks, block i filled with the letter 'a' + i.
class BlockCache : public EngineTest {
 protected:
  // Opened for reading and writing so that dirty blocks can go back to it. The caller closes the
  // stream, after the cache is done with it. The check inside is an EXPECT because a gtest ASSERT
  // cannot stand in a function that returns a value.
  std::FILE* open_blocks(const std::string& name, int blocks) {
    std::string bytes;
    for (int i = 0; i < blocks; ++i) bytes.append(kProxBlockSize, static_cast<char>('a' + i));
    write_bytes(path(name), bytes);
    std::FILE* file = prox_open_file(path(name).c_str(), kProxOpenReadWrite);
    EXPECT_NE(file, nullptr);
    return file;
  }
  // The block's first byte, or 0 when it cannot be had.
  static int first_byte(long block, std::FILE* file, int flags) {
    // The blocks hold letters, so 0 cannot be mistaken for data.
    unsigned char* buffer = prox_cache_get(block, file, flags);
    return buffer ? buffer[0] : 0;
  }
};

// The hook receives only a size, so the count lives outside it; a test sets it to 0 before
// installing the hook. An attempt counts even when the allocation then fails.
int cache_allocations = 0;
void count_cache_allocation(std::size_t) { ++cache_allocations; }

// With a single entry each block pushes out the other, so the letters show that a buffer is
// refilled and not handed out with its old contents.
TEST_F(BlockCache, OneEntryRereadsAlternatingBlocksAndAnswersTheirData) {
  std::FILE* file = open_blocks("two.lex", 2);
  ASSERT_EQ(prox_cache_init(1), 0);
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(first_byte(0, file, kCacheReadFile | 2), 'a');
    EXPECT_EQ(first_byte(1, file, kCacheReadFile | 2), 'b');
  }
  // Each get reads: with reads failing, the other block cannot be had.
  prox_fail_nth(ProxFault::read, 1);
  // The last round left block 1 in the only entry, so asking for block 0 has to read and meets the
  // fault. The cache must still be consistent afterwards, and the same request must succeed once
  // the faults are cleared.
  EXPECT_EQ(prox_cache_get(0, file, kCacheReadFile | 2), nullptr);
  EXPECT_EQ(prox_error_code(0), kProxBulkReadFailed);
  EXPECT_EQ(prox_error_module(0), kModCache);
  EXPECT_TRUE(prox_cache_check());
  prox_clear_faults();
  EXPECT_EQ(first_byte(0, file, kCacheReadFile | 2), 'a');
  prox_cache_done();
  prox_close_file(file);
}

TEST_F(BlockCache, DirtyBlockIsWrittenBackBeforeAnotherFileTakesItsBuffer) {
  std::FILE* dictionary = open_blocks("user.dct", 2);
  std::FILE* lexicon = open_blocks("main.lex", 1);
  ASSERT_EQ(prox_cache_init(1), 0);
  // kCacheDirty marks the block at the get, before a byte of it changes. The change must be made
  // before the next get, which reuses this only buffer.
  unsigned char* buffer = prox_cache_get(1, dictionary, kCacheReadFile | kCacheDirty);
  ASSERT_NE(buffer, nullptr);
  std::memcpy(buffer, "changed", 7);
  EXPECT_TRUE(prox_cache_is_dirty(dictionary, 1));
  EXPECT_EQ(first_byte(0, lexicon, kCacheReadFile | 2), 'a');
  EXPECT_FALSE(prox_cache_is_cached(dictionary, 1));
  // The bytes are read back by path, past this stream, so what stdio still holds has to be flushed
  // first.
  std::fflush(dictionary);
  // Seven bytes were changed; the eighth is still the 'b' of block 1, so the whole block was
  // written, at its own offset and to its own file.
  EXPECT_EQ(read_bytes(path("user.dct")).substr(kProxBlockSize, 8), "changedb");
  prox_cache_done();
  prox_close_file(dictionary);
  prox_close_file(lexicon);
}

TEST_F(BlockCache, LastUserFreesTheCacheAndTheNextCreatesItWithTheDefaultSize) {
  // Making the cache counts no user: two acquires follow, and the second release already frees it.
  ASSERT_EQ(prox_cache_init(7), 0);
  EXPECT_EQ(prox_cache_acquire(), 0) << "an existing cache is kept";
  EXPECT_EQ(prox_cache_entry_count(), 7);
  EXPECT_EQ(prox_cache_acquire(), 0);
  EXPECT_EQ(prox_cache_release(), 0);
  EXPECT_EQ(prox_cache_entry_count(), 7) << "one user left";
  EXPECT_EQ(prox_cache_release(), 0);
  EXPECT_EQ(prox_cache_entry_count(), 0);
  EXPECT_EQ(prox_cache_acquire(), 0);
  EXPECT_EQ(prox_cache_entry_count(), kProxDefaultCacheEntries);
  EXPECT_EQ(prox_cache_buffer_count(), 1) << "buffers come on first use";
  EXPECT_EQ(prox_cache_release(), 0);
  // A release with no user left is refused, and the count stays at 0 instead of going below it.
  EXPECT_EQ(prox_cache_release(), kProxNoData);
  EXPECT_EQ(prox_error_module(0), kModTop);
  EXPECT_EQ(prox_cache_users(), 0);
}

TEST_F(BlockCache, FirstSweepSparesBlocksOfALowerPriority) {
  std::FILE* file = open_blocks("pages.ths", 4);
  ASSERT_EQ(prox_cache_init(2), 0);
  ASSERT_EQ(first_byte(0, file, kCacheReadFile | 2), 'a');  // lexicon page, least recent
  ASSERT_EQ(first_byte(1, file, kCacheReadFile | 3), 'b');  // thesaurus page
  // The entries hold block 0 at priority 2 and block 1 at priority 3. A request at priority 3
  // passes over block 0, although it is the least recently used, and takes block 1.
  ASSERT_EQ(first_byte(2, file, kCacheReadFile | 3), 'c');
  EXPECT_TRUE(prox_cache_is_cached(file, 0)) << "priority 3 took the other candidate";
  EXPECT_FALSE(prox_cache_is_cached(file, 1));
  // With no candidate of its priority or above, the second sweep takes the
  // least recently used.
  ASSERT_EQ(first_byte(3, file, kCacheReadFile | 15), 'd');
  // Blocks 0 and 2 stood at priorities 2 and 3, both below 15, so age decided and block 0 went.
  EXPECT_FALSE(prox_cache_is_cached(file, 0));
  EXPECT_TRUE(prox_cache_is_cached(file, 2));
  EXPECT_TRUE(prox_cache_check());
  prox_cache_done();
  prox_close_file(file);
}

TEST_F(BlockCache, TriesOneBufferAllocationPerRequest) {
  std::FILE* file = open_blocks("three.lex", 3);
  ASSERT_EQ(prox_cache_init(4), 0);
  EXPECT_EQ(prox_cache_buffer_count(), 1) << "only the first entry's buffer at once";
  cache_allocations = 0;
  prox_set_cache_alloc_hook(count_cache_allocation);
  ASSERT_EQ(first_byte(0, file, kCacheReadFile), 'a');
  EXPECT_EQ(cache_allocations, 1) << "a buffer on first use";
  // Two entries without buffers come first in the sweep: one allocation
  // fails, the other entry is not tried, and the free entry that has a
  // buffer takes the block.
  prox_fail_nth(ProxFault::allocation, 1);
  // Block 0 holds one buffer and the one made at the start is still free. That free one serves
  // here, so block 0 need not be pushed out.
  EXPECT_EQ(first_byte(1, file, kCacheReadFile), 'b');
  EXPECT_EQ(cache_allocations, 2);
  EXPECT_TRUE(prox_cache_is_cached(file, 0));
  prox_clear_faults();
  EXPECT_EQ(first_byte(2, file, kCacheReadFile), 'c');
  EXPECT_EQ(cache_allocations, 3);
  // One buffer from the start and two of the three attempts that succeeded.
  EXPECT_EQ(prox_cache_buffer_count(), 3);
  EXPECT_TRUE(prox_cache_check());
  // The hook is shared by the whole process and would go on counting in later tests.
  prox_set_cache_alloc_hook(nullptr);
  prox_cache_done();
  prox_close_file(file);
}

TEST_F(BlockCache, FlushSomeAnswersHowManyItWrote) {
  // A failure is answered as -(blocks written + 1), so it differs from every count of written
  // blocks, 0 included. With no cache, or a count below 1, nothing is written and the answer is
  // -1; the error code tells these cases apart.
  EXPECT_EQ(prox_cache_flush_some(1), -1);
  EXPECT_EQ(prox_error_code(0), kProxNoData);
  EXPECT_EQ(prox_error_module(0), kModCache);
  std::FILE* file = open_blocks("user.dct", 4);
  ASSERT_EQ(prox_cache_init(4), 0);
  EXPECT_EQ(prox_cache_flush_some(0), -1);
  EXPECT_EQ(prox_error_code(0), kProxBounds);
  EXPECT_EQ(prox_cache_write_front(), kProxNoData) << "nothing is dirty";

  for (long b = 0; b < 3; ++b) ASSERT_NE(prox_cache_get(b, file, kCacheReadFile | kCacheDirty), nullptr);
  // Of the dirty blocks 0, 1 and 2 this writes 0 and 1. The next call asks for five and finds one
  // left, the one after that finds none.
  EXPECT_EQ(prox_cache_flush_some(2), 2);
  EXPECT_FALSE(prox_cache_is_dirty(file, 0)) << "least recently used first";
  EXPECT_TRUE(prox_cache_is_dirty(file, 2));
  EXPECT_EQ(prox_cache_flush_some(5), 1);
  EXPECT_EQ(prox_cache_flush_some(5), 0);

  for (long b = 0; b < 3; ++b) ASSERT_NE(prox_cache_get(b, file, kCacheReadFile | kCacheDirty), nullptr);
  // Block 0 is written and block 1 meets the fault, which gives -(1 + 1). Block 1 stays dirty and
  // so is the first one tried when the next fault is armed.
  prox_fail_nth(ProxFault::write, 2);
  EXPECT_EQ(prox_cache_flush_some(3), -2) << "one written, the second failed";
  EXPECT_EQ(prox_error_code(0), kProxWriteFailed);
  EXPECT_FALSE(prox_cache_is_dirty(file, 0));
  EXPECT_TRUE(prox_cache_is_dirty(file, 1)) << "a failed write-back leaves the block dirty";
  prox_fail_nth(ProxFault::write, 1);
  EXPECT_EQ(prox_cache_flush_some(1), -1) << "a failure on the first block is not 0";
  prox_clear_faults();
  EXPECT_EQ(prox_cache_write_front(), 0);
  // Block 2 is the most recently used of the dirty ones, at the other end from where
  // prox_cache_flush_some begins.
  EXPECT_FALSE(prox_cache_is_dirty(file, 2));
  EXPECT_EQ(prox_cache_flush(file), 0);
  EXPECT_FALSE(prox_cache_is_cached(file, 1)) << "flushing one file frees its entries";
  prox_cache_done();
  prox_close_file(file);
}

TEST_F(BlockCache, RenumberMovesACachedBlock) {
  std::FILE* file = open_blocks("user.dct", 3);
  ASSERT_EQ(prox_cache_init(4), 0);
  unsigned char* buffer = prox_cache_get(0, file, kCacheReadFile | kCacheDirty);
  ASSERT_NE(buffer, nullptr);
  ASSERT_EQ(first_byte(2, file, kCacheReadFile), 'c');
  // Block 2 is cached too. Its old copy must give way, or two entries would claim the same number.
  prox_cache_renumber(file, 0, 2);
  EXPECT_FALSE(prox_cache_is_cached(file, 0));
  EXPECT_TRUE(prox_cache_is_dirty(file, 2));
  // The same pointer comes back: the buffer was renamed, neither copied nor read again.
  EXPECT_EQ(prox_cache_get(2, file, kCacheReadFile), buffer);
  EXPECT_TRUE(prox_cache_check());
  EXPECT_EQ(prox_cache_done(), 0);
  prox_close_file(file);
  // Block 0's letters now stand at block 2's place in the file, because the dirty mark moved along
  // with the buffer.
  EXPECT_EQ(read_bytes(path("user.dct")).substr(2 * kProxBlockSize, 2), "aa");
}

// The nth allocation, read, seek or write fails, for n = 1, 2, ... until a
// run no longer reaches it: every failure is the layer's code in module B,
// nothing leaks, and no change written into a buffer is lost.
TEST_F(BlockCache, FaultLoopGivesTheLayersCodesAndLosesNoChange) {
  struct Kind {
    ProxFault fault;
    std::set<int> codes;
  };
  const Kind kinds[] = {
      {ProxFault::allocation, {kProxAllocFailed, kProxBulkAllocFailed}},
      {ProxFault::read, {kProxBulkReadFailed}},
      {ProxFault::seek, {kProxSeekFailed}},
      {ProxFault::write, {kProxWriteFailed}},
  };
  // Four blocks pass through two entries, so dirty buffers are pushed out along the way and some
  // blocks return. When nothing fails, blocks 0 to 3 end with 'E', 'G', 'F' and 'D', the letters
  // of their last visits.
  const long steps[] = {0, 1, 2, 3, 0, 2, 1};
  for (const Kind& kind : kinds) {
    for (long n = 1;; ++n) {
      SCOPED_TRACE("fault " + std::to_string(static_cast<int>(kind.fault)) + " n " + std::to_string(n));
      // The file is made anew and opened before the fault is armed, so each run starts from the
      // same letters and the fault falls on the cache's work.
      std::FILE* file = open_blocks("user.dct", 4);
      std::map<long, char> changed;
      std::set<int> codes;
      prox_fail_nth(kind.fault, n);
      if (prox_cache_init(2) != 0) codes.insert(prox_error_code(0));
      for (std::size_t s = 0; s < std::size(steps); ++s) {
        unsigned char* buffer = prox_cache_get(steps[s], file, kCacheReadFile | kCacheDirty);
        if (!buffer) {
          EXPECT_EQ(prox_error_module(0), kModCache);
          codes.insert(prox_error_code(0));
          continue;
        }
        buffer[0] = static_cast<unsigned char>('A' + s);
        // Recorded only once the buffer holds the letter. A get that failed leaves the block's
        // earlier letter as the one expected.
        changed[steps[s]] = static_cast<char>('A' + s);
      }
      // Without a cache (it could not be made) there is nothing to flush.
      if (prox_cache_entry_count() > 0 && prox_cache_flush_some(1) < 0) codes.insert(prox_error_code(0));
      if (prox_cache_flush(file) != 0) codes.insert(prox_error_code(0));
      bool fired = prox_fault_fired(kind.fault);
      prox_clear_faults();
      for (int code : codes) EXPECT_TRUE(kind.codes.count(code)) << "code " << code;
      // A buffer that cannot be had is no failure while another serves.
      if (!codes.empty()) {
        EXPECT_TRUE(fired);
      }
      EXPECT_TRUE(prox_cache_check());
      // The faults are cleared by now, so a block whose write failed earlier gets its last chance
      // here and must reach the file.
      EXPECT_EQ(prox_cache_done(), 0);
      EXPECT_EQ(prox_live_blocks(), blocks_at_start_) << "engine blocks leaked";
      prox_close_file(file);
      std::string bytes = read_bytes(path("user.dct"));
      ASSERT_EQ(bytes.size(), 4u * kProxBlockSize);
      for (long b = 0; b < 4; ++b) {
        char want = changed.count(b) ? changed[b] : static_cast<char>('a' + b);
        EXPECT_EQ(bytes[static_cast<std::size_t>(b * kProxBlockSize)], want) << "block " << b;
      }
      // Left only after the checks, so the run without a failure is checked as well.
      if (!fired) break;
    }
  }
}

}  // namespace
